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

# brim_precompile_engine_headers(<owner> <targets...>)
# The libraries read those headers precompiled, from one image made for
# <owner>: each image is some 60 MB, and libraries compiled with the same
# flags and definitions can share it.
function(brim_precompile_engine_headers owner)
  brim_engine_header_list(headers)
  target_precompile_headers(${owner} PRIVATE ${headers})
  # A shared library's own export macro would differ from library to
  # library, and the compiler refuses an image made under another's.
  set_target_properties(${owner} PROPERTIES DEFINE_SYMBOL "")
  foreach(target IN LISTS ARGN)
    if(TARGET ${target})
      target_precompile_headers(${target} REUSE_FROM ${owner})
      set_target_properties(${target} PROPERTIES DEFINE_SYMBOL "")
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
  set_property(GLOBAL APPEND PROPERTY ${group}_OWN_SUITES ${name})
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

# The absolute path of <source> as <target> lists it: a relative name is
# the target's folder's, or its build folder's for a generated source.
function(brim_source_path target source out)
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(binary_dir ${target} BINARY_DIR)
  if(IS_ABSOLUTE ${source})
    set(path ${source})
  elseif(EXISTS ${dir}/${source})
    set(path ${dir}/${source})
  else()
    set(path ${binary_dir}/${source})
  endif()
  cmake_path(NORMAL_PATH path)
  set(${out} ${path} PARENT_SCOPE)
endfunction()

# Whether <source> of <target> may be compiled inside a batch: a C++ file
# that sets no compile flags of its own and has not opted out with
# SKIP_UNITY_BUILD_INCLUSION. The properties are read under the absolute
# path: a relative name would be read as one in the caller's folder, where
# no property is set, and a file with options of its own would lose them in
# a batch.
function(brim_batchable_source target source out)
  set(${out} FALSE PARENT_SCOPE)
  if(NOT source MATCHES "\\.(cpp|cc|cxx)$")
    return()
  endif()
  get_target_property(dir ${target} SOURCE_DIR)
  brim_source_path(${target} ${source} path)
  # A source that another target's batch made a header (the seed tests share
  # one) is still compiled here, in a batch of this target's.
  get_property(batched GLOBAL PROPERTY BRIM_BATCHED_SOURCES)
  foreach(property SKIP_UNITY_BUILD_INCLUSION HEADER_FILE_ONLY COMPILE_OPTIONS COMPILE_DEFINITIONS
                   COMPILE_FLAGS INCLUDE_DIRECTORIES)
    get_source_file_property(value ${path} DIRECTORY ${dir} ${property})
    if(value AND NOT (property STREQUAL "HEADER_FILE_ONLY" AND path IN_LIST batched))
      return()
    endif()
  endforeach()
  set(${out} TRUE PARENT_SCOPE)
endfunction()

# Writes <file> only when <content> differs, so a reconfigure rebuilds nothing.
function(brim_write_if_changed file content)
  if(EXISTS ${file})
    file(READ ${file} old)
    if(old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE ${file} "${content}")
endfunction()

# brim_add_batch(<target> <file> <entries...>)
# Compiles the sources of <entries> ("<owner>|<path>", each owner a target
# that compiles like <target>) as one translation unit, <file>, in <target>;
# the sources stay listed in their owners, as headers. <file> names them by
# paths relative to itself, so that a checkout in another folder compiles the
# same text and finds it in the compiler cache.
function(brim_add_batch target file)
  get_filename_component(batch_dir ${file} DIRECTORY)
  set(content "")
  foreach(entry IN LISTS ARGN)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 owner)
    list(GET parts 1 path)
    file(RELATIVE_PATH relative ${batch_dir} ${path})
    string(APPEND content "#include \"${relative}\"\n")
    get_target_property(dir ${owner} SOURCE_DIR)
    set_source_files_properties(${path} DIRECTORY ${dir} PROPERTIES HEADER_FILE_ONLY ON)
    set_property(GLOBAL APPEND PROPERTY BRIM_BATCHED_SOURCES ${path})
  endforeach()
  brim_write_if_changed(${file} "${content}")
  target_sources(${target} PRIVATE ${file})
  # GCC takes a type of an included source for a header's, and one of its
  # members or bases from the anonymous namespace for a fault; in a batch
  # that is the sources' own scope, as it was on their own.
  set_source_files_properties(${file} TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
endfunction()

# The batchable sources of <target> as entries "<target>|<absolute path>".
function(brim_batch_entries_of target out)
  get_target_property(sources ${target} SOURCES)
  set(entries "")
  foreach(source IN LISTS sources)
    brim_batchable_source(${target} ${source} batchable)
    if(batchable)
      brim_source_path(${target} ${source} path)
      list(APPEND entries "${target}|${path}")
    endif()
  endforeach()
  set(${out} ${entries} PARENT_SCOPE)
endfunction()

# brim_add_batches(<name> <size> <entries...>)
# Splits the entries into batches of at most <size> sources, each going to
# the owner of its first source; a lone source is left as it is, unless
# another target's batch made it a header.
function(brim_add_batches name size)
  set(entries ${ARGN})
  list(LENGTH entries count)
  set(first 0)
  set(index 0)
  get_property(batched GLOBAL PROPERTY BRIM_BATCHED_SOURCES)
  while(first LESS count)
    math(EXPR remaining "${count} - ${first}")
    if(remaining LESS 2)
      list(GET entries ${first} lone)
      string(REGEX REPLACE "^[^|]*[|]" "" lone_path "${lone}")
      if(NOT lone_path IN_LIST batched)
        break()
      endif()
    endif()
    list(SUBLIST entries ${first} ${size} batch)
    math(EXPR first "${first} + ${size}")
    math(EXPR index "${index} + 1")
    list(GET batch 0 head)
    string(REGEX REPLACE "[|].*" "" owner "${head}")
    get_target_property(binary_dir ${owner} BINARY_DIR)
    brim_add_batch(${owner} ${binary_dir}/${name}_batches/batch_${index}.cpp ${batch})
  endwhile()
endfunction()

# brim_batch_library_sources(<targets...>)
# Most of a library source's compile time goes to the headers it reads, the
# same in every file of the library: its sources are compiled
# BRIM_UNITY_BATCH_SIZE at a time, each batch one translation unit.
function(brim_batch_library_sources)
  if(NOT BRIM_UNITY_BUILD)
    return()
  endif()
  foreach(target IN LISTS ARGN)
    if(TARGET ${target})
      brim_batch_entries_of(${target} entries)
      brim_add_batches(${target} ${BRIM_UNITY_BATCH_SIZE} ${entries})
    endif()
  endforeach()
endfunction()

# Everything a suite's compile depends on: suites that agree on it can share
# one translation unit.
function(brim_suite_compile_signature target out)
  set(signature "")
  foreach(property LINK_LIBRARIES COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FEATURES INCLUDE_DIRECTORIES
                   PRECOMPILE_HEADERS_REUSE_FROM)
    get_target_property(value ${target} ${property})
    string(APPEND signature "${property}=${value};")
  endforeach()
  string(MD5 signature "${signature}")
  set(${out} ${signature} PARENT_SCOPE)
endfunction()

# A suite source costs a few seconds to compile even from precompiled headers,
# most of it the test framework's templates seen again in every file: the
# suites of one executable that compile alike are compiled together,
# BRIM_TEST_BATCH_SIZE sources at a time.
function(brim_batch_test_suites group)
  if(NOT BRIM_UNITY_BUILD)
    return()
  endif()
  get_property(suites GLOBAL PROPERTY ${group}_OWN_SUITES)
  set(signatures "")
  foreach(suite IN LISTS suites)
    brim_suite_compile_signature(${suite} signature)
    brim_batch_entries_of(${suite} entries)
    if(entries)
      list(APPEND signatures ${signature})
      list(APPEND batch_${signature} ${entries})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES signatures)
  set(index 0)
  foreach(signature IN LISTS signatures)
    math(EXPR index "${index} + 1")
    brim_add_batches(${group}_${index} ${BRIM_TEST_BATCH_SIZE} ${batch_${signature}})
  endforeach()
endfunction()

# Links every folder's executables; called once, after all test folders.
# Cases without a display are discovered when ctest starts (not after each
# link), so a build never waits on a test program. Every test runs in its
# folder's build directory, never in the source tree.
function(brim_link_test_groups)
  include(GoogleTest)
  # The entry point is the same for every executable: it is compiled once.
  add_library(brim_test_main OBJECT ${CMAKE_SOURCE_DIR}/tests/support/TestMain.cpp)
  target_link_libraries(brim_test_main PRIVATE GTest::gtest)
  get_property(groups GLOBAL PROPERTY BRIM_TEST_GROUPS)
  foreach(group IN LISTS groups)
    get_property(suites GLOBAL PROPERTY ${group}_SUITES)
    get_property(binary_dir GLOBAL PROPERTY ${group}_BINARY_DIR)
    get_property(xvfb GLOBAL PROPERTY ${group}_XVFB)
    brim_batch_test_suites(${group})
    add_executable(${group} $<TARGET_OBJECTS:brim_test_main>)
    target_link_libraries(${group} PRIVATE ${suites} GTest::gtest GTest::gmock)
    set_target_properties(${group} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${binary_dir})
    if(NOT xvfb)
      string(REGEX REPLACE "^tests_" "" label ${group})
      gtest_discover_tests(${group} WORKING_DIRECTORY ${binary_dir} NO_PRETTY_VALUES
                           TEST_PREFIX "${label}:"
                           DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120)
    endif()
  endforeach()
endfunction()
