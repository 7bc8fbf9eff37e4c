# Adds every listed sub-folder that holds a CMakeLists.txt, in the given order.
# Areas land one by one, so the build picks up whatever exists.
function(brim_add_existing_subdirectories)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# brim_add_gtest(<name> SOURCES <files...> LIBS <targets...> [XVFB])
# Builds one GoogleTest executable and registers its cases with ctest.
# XVFB marks suites that need a display: they run under xvfb-run when no
# display is set, one at a time.
function(brim_add_gtest name)
  cmake_parse_arguments(ARG "XVFB" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  if(ARG_XVFB)
    add_test(NAME ${name}
             COMMAND ${CMAKE_SOURCE_DIR}/tools/with-display.sh $<TARGET_FILE:${name}>
             WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK display)
  else()
    include(GoogleTest)
    gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                         DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# brim_add_gtests_per_file(<prefix> LIBS <targets...> [XVFB])
# One test executable per *_test.cpp in the current folder, so a suite that
# is being worked on never stops the others from building.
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
