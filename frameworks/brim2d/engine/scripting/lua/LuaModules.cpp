#include "scripting/lua/LuaModules.h"

#include "scripting/lua/ScriptHandlerMgr.h"
#include "scripting/lua/generated/LuaCoreBindings.h"
#include "scripting/lua/generated/LuaExperimentalBindings.h"
#include "scripting/lua/generated/LuaSpineBindings.h"
#include "scripting/lua/generated/LuaStudioBindings.h"
#include "scripting/lua/generated/LuaUiBindings.h"
#include "scripting/lua/manual/CoreManual.h"
#include "scripting/lua/manual/DeprecatedBindings.h"
#include "scripting/lua/manual/ExtensionBindings.h"
#include "scripting/lua/manual/GLBindings.h"
#include "scripting/lua/manual/LuaMinXmlHttpRequest.h"
#include "scripting/lua/manual/LuaWebSocket.h"
#include "scripting/lua/manual/PhysicsBindings.h"

namespace brim {

void registerLuaModules(lua_State* L) {
    // The one ordered list of binding registrations. Modules register here as
    // they are built, at their place in this order; each hand-written module
    // must follow the generated module whose classes it extends:
    //   register_core_bindings, register_extension_bindings, register_ccb_proxy,
    //   register_gl_bindings, register_ui_bindings, register_studio_bindings,
    //   register_core_manual, register_utils_module, register_extension_manual,
    //   register_studio_manual_bindings, register_ui_manual_bindings,
    //   register_spine_bindings, register_spine_manual_bindings,
    //   register_gl_node_manual, register_physics_bindings,
    //   register_physics_manual_bindings, register_experimental_bindings,
    //   register_experimental_manual_bindings, register_web_socket,
    //   register_web_socket_manual, register_xml_http_request,
    //   register_deprecated_bindings, register_deprecated_extensions.
    register_core_bindings(L);
    register_extension_bindings(L);
    register_ccb_proxy(L);
    register_gl_bindings(L);
    register_ui_bindings(L);
    register_studio_bindings(L);
    register_core_manual(L);
    register_utils_module(L);
    register_extension_manual(L);
    register_studio_manual_bindings(L);
    register_ui_manual_bindings(L);
    register_spine_bindings(L);
    register_spine_manual_bindings(L);
    register_gl_node_manual(L);
    register_physics_bindings(L);
    register_physics_manual_bindings(L);
    register_experimental_bindings(L);
    register_experimental_manual_bindings(L);
    register_web_socket(L);
    register_web_socket_manual(L);
    register_xml_http_request(L);
    registerScriptHandlerMgrLuaClass(L);
    register_deprecated_bindings(L);
    register_deprecated_extensions(L);
    // Last: the classes copy what every module above gave their bases.
    bind::inheritBaseMethods(L);
    // Then the hot methods replace the bindings those copies hold (LuaJIT only).
    bind::installHotMethods(L);
}

}  // namespace brim
