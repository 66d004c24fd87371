# How a test is declared, for every test directory (tests/, demo/): the environment each test
# runs in, a GoogleTest suite and a Qt Test suite of the window.

# Every test runs under a fixed locale; window tests need no display.
# The record of what each export wrote goes into the build tree, not the user's home.
set(PICON_TEST_ENV
    "LC_ALL=C.UTF-8;QT_QPA_PLATFORM=offscreen;XDG_STATE_HOME=${PROJECT_BINARY_DIR}/test-state")
set(PICON_FIXTURES ${PROJECT_SOURCE_DIR}/tests/fixtures)

include(GoogleTest)

# picon_gtest(NAME [OWN_MAIN] SOURCES... LIBS libs...): one GoogleTest executable; each of its
# cases is a CTest test of its own, so that a failure names its case. OWN_MAIN: the sources
# bring their main(), for a suite that needs an application object first.
function(picon_gtest name)
  cmake_parse_arguments(T "OWN_MAIN" "" "SOURCES;LIBS" ${ARGN})
  find_package(GTest REQUIRED)
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} picon_test_support picon_build_flags
                        GTest::gtest)
  if(NOT T_OWN_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src
                             ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE PICON_FIXTURES="${PICON_FIXTURES}"
                             PICON_BINARY="$<TARGET_FILE:picon-converter>")
  # The cases are listed when ctest starts, not at build time, so that building never runs
  # a test binary.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "${PICON_TEST_ENV}" TIMEOUT 600)
endfunction()

# picon_qtest(NAME SOURCES... LIBS libs...): one Qt Test executable of the window, on the
# offscreen platform, each case building the real window.
function(picon_qtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  # Once per folder: a second search from inside a function would define Qt's MinGW entry
  # point target again (its guard is a variable, which a function's scope forgets).
  if(NOT TARGET Qt6::Test)
    find_package(Qt6 REQUIRED COMPONENTS Test)
  endif()
  add_executable(${name} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/tests/app/app_test_support.h)
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE ${T_LIBS} picon_app picon_build_flags Qt6::Test)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE PICON_FIXTURES="${PICON_FIXTURES}")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${PICON_TEST_ENV}" TIMEOUT 300)
endfunction()
