// The timeline side of the module "ccs"'s hand-written functions.

#include <memory>

#include "editors/brimstudio/ActionTimeline.h"
#include "editors/brimstudio/ActionTimelineCache.h"
#include "editors/brimstudio/NodeReader.h"
#include "editors/brimstudio/TimelineFrame.h"
#include "scripting/lua/LuaEngine.h"
#include "scripting/lua/generated/LuaStudioBindings.h"
#include "scripting/lua/manual/ManualSupport.h"
#include "scripting/lua/manual/StudioBindings.h"

namespace brim::manual::ccs {
namespace {

using brimstudio::timeline::ActionTimeline;
using brimstudio::timeline::ActionTimelineCache;
using brimstudio::timeline::Frame;
using brimstudio::timeline::NodeReader;

/**
 * The Lua state and handler id a timeline's frame-event callback holds.
 * Copies of the callback share it; the last one to go (the callback was
 * replaced or cleared, or the timeline died) takes the function out of the
 * registry, so replaced handlers do not pile up for the life of the state.
 * A state that is no longer the engine's (a restart) is neither called nor
 * released into: its ids mean nothing in the new one.
 */
class FrameEventHandler {
public:
    FrameEventHandler(lua_State* state, int id) : _state(state), _id(id) {}
    ~FrameEventHandler() {
        if (_id && isCurrent()) releaseHandler(_id);
    }
    FrameEventHandler(const FrameEventHandler&) = delete;
    FrameEventHandler& operator=(const FrameEventHandler&) = delete;

    /** Calls the function with the frame under its own Lua class. */
    void deliver(Frame* frame) const {
        if (!_id || !frame || !isCurrent()) return;
        // Balanced: the event may fire inside a script's own call (a seek).
        LuaEngine::existingInstance()->getLuaStack()->callHandler(_id, [this, frame](lua_State*) {
            pushObjectToLua(_state, getLuaTypeName(frame, "ccs.Frame"), frame);
            return 1;
        }, "while passing a timeline's frame event to the scripts");
    }

private:
    bool isCurrent() const { return _state && handlerState() == _state; }

    lua_State* _state;
    int _id;
};

template <class T>
T* timelineSelfOf(lua_State* L, const char* luaName) {
    return L ? bind::readSelf<T>(L, bind::studioClassKey(luaName)) : nullptr;
}

/** (class table): the singleton as a plain userdata of the class, which Lua never frees. */
template <class T>
int pushSingleton(lua_State* L, const char* luaName) {
    if (!L) return 0;
    if (argumentCount(L) != 0) return bind::refuseCount(L, luaName, "getInstance", argumentCount(L), "0 arguments");
    pushObjectToLua(L, luaName, T::getInstance());
    return 1;
}

}  // namespace

int setTimelineFrameEventCallFunc(lua_State* L) {
    auto* timeline = timelineSelfOf<ActionTimeline>(L, "ccs.ActionTimeline");
    if (!timeline || argumentCount(L) != 1) {
        return refuseManualCall(L, "ccs.ActionTimeline", "setFrameEventCallFunc", timeline, "1 argument");
    }
    if (!isHandlerArgument(L, 2, "ccs.ActionTimeline", "setFrameEventCallFunc")) return 0;
    auto handler = std::make_shared<const FrameEventHandler>(handlerState(), makeHandler(L, 2));
    timeline->setFrameEventCallFunc([handler](Frame* frame) {
        // The function may replace this very callback: the id stays held
        // until the call is over.
        const std::shared_ptr<const FrameEventHandler> held = handler;
        held->deliver(frame);
    });
    return 0;
}

int getTimelineCacheInstance(lua_State* L) {
    return pushSingleton<ActionTimelineCache>(L, "ccs.ActionTimelineCache");
}

int getNodeReaderInstance(lua_State* L) { return pushSingleton<NodeReader>(L, "ccs.NodeReader"); }

}  // namespace brim::manual::ccs
