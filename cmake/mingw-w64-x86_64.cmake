# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 compilers. The -posix variant
# is the one whose libstdc++ has std::thread and std::mutex (over winpthreads).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PICON_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PICON_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PICON_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${PICON_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${PICON_MINGW_TRIPLET}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${PICON_MINGW_TRIPLET}-ranlib CACHE FILEPATH "")
set(CMAKE_STRIP ${PICON_MINGW_TRIPLET}-strip CACHE FILEPATH "")

# Libraries and headers come from the MinGW sysroot and from the cross-built dependencies that
# scripts/build-windows-deps.sh keeps outside the tree; programs (moc, rcc, wine) from the host.
if(DEFINED ENV{PICON_WINDOWS_CACHE})
  set(PICON_WINDOWS_CACHE $ENV{PICON_WINDOWS_CACHE})
else()
  set(PICON_WINDOWS_CACHE $ENV{HOME}/.cache/picon-converter/windows)
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${PICON_WINDOWS_CACHE}/sysroot ${PICON_WINDOWS_CACHE}/qt
     /usr/${PICON_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests built for Windows run under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine CACHE STRING "")
