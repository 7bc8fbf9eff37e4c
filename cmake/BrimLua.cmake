# The script VM. Both choices offer the same C API (Lua 5.1's); LuaJIT runs
# scripts several times faster, the reference Lua is kept for the sanitizer
# build (LuaJIT's own allocator and JIT hide errors from it) and for checking
# that nothing relies on one VM's quirks.
#
#   -DBRIM_LUA=luajit   LuaJIT 2.1 (the default)
#   -DBRIM_LUA=lua51    the reference Lua 5.1
#
# Brim::LuaVM carries the VM's headers and library. tolua++ and LuaSocket are
# linked from Debian's static archives: their Lua symbols are then resolved
# against the chosen VM when the program is linked. Debian's LuaSocket
# pkg-config files would add liblua5.1 as well, and a second VM in the
# process would share the symbol names of the first, so they are not used.
set(BRIM_LUA luajit CACHE STRING "Script VM: luajit or lua51")
set_property(CACHE BRIM_LUA PROPERTY STRINGS luajit lua51)

if(BRIM_LUA STREQUAL "luajit")
  pkg_check_modules(BRIM_LUA_VM REQUIRED IMPORTED_TARGET luajit)
  find_program(BRIM_LUA_COMPILER luajit REQUIRED)
elseif(BRIM_LUA STREQUAL "lua51")
  pkg_check_modules(BRIM_LUA_VM REQUIRED IMPORTED_TARGET lua5.1)
  find_program(BRIM_LUA_COMPILER luac5.1 REQUIRED)
else()
  message(FATAL_ERROR "BRIM_LUA must be luajit or lua51, not \"${BRIM_LUA}\"")
endif()
message(STATUS "Script VM: ${BRIM_LUA}")

find_path(TOLUA_INCLUDE_DIR tolua++.h REQUIRED)
find_library(TOLUA_LIBRARY NAMES libtolua++5.1.a REQUIRED)
find_library(LUASOCKET_LIBRARY NAMES liblua5.1-socket.a REQUIRED)
find_library(LUAMIME_LIBRARY NAMES liblua5.1-mime.a REQUIRED)

add_library(brim_lua_vm INTERFACE)
target_link_libraries(brim_lua_vm INTERFACE PkgConfig::BRIM_LUA_VM)
add_library(Brim::LuaVM ALIAS brim_lua_vm)

# brim_lua_compile(<output.luac> <source.lua>): the chunk as the VM in use
# would ship it, for fixtures of precompiled scripts.
function(brim_lua_compile output source)
  if(BRIM_LUA STREQUAL "luajit")
    set(command ${BRIM_LUA_COMPILER} -b ${source} ${output})
  else()
    set(command ${BRIM_LUA_COMPILER} -o ${output} ${source})
  endif()
  add_custom_command(OUTPUT ${output}
    COMMAND ${command}
    DEPENDS ${source}
    COMMENT "Compiling ${source} with ${BRIM_LUA}"
    VERBATIM)
endfunction()
