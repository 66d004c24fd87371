# cmake -DROOT=<source tree> -P CheckNames.cmake
#
# The receiver's spelling "Chanel" is kept only in the names that are its contract (the
# records, tables, handlers and widgets named after the original program); every name the
# project chooses says "channel". Fails naming each other word with "chanel" in the sources.
cmake_minimum_required(VERSION 3.25)

set(kept TChanel TArrChanel ChanelList CurChanel ChanelCount ShowChanel StepChanel P_Chanel)
set(problems "")
file(GLOB_RECURSE files RELATIVE "${ROOT}" "${ROOT}/src/*" "${ROOT}/tests/*.cpp" "${ROOT}/tests/*.h"
     "${ROOT}/fuzz/*.cpp" "${ROOT}/fuzz/*.h" "${ROOT}/bench/*.cpp" "${ROOT}/demo/*.cpp"
     "${ROOT}/demo/*.h")
list(SORT files)
foreach(file IN LISTS files)
  if(NOT file MATCHES "\\.(cpp|h|ui)$" OR file MATCHES "^tests/fixtures/")
    continue()  # fixtures are data, this check's own among them
  endif()
  file(STRINGS "${ROOT}/${file}" lines REGEX "[Cc][Hh][Aa][Nn][Ee][Ll]([^Ll]|$)")
  foreach(line IN LISTS lines)
    string(REGEX MATCHALL "[A-Za-z_0-9]*[Cc][Hh][Aa][Nn][Ee][Ll][A-Za-z_0-9]*" words "${line}")
    foreach(word IN LISTS words)
      if(word MATCHES "[Cc][Hh][Aa][Nn][Ee][Ll]([^Ll]|$)" AND NOT word IN_LIST kept)
        list(APPEND problems "${file}: ${word}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  list(REMOVE_DUPLICATES problems)
  list(JOIN problems "\n  " text)
  string(REPLACE ";" "/" keptText "${kept}")
  message(FATAL_ERROR "Spell these \"channel\"; only ${keptText} keep the receiver's "
                      "\"Chanel\":\n  ${text}")
endif()
message(STATUS "\"Chanel\" only in the kept names")
