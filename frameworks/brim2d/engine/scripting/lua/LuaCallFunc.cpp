/*
 * Runs a stored callable as an instant action and leaves the work to the base class when none is
 * stored. The Lua handler id is kept in ScriptHandlerMgr under the action's address, not in the
 * action, which is why cloning has to register the copy separately.
 */
#include "scripting/lua/LuaCallFunc.h"

#include "foundation/ScriptSupport.h"
#include "scripting/lua/ScriptHandlerMgr.h"

namespace brim {

LuaCallFunc* LuaCallFunc::create(const Function& function) {
    auto* action = new LuaCallFunc();
    action->initWithFunction(function);
    action->autorelease();
    return action;
}

bool LuaCallFunc::initWithFunction(const Function& function) {
    _functionLua = function;
    return true;
}

void LuaCallFunc::execute() {
    if (_functionLua) {
        _functionLua(static_cast<void*>(this), _target);
    } else {
        CallFuncN::execute();
    }
}

LuaCallFunc* LuaCallFunc::clone() const {
    using HandlerType = ScriptHandlerMgr::HandlerType;
    ScriptHandlerMgr* handlers = ScriptHandlerMgr::getInstance();
    const auto self = static_cast<void*>(const_cast<LuaCallFunc*>(this));
    const int handler = handlers->getObjectHandler(self, HandlerType::CALLFUNC);
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
    if (!handler || !engine) return nullptr;

    auto* copy = new LuaCallFunc();
    // The callable can be shared as it is: execute passes in the action being run, so the copy
    // hands over its own address.
    if (_functionLua) copy->_functionLua = _functionLua;
    copy->autorelease();
    const int copyHandler = engine->reallocateScriptHandler(handler);
    handlers->registerScriptHandler(static_cast<void*>(copy), copyHandler, HandlerType::CALLFUNC);
    return copy;
}

}  // namespace brim
