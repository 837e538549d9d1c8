# vantor_test(NAME SOURCES... [LIBRARIES ...] [MODULES TARGET...] [DEFINES ...]
#             [DEPENDS TARGET...] [TIMEOUT SECONDS] [PREFIX TEXT]):
#   a GoogleTest executable whose tests ctest lists one by one. With MODULES it
#   runs module programs (tests/program.h): it links the test support, and it
#   is built after the runtime and the module targets named. TIMEOUT is per
#   test: 60 s, or 120 s for one that runs programs; 0 sets no limit.
include(GoogleTest)

function(vantor_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TIMEOUT;PREFIX" "SOURCES;LIBRARIES;MODULES;DEFINES;DEPENDS")
  add_executable(${name} ${arg_SOURCES})
  set(timeout 60)
  if(arg_MODULES)
    target_link_libraries(${name} PRIVATE vantor_testsupport)
    add_dependencies(${name} vantor ${arg_MODULES})
    set(timeout 120)
  endif()
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} GTest::gtest_main)
  if(arg_DEFINES)
    target_compile_definitions(${name} PRIVATE ${arg_DEFINES})
  endif()
  if(arg_DEPENDS)
    add_dependencies(${name} ${arg_DEPENDS})
  endif()
  if(DEFINED arg_TIMEOUT)
    set(timeout ${arg_TIMEOUT})
  endif()
  set(options DISCOVERY_TIMEOUT 30)
  if(arg_PREFIX)
    list(APPEND options TEST_PREFIX ${arg_PREFIX})
  endif()
  if(NOT timeout EQUAL 0)
    list(APPEND options PROPERTIES TIMEOUT ${timeout})
  endif()
  gtest_discover_tests(${name} ${options})
endfunction()
