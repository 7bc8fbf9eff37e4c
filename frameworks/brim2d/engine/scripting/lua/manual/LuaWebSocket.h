#pragma once

#include "network/WebSocket.h"

struct lua_State;

namespace brim {

/**
 * The native side of the scripts' "cc.WebSocket": a connection that is its
 * own delegate and calls the Lua handlers the script bound to it (kinds 16
 * to 19: open, message, close, error). Lua's collector owns it; no script
 * handler runs once it is being destroyed.
 */
class LuaWebSocket : public network::WebSocket, public network::WebSocket::Delegate {
public:
    ~LuaWebSocket() override;

    void onOpen(network::WebSocket* ws) override;
    /** A text message reaches the handler as a string of every byte, a binary one as an array of 0 to 255. */
    void onMessage(network::WebSocket* ws, const network::WebSocket::Data& data) override;
    void onClose(network::WebSocket* ws) override;
    /** Scripts hear of a failed connection through the close that follows. */
    void onError(network::WebSocket* ws, network::WebSocket::ErrorCode error) override;
};

/** Registers the class "cc.WebSocket" in the module "cc", with Lua's collector owning the objects. */
void register_web_socket(lua_State* L);
/** Adds "registerScriptHandler" and "unregisterScriptHandler" to "cc.WebSocket"; always 1. */
int register_web_socket_manual(lua_State* L);

}  // namespace brim
