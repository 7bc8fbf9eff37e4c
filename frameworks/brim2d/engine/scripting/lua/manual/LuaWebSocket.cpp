#include "scripting/lua/manual/LuaWebSocket.h"

#include "foundation/ScriptSupport.h"
#include "scripting/lua/LuaEngine.h"
#include "scripting/lua/LuaValue.h"
#include "scripting/lua/ScriptHandlerMgr.h"

namespace brim {

namespace {

using HandlerType = ScriptHandlerMgr::HandlerType;

/** The handler the script bound to the connection under the kind; 0 for none or another kind of connection. */
int handlerOf(network::WebSocket* ws, HandlerType kind)
{
    if (!dynamic_cast<LuaWebSocket*>(ws))
        return 0;
    return ScriptHandlerMgr::getInstance()->getObjectHandler(ws, kind);
}

/** Calls the handler with "" through the script engine's common event. */
void sendCommonEvent(network::WebSocket* ws, HandlerType kind)
{
    const int handler = handlerOf(ws, kind);
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstalledScriptEngine();
    if (!handler || !engine)
        return;
    CommonScriptEventData data(handler, "");
    ScriptEvent event(kCommonEvent, &data);
    engine->sendEvent(&event);
}

}  // namespace

LuaWebSocket::~LuaWebSocket()
{
    ScriptHandlerMgr::getInstance()->removeObjectAllHandlers(static_cast<network::WebSocket*>(this));
    // The base's close must not call into this half-destroyed object.
    clearDelegate();
}

void LuaWebSocket::onOpen(network::WebSocket* ws) { sendCommonEvent(ws, HandlerType::WEBSOCKET_OPEN); }

void LuaWebSocket::onMessage(network::WebSocket* ws, const network::WebSocket::Data& data)
{
    const int handler = handlerOf(ws, HandlerType::WEBSOCKET_MESSAGE);
    LuaEngine* engine = LuaEngine::existingInstance();
    if (handler <= 0 || !engine || !engine->getLuaStack() || !engine->getLuaStack()->getLuaState() || !data.bytes)
        return;
    LuaStack* stack = engine->getLuaStack();
    LuaValueArray bytes;
    if (data.isBinary) {
        bytes.reserve(size_t(data.len));
        for (int i = 0; i < data.len; ++i)
            bytes.push_back(LuaValue::intValue(static_cast<unsigned char>(data.bytes[i])));
    }
    stack->callHandler(handler, [&](lua_State*) {
        if (data.isBinary)
            stack->pushLuaValueArray(bytes);
        else
            stack->pushString(data.bytes.get(), data.len);
        return 1;
    }, "while passing a WebSocket message to the scripts");
}

void LuaWebSocket::onClose(network::WebSocket* ws)
{
    // The handler learns how the connection ended: (code, reason), as a browser's close event tells.
    const int handler = handlerOf(ws, HandlerType::WEBSOCKET_CLOSE);
    LuaEngine* engine = LuaEngine::existingInstance();
    if (handler <= 0 || !engine || !engine->getLuaStack() || !engine->getLuaStack()->getLuaState())
        return;
    LuaStack* stack = engine->getLuaStack();
    const std::string reason = ws->getCloseReason();
    const int code = ws->getCloseCode();
    stack->callHandler(handler, [&](lua_State*) {
        stack->pushInt(code);
        stack->pushString(reason.c_str(), int(reason.size()));
        return 2;
    }, "while passing a WebSocket's close to the scripts");
}

void LuaWebSocket::onError(network::WebSocket*, network::WebSocket::ErrorCode) {}

}  // namespace brim
