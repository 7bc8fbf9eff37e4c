// The armature side of the module "ccs"'s hand-written functions: the
// animation player's movement and frame callbacks, asynchronous loading of
// armature files, and the bones' ignore-movement accessors. Lua functions
// reach the engine through a LuaArmatureWrapper under which they are bound.

#include <string>
#include <type_traits>

#include "director/Scheduler.h"
#include "editors/brimstudio/Armature.h"
#include "editors/brimstudio/ArmatureAnimation.h"
#include "editors/brimstudio/ArmatureDataManager.h"
#include "editors/brimstudio/Bone.h"
#include "foundation/Vector.h"
#include "scripting/lua/LuaConversionSupport.h"
#include "scripting/lua/LuaEventData.h"
#include "scripting/lua/generated/LuaStudioBindings.h"
#include "scripting/lua/manual/LuaArmatureWrapper.h"
#include "scripting/lua/manual/ManualSupport.h"
#include "scripting/lua/manual/StudioBindings.h"

namespace brim::manual::ccs {

namespace {

using brimstudio::Armature;
using brimstudio::ArmatureAnimation;
using brimstudio::ArmatureDataManager;
using brimstudio::Bone;
using brimstudio::MovementEventType;
using EventType = ArmatureWrapperEventData::ArmatureWrapperEventType;

constexpr auto kArmatureKind = ScriptHandlerMgr::HandlerType::ARMATURE_EVENT;

template <class T>
T* selfOf(lua_State* L, const char* luaName) {
    return bind::readSelf<T>(L, bind::studioClassKey(luaName));
}

/** A new wrapper with the function at index bound to it (none for a value
 *  that is not a function); the handler id, 0 for none. */
int bindNewWrapper(lua_State* L, int index, LuaArmatureWrapper** wrapper) {
    *wrapper = LuaArmatureWrapper::create();
    const int handler = makeHandler(L, index);
    if (handler) ScriptHandlerMgr::getInstance()->registerScriptHandler(*wrapper, handler, kArmatureKind);
    return handler;
}

/**
 * A callback installed on an animation player: it keeps the one wrapper
 * made for it, so the wrapper (and with it the Lua function's binding) lives
 * exactly as long as the callback. The handler id only tells whether there
 * is a function at all: the engine looks the function up by the wrapper.
 */
class WrapperCallback {
public:
    WrapperCallback(int handler, LuaArmatureWrapper* wrapper) : _handler(handler) { _wrappers.pushBack(wrapper); }

protected:
    void dispatch(EventType type, void* data) const {
        if (!_handler || _wrappers.empty()) return;
        ArmatureWrapperEventData event(type, data);
        _wrappers.at(0)->dispatch(event);
    }

private:
    int _handler;
    Vector<LuaArmatureWrapper*> _wrappers;
};

class MovementCallback : public WrapperCallback {
public:
    using WrapperCallback::WrapperCallback;

    void operator()(Armature* armature, MovementEventType type, const std::string& movementID) const {
        ArmatureMovementEventData data{armature, int(type), movementID};
        dispatch(EventType::MOVEMENT_EVENT, &data);
    }
};

class FrameCallback : public WrapperCallback {
public:
    using WrapperCallback::WrapperCallback;

    void operator()(Bone* bone, const std::string& name, int originFrameIndex, int currentFrameIndex) const {
        ArmatureFrameEventData data{bone, name, originFrameIndex, currentFrameIndex};
        dispatch(EventType::FRAME_EVENT, &data);
    }
};

/** (handler) on a player: installs Callback made for a new wrapper. */
template <class Callback>
int setCallback(lua_State* L, const char* method) {
    auto* animation = selfOf<ArmatureAnimation>(L, "ccs.ArmatureAnimation");
    if (!animation || argumentCount(L) != 1) {
        return refuseManualCall(L, "ccs.ArmatureAnimation", method, animation, "1 argument");
    }
    LuaArmatureWrapper* wrapper = nullptr;
    const int handler = bindNewWrapper(L, 2, &wrapper);
    // Replacing the earlier callback destroys its wrapper, which unbinds its function.
    if constexpr (std::is_same_v<Callback, MovementCallback>) {
        animation->setMovementEventCallFunc(ArmatureAnimation::MovementListener(Callback(handler, wrapper)));
    } else {
        animation->setFrameEventCallFunc(ArmatureAnimation::FrameListener(Callback(handler, wrapper)));
    }
    return 0;
}

}  // namespace

int setMovementEventCallFunc(lua_State* L) { return setCallback<MovementCallback>(L, "setMovementEventCallFunc"); }

int setArmatureFrameEventCallFunc(lua_State* L) { return setCallback<FrameCallback>(L, "setFrameEventCallFunc"); }

int addArmatureFileInfoAsync(lua_State* L) {
    auto* manager = selfOf<ArmatureDataManager>(L, "ccs.ArmatureDataManager");
    const int argc = argumentCount(L);
    if (!manager || (argc != 2 && argc != 4)) {
        return refuseManualCall(L, "ccs.ArmatureDataManager", "addArmatureFileInfoAsync", manager, "2 or 4 arguments");
    }
    for (int index = 2; index <= argc; ++index) {
        bind::Refusal refusal;
        if (!refusal.check(lua::isStringOrNumber(L, index), index, "a string")) {
            return bind::refuseArgument(L, "ccs.ArmatureDataManager", "addArmatureFileInfoAsync", refusal);
        }
    }
    std::string paths[3];
    for (int i = 0; i < argc - 1; ++i) paths[i] = lua::textAt(L, i + 2);
    LuaArmatureWrapper* wrapper = nullptr;
    bindNewWrapper(L, argc + 1, &wrapper);
    const SEL_SCHEDULE progress = BRIM_SCHEDULE_SELECTOR(LuaArmatureWrapper::onAsyncLoadProgress);
    if (argc == 2) {
        manager->addArmatureFileInfoAsync(paths[0], wrapper, progress);
    } else {
        manager->addArmatureFileInfoAsync(paths[0], paths[1], paths[2], wrapper, progress);
    }
    return 0;
}

int setIgnoreMovementBoneData(lua_State* L) {
    auto* bone = selfOf<Bone>(L, "ccs.Bone");
    if (!bone || argumentCount(L) != 1) return refuseManualCall(L, "ccs.Bone", "setIgnoreMovementBoneData", bone, "1 argument");
    bone->setIgnoreMovementBoneData(lua_toboolean(L, 2) != 0);
    return 0;
}

int getIgnoreMovementBoneData(lua_State* L) {
    auto* bone = selfOf<Bone>(L, "ccs.Bone");
    if (!bone || argumentCount(L) != 0) return refuseManualCall(L, "ccs.Bone", "getIgnoreMovementBoneData", bone, "0 arguments");
    lua_pushboolean(L, bone->getIgnoreMovementBoneData());
    return 1;
}

}  // namespace brim::manual::ccs
