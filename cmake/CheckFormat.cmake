# cmake -DROOT=<source tree> -DCLANG_FORMAT=<clang-format> -P CheckFormat.cmake
#
# The C++ sources as `make format` leaves them: fails, naming the places, on a difference, so
# that `make test` shows what the CI's format gate would refuse.
cmake_minimum_required(VERSION 3.25)

set(files "")
foreach(dir src tests fuzz bench demo)
  file(GLOB_RECURSE found "${ROOT}/${dir}/*.cpp" "${ROOT}/${dir}/*.h")
  list(APPEND files ${found})
endforeach()
list(FILTER files EXCLUDE REGEX "/tests/fixtures/")
list(SORT files)
execute_process(COMMAND "${CLANG_FORMAT}" --dry-run --Werror ${files}
                RESULT_VARIABLE result ERROR_VARIABLE problems)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Run `make format`:\n${problems}")
endif()
list(LENGTH files count)
message(STATUS "${count} sources in clang-format's shape")
