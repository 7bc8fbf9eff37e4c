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
# tests/ with "_" for "/"), and one more, tests_<folder>_gl, for its suites
# that need a display: each suite compiles on its own, but the engine is
# linked once per folder rather than once per suite, which was most of the
# build. The suites' targets are object libraries under their old names, so
# a folder still sets definitions and libraries per suite.
function(brim_test_group_of_current_dir out)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" group "${rel}")
  set(${out} tests_${group} PARENT_SCOPE)
endfunction()

# The gtest filter that selects exactly the cases defined in <sources>:
# plain and fixture cases (Suite.Name), parameterised ones (Prefix/Suite.Name/N)
# and typed ones (Suite/N.Name). Two files may share a fixture, so cases are
# named one by one.
function(brim_gtest_filter_of out)
  set(patterns "")
  set(space "[ \t\r\n]*")
  set(word "[A-Za-z_][A-Za-z0-9_]*")
  foreach(source IN LISTS ARGN)
    file(READ ${source} text)
    string(REGEX MATCHALL "(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\\(${space}${word}${space},${space}${word}"
           found "${text}")
    foreach(match IN LISTS found)
      string(REGEX MATCH "^([A-Z_]+)\\(${space}(${word})${space},${space}(${word})" parts "${match}")
      set(kind ${CMAKE_MATCH_1})
      set(suite ${CMAKE_MATCH_2})
      set(case ${CMAKE_MATCH_3})
      if(kind STREQUAL "TEST_P")
        list(APPEND patterns "*/${suite}.${case}/*")
      elseif(kind MATCHES "^TYPED_TEST")
        list(APPEND patterns "${suite}/*.${case}" "*/${suite}/*.${case}")
      else()
        list(APPEND patterns "${suite}.${case}")
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES patterns)
  list(JOIN patterns ":" filter)
  set(${out} "${filter}" PARENT_SCOPE)
endfunction()

# The headers that most of the engine's sources and suites read: the
# standard containers, GL and the scene graph's core. Reading them took most
# of a source's compile time.
function(brim_engine_header_list out)
  set(headers "")
  foreach(std GL/glew.h algorithm functional map memory string unordered_map vector)
    list(APPEND headers "$<$<COMPILE_LANGUAGE:CXX>:<${std}$<ANGLE-R>>")
  endforeach()
  foreach(header 2d/Node.h director/Director.h renderer/Renderer.h renderer/GLProgramState.h
                 renderer/Texture2D.h)
    list(APPEND headers "$<$<COMPILE_LANGUAGE:CXX>:${BRIM_ENGINE_DIR}/${header}>")
  endforeach()
  set(${out} ${headers} PARENT_SCOPE)
endfunction()

# brim_precompile_engine_headers(<targets...>)
# Each library on top of the engine reads those headers precompiled.
function(brim_precompile_engine_headers)
  brim_engine_header_list(headers)
  foreach(target IN LISTS ARGN)
    if(TARGET ${target})
      target_precompile_headers(${target} PRIVATE ${headers})
    endif()
  endforeach()
endfunction()

# Whether <target> links brim_engine, directly or through other libraries.
function(brim_links_engine target out)
  set(${out} FALSE PARENT_SCOPE)
  if(target STREQUAL "brim_engine")
    set(${out} TRUE PARENT_SCOPE)
    return()
  endif()
  if(NOT TARGET ${target})
    return()
  endif()
  get_target_property(imported ${target} IMPORTED)
  if(imported)
    return()
  endif()
  get_target_property(deps ${target} LINK_LIBRARIES)
  foreach(dep IN LISTS deps)
    brim_links_engine("${dep}" found)
    if(found)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# Suites are compiled without optimisation: the work they test runs in the
# optimised libraries, and the test framework's macros took the optimiser
# longer than everything else in a suite. The precompiled headers are made
# with the same level, or the compiler could not use them.
function(brim_compile_as_test target)
  target_compile_options(${target} PRIVATE -O0)
endfunction()

# The test framework's headers cost more to read than most suites' own
# code: they are compiled once, and every suite starts from them; suites on
# the engine start from its headers as well.
function(brim_add_test_precompiled_headers)
  set(anchor ${CMAKE_CURRENT_BINARY_DIR}/brim_test_pch.cpp)
  if(NOT EXISTS ${anchor})
    file(WRITE ${anchor} "")
  endif()
  add_library(brim_test_pch OBJECT ${anchor})
  add_library(brim_test_engine_pch OBJECT ${anchor})
  brim_engine_header_list(engine_headers)
  foreach(pch brim_test_pch brim_test_engine_pch)
    brim_compile_as_test(${pch})
    target_link_libraries(${pch} PRIVATE GTest::gtest GTest::gmock)
    target_precompile_headers(${pch} PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
  endforeach()
  target_link_libraries(brim_test_engine_pch PRIVATE brim_engine)
  target_precompile_headers(brim_test_engine_pch PRIVATE ${engine_headers})
endfunction()

# brim_add_gtest(<name> SOURCES <files...> LIBS <targets...> [XVFB] [GROUP <group>])
# Adds one suite to its folder's test executable. ctest runs each case of a
# suite without a display as a test of its own. XVFB marks suites that need
# a display: such a suite is one ctest test, <name>, whose cases run in one
# process (they share its window) through tools/with-display.sh (the current
# display when set, otherwise a private Xvfb server). GROUP links the suite
# into tests_<group> instead: for suites whose sources define the same
# names as another's, as the fuzz seed tests do.
function(brim_add_gtest name)
  cmake_parse_arguments(ARG "XVFB" "GROUP" "SOURCES;LIBS" ${ARGN})
  add_library(${name} OBJECT ${ARG_SOURCES})
  brim_compile_as_test(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  set(pch brim_test_pch)
  foreach(lib IN LISTS ARG_LIBS)
    brim_links_engine(${lib} on_engine)
    if(on_engine)
      set(pch brim_test_engine_pch)
      break()
    endif()
  endforeach()
  target_precompile_headers(${name} REUSE_FROM ${pch})
  if(ARG_GROUP)
    set(group tests_${ARG_GROUP})
  else()
    brim_test_group_of_current_dir(group)
  endif()
  if(ARG_XVFB)
    string(APPEND group _gl)
    brim_gtest_filter_of(filter ${ARG_SOURCES})
    add_test(NAME ${name}
             COMMAND ${CMAKE_SOURCE_DIR}/tools/with-display.sh $<TARGET_FILE:${group}> --gtest_filter=${filter}
             WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  get_property(known GLOBAL PROPERTY BRIM_TEST_GROUPS)
  if(NOT group IN_LIST known)
    set_property(GLOBAL APPEND PROPERTY BRIM_TEST_GROUPS ${group})
    set_property(GLOBAL PROPERTY ${group}_BINARY_DIR ${CMAKE_CURRENT_BINARY_DIR})
    if(ARG_XVFB)
      set_property(GLOBAL PROPERTY ${group}_XVFB ON)
    endif()
  endif()
  set_property(GLOBAL APPEND PROPERTY ${group}_SUITES ${name})
  # Objects of an object library reach only the targets that link it
  # directly: the executable links the suite's own too.
  foreach(lib IN LISTS ARG_LIBS)
    if(TARGET ${lib})
      get_target_property(type ${lib} TYPE)
      if(type STREQUAL "OBJECT_LIBRARY")
        set_property(GLOBAL APPEND PROPERTY ${group}_SUITES ${lib})
      endif()
    endif()
  endforeach()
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

# Links every folder's executables; called once, after all test folders.
# Cases without a display are discovered when ctest starts (not after each
# link), so a build never waits on a test program. Every test runs in its
# folder's build directory, never in the source tree.
function(brim_link_test_groups)
  include(GoogleTest)
  get_property(groups GLOBAL PROPERTY BRIM_TEST_GROUPS)
  foreach(group IN LISTS groups)
    get_property(suites GLOBAL PROPERTY ${group}_SUITES)
    get_property(binary_dir GLOBAL PROPERTY ${group}_BINARY_DIR)
    get_property(xvfb GLOBAL PROPERTY ${group}_XVFB)
    add_executable(${group} ${CMAKE_SOURCE_DIR}/tests/support/TestMain.cpp)
    target_link_libraries(${group} PRIVATE ${suites} GTest::gtest GTest::gmock)
    set_target_properties(${group} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${binary_dir})
    if(NOT xvfb)
      string(REGEX REPLACE "^tests_" "" label ${group})
      gtest_discover_tests(${group} WORKING_DIRECTORY ${binary_dir}
                           TEST_PREFIX "${label}:"
                           DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120)
    endif()
  endforeach()
endfunction()
