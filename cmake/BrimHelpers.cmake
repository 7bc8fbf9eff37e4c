# Adds every listed sub-folder that holds a CMakeLists.txt, in the given order.
# Areas land one by one, so the build picks up whatever exists.
function(brim_add_existing_subdirectories)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# Every test folder links into one executable, tests_<folder> (its path below
# tests/ with "_" for "/"): each suite compiles on its own, but the engine is
# linked once per folder rather than once per suite, which was most of the
# build. The suites' targets are object libraries under their old names, so
# a folder still sets definitions and libraries per suite.
function(brim_test_group_of_current_dir out)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" group "${rel}")
  set(${out} tests_${group} PARENT_SCOPE)
endfunction()

# Suites are compiled without optimisation: the work they test runs in the
# optimised libraries, and the test framework's macros took the optimiser
# longer than everything else in a suite. The precompiled header is made
# with the same level, or the compiler could not use it.
function(brim_compile_as_test target)
  target_compile_options(${target} PRIVATE -O0)
endfunction()

# The test framework's headers cost more to read than most suites' own
# code: they are compiled once, and every suite starts from them.
function(brim_add_test_precompiled_headers)
  set(anchor ${CMAKE_CURRENT_BINARY_DIR}/brim_test_pch.cpp)
  file(WRITE ${anchor} "")
  add_library(brim_test_pch OBJECT ${anchor})
  brim_compile_as_test(brim_test_pch)
  target_link_libraries(brim_test_pch PRIVATE GTest::gtest GTest::gmock)
  target_precompile_headers(brim_test_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
endfunction()

# brim_add_gtest(<name> SOURCES <files...> LIBS <targets...> [XVFB] [GROUP <group>])
# Adds one suite to its folder's test executable; ctest runs each case as a
# test of its own. XVFB marks suites that need a display: their folder's
# cases run through tools/with-display.sh (the current display when set,
# otherwise a private Xvfb server). GROUP puts a suite with test properties
# of its own (brim_test_properties) in an executable of its own, tests_<group>.
function(brim_add_gtest name)
  cmake_parse_arguments(ARG "XVFB" "GROUP" "SOURCES;LIBS" ${ARGN})
  add_library(${name} OBJECT ${ARG_SOURCES})
  brim_compile_as_test(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  target_precompile_headers(${name} REUSE_FROM brim_test_pch)
  if(ARG_GROUP)
    set(group tests_${ARG_GROUP})
  else()
    brim_test_group_of_current_dir(group)
  endif()
  set_target_properties(${name} PROPERTIES BRIM_TEST_GROUP ${group})
  get_property(known GLOBAL PROPERTY BRIM_TEST_GROUPS)
  if(NOT group IN_LIST known)
    set_property(GLOBAL APPEND PROPERTY BRIM_TEST_GROUPS ${group})
    set_property(GLOBAL PROPERTY ${group}_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    set_property(GLOBAL PROPERTY ${group}_BINARY_DIR ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  set_property(GLOBAL APPEND PROPERTY ${group}_SUITES ${name})
  if(ARG_XVFB)
    set_property(GLOBAL PROPERTY ${group}_XVFB ON)
  endif()
endfunction()

# brim_add_gtests_per_file(<prefix> LIBS <targets...> [XVFB])
# One suite, <prefix>_<stem>, per *_test.cpp in the current folder.
function(brim_add_gtests_per_file prefix)
  cmake_parse_arguments(ARG "XVFB" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  set(xvfb "")
  if(ARG_XVFB)
    set(xvfb XVFB)
  endif()
  foreach(src IN LISTS sources)
    get_filename_component(stem ${src} NAME_WE)
    brim_add_gtest(${prefix}_${stem} SOURCES ${src} LIBS ${ARG_LIBS} ${xvfb})
  endforeach()
endfunction()

# brim_test_properties(<suite> <property> <value> ...)
# Test properties (a longer TIMEOUT, an ENVIRONMENT) for every case of the
# suite's executable: ctest's tests exist only after discovery.
function(brim_test_properties suite)
  get_target_property(group ${suite} BRIM_TEST_GROUP)
  set_property(GLOBAL APPEND PROPERTY ${group}_PROPERTIES ${ARGN})
endfunction()

# Links every folder's executable; called once, after all test folders.
# Cases are discovered when ctest starts (not after each link), so a build
# never waits on a test program; they run in the folder's build directory,
# never in the source tree.
function(brim_link_test_groups)
  include(GoogleTest)
  get_property(groups GLOBAL PROPERTY BRIM_TEST_GROUPS)
  foreach(group IN LISTS groups)
    get_property(suites GLOBAL PROPERTY ${group}_SUITES)
    get_property(binary_dir GLOBAL PROPERTY ${group}_BINARY_DIR)
    get_property(xvfb GLOBAL PROPERTY ${group}_XVFB)
    get_property(properties GLOBAL PROPERTY ${group}_PROPERTIES)
    add_executable(${group} ${CMAKE_SOURCE_DIR}/tests/support/TestMain.cpp)
    target_link_libraries(${group} PRIVATE ${suites} GTest::gtest GTest::gmock)
    set_target_properties(${group} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${binary_dir})
    if(xvfb)
      set_target_properties(${group} PROPERTIES
        CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/tools/with-display.sh)
    endif()
    string(REGEX REPLACE "^tests_" "" label ${group})
    gtest_discover_tests(${group} WORKING_DIRECTORY ${binary_dir}
                         TEST_PREFIX "${label}:"
                         DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                         PROPERTIES LABELS ${label} ${properties})
  endforeach()
endfunction()
