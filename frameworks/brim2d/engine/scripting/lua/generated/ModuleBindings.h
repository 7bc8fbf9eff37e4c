#pragma once

// The generated functions of the top-level script modules (tables/*_module.py
// of tools/bindgen), registered by the hand-written module that completes them.

#include <lua.hpp>

namespace brim {
namespace bind {

/** The plain functions of the module "gl"; ends with {nullptr, nullptr}. */
extern const luaL_Reg kGlModuleFunctions[];

}  // namespace bind
}  // namespace brim
