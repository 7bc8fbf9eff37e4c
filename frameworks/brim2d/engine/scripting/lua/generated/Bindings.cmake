# The generated bindings of the module "cc". tools/bindgen writes their
# sources into the build tree from its tables; the hand-written support that
# they call lives here. They belong to brim_lua: the Lua stack registers the
# module in every state it opens, and the bindings call the stack's
# conversions, so the two are one library. Included from the folder that
# defines brim_lua, so that the generated sources are visible to it.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(BINDGEN_DIR ${PROJECT_SOURCE_DIR}/tools/bindgen)
set(BINDGEN_OUT ${CMAKE_CURRENT_BINARY_DIR}/generated/cc)
file(GLOB BINDGEN_TABLES CONFIGURE_DEPENDS ${BINDGEN_DIR}/tables/*.py)
file(GLOB BINDGEN_GROUPS CONFIGURE_DEPENDS ${BINDGEN_DIR}/tables/core_*.py)

set(BINDGEN_SOURCES ${BINDGEN_OUT}/lua_cc_module.cpp ${BINDGEN_OUT}/lua_cc_types.cpp)
foreach(table IN LISTS BINDGEN_GROUPS)
  get_filename_component(stem ${table} NAME_WE)
  string(REGEX REPLACE "^core_" "" group ${stem})
  list(APPEND BINDGEN_SOURCES ${BINDGEN_OUT}/lua_cc_${group}.cpp)
endforeach()
# The checked tables: one register function each, called by the hand-written
# module that owns it.
file(GLOB BINDGEN_CHECKED CONFIGURE_DEPENDS ${BINDGEN_DIR}/tables/checked_*.py)
foreach(table IN LISTS BINDGEN_CHECKED)
  get_filename_component(stem ${table} NAME_WE)
  list(APPEND BINDGEN_SOURCES ${BINDGEN_OUT}/lua_${stem}.cpp)
endforeach()

# The modules of their own: a register file each, and one source per group
# table <module>_*.py of their classes.
file(GLOB BINDGEN_MODULES CONFIGURE_DEPENDS ${BINDGEN_DIR}/tables/module_*.py)
foreach(table IN LISTS BINDGEN_MODULES)
  get_filename_component(stem ${table} NAME_WE)
  string(REGEX REPLACE "^module_" "" module ${stem})
  list(APPEND BINDGEN_SOURCES ${BINDGEN_OUT}/lua_${module}_module.cpp)
  file(GLOB module_groups CONFIGURE_DEPENDS ${BINDGEN_DIR}/tables/${module}_*.py)
  foreach(group IN LISTS module_groups)
    get_filename_component(group_stem ${group} NAME_WE)
    list(APPEND BINDGEN_SOURCES ${BINDGEN_OUT}/lua_${group_stem}.cpp)
  endforeach()
endforeach()

add_custom_command(
  OUTPUT ${BINDGEN_SOURCES} ${BINDGEN_OUT}/cc_manifest.txt ${BINDGEN_OUT}/cc_api.txt ${BINDGEN_OUT}/cc_methods.txt
    ${BINDGEN_OUT}/checked_methods.txt ${BINDGEN_OUT}/manual_methods.txt ${BINDGEN_OUT}/cc_signatures.txt
  COMMAND Python3::Interpreter ${BINDGEN_DIR}/bindgen.py ${BINDGEN_OUT}
  DEPENDS ${BINDGEN_DIR}/bindgen.py ${BINDGEN_DIR}/checked.py ${BINDGEN_TABLES}
  COMMENT "Generating the Lua bindings of the module cc"
  VERBATIM)

target_sources(brim_lua PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/generated/BindingSupport.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/generated/CheckedArguments.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/generated/ClassTables.cpp ${BINDGEN_SOURCES})
# Where the tests find what the tables list but do not bind yet, and the
# list of what scripts can call.
set_property(TARGET brim_lua PROPERTY BINDGEN_MANIFEST ${BINDGEN_OUT}/cc_manifest.txt)
set_property(TARGET brim_lua PROPERTY BINDGEN_API_LIST ${BINDGEN_OUT}/cc_api.txt)
# Every registered method with its argument counts, for the hostile-call test.
set_property(TARGET brim_lua PROPERTY BINDGEN_METHODS ${BINDGEN_OUT}/cc_methods.txt)
set_property(TARGET brim_lua PROPERTY BINDGEN_CHECKED_METHODS ${BINDGEN_OUT}/checked_methods.txt)
# The hand-written methods, listed the same way from tables/manual_api.py.
set_property(TARGET brim_lua PROPERTY BINDGEN_MANUAL_METHODS ${BINDGEN_OUT}/manual_methods.txt)
# Each overload's argument forms, for the walk that passes edge numbers.
set_property(TARGET brim_lua PROPERTY BINDGEN_SIGNATURES ${BINDGEN_OUT}/cc_signatures.txt)
# The protected node's bindings call the widget library's base.
target_link_libraries(brim_lua PUBLIC brim_ui)
# The scripts' API reference (docs/api) from the same tables and the forms of
# the hand-written functions. It is kept in the source tree, to be read on a
# forge, so it is written on demand; a test fails while it is stale.
add_custom_target(api_reference
  COMMAND Python3::Interpreter ${BINDGEN_DIR}/apidoc.py ${PROJECT_SOURCE_DIR}/docs/api
  DEPENDS ${BINDGEN_DIR}/apidoc.py ${BINDGEN_DIR}/bindgen.py ${BINDGEN_DIR}/checked.py ${BINDGEN_TABLES}
  COMMENT "Writing the API reference under docs/api"
  VERBATIM)
