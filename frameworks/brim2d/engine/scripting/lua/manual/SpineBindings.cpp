// The hand-written methods of "sp.SkeletonAnimation": creation as a
// LuaSkeletonAnimation, its Spine event handler, and the animation, blend and
// display setters.
#include <tolua++.h>

#include "scripting/lua/manual/LuaSkeletonAnimation.h"
#include "scripting/lua/manual/ManualSupport.h"
#include "scripting/lua/manual/SpineBindings.h"
#include "scripting/lua/generated/CheckedArguments.h"
#include "scripting/lua/generated/CheckedSupport.h"
#include "scripting/lua/tolua_fix.h"

namespace brim {
namespace manual {
namespace sp {

namespace {

constexpr const char* kClassName = "sp.SkeletonAnimation";
// Registering and unregistering must use the same kind, because the handler is removed by node and
// kind together.
constexpr auto kSpineKind = ScriptHandlerMgr::HandlerType::EVENT_SPINE;

::spine::SkeletonAnimation* animationAt(lua_State* L, int index) {
    // tolua hands back an untyped pointer, which may only be cast to the type it was stored as,
    // here Ref. The dynamic_cast then goes down to the animation and gives null for an object of
    // another class, and for a null pointer.
    return dynamic_cast<::spine::SkeletonAnimation*>(static_cast<Ref*>(tolua_tousertype(L, index, nullptr)));
}

/** Self as an animation; nil passes the check and gives null. */
bool isSelf(lua_State* L, tolua_Error* error) { return tolua_isusertype(L, 1, kClassName, 0, error); }

/** A number or a string (which Lua turns into the other), read as a text. */
bool isText(lua_State* L, int index) { return lua_type(L, index) == LUA_TSTRING || lua_type(L, index) == LUA_TNUMBER; }

/** A setter of one flag, raising the error named after it when its checks fail. */
template <void (::spine::Skeleton::*Setter)(bool)>
int setFlag(lua_State* L, const char* errorText, const char* method) {
    tolua_Error error;
    // The checks stop at the first failure, so the error describes the first wrong argument. The
    // last one demands that nothing stands at index 3, which refuses extra arguments.
    if (!isSelf(L, &error) || !tolua_isboolean(L, 2, 0, &error) || !tolua_isnoobj(L, 3, &error)) {
        return checked::raiseArgumentError(L, errorText, &error);
    }
    ::spine::SkeletonAnimation* node = animationAt(L, 1);
    // A nil self gets through the type check above, so null has to be tested separately before the
    // member call.
    if (!node) return bind::refuseSelf(L, kClassName, method);
    (node->*Setter)(lua_toboolean(L, 2) != 0);
    return 0;
}

/** (track, name, loop) as the three arguments after self, when they are that. */
bool readTrackNameLoop(lua_State* L, int* track, const char** name, bool* loop, const char* method) {
    // Strict types: the string "1" is no track and a number is no name. The outputs are written
    // only after all three checks pass. On failure the refusal has already been reported here, so
    // the callers just return 0 without reporting again.
    bind::Refusal refusal;
    if (!refusal.check(lua_type(L, 2) == LUA_TNUMBER, 2, "a number") ||
        !refusal.check(lua_type(L, 3) == LUA_TSTRING, 3, "a string") ||
        !refusal.check(lua_type(L, 4) == LUA_TBOOLEAN, 4, "a boolean")) {
        bind::refuseArgument(L, "sp.SkeletonAnimation", method, refusal);
        return false;
    }
    *track = bind::checkedInt(lua_tonumber(L, 2));
    *name = lua_tostring(L, 3);
    *loop = lua_toboolean(L, 4) != 0;
    return true;
}

}  // namespace

int create(lua_State* L) {
    ManualCall call(L, kClassName, "create");
    const int count = argumentCount(L);
    // The files are at indexes 2 and 3 and the optional scale at 4, because index 1 holds what
    // create was called on.
    if (count != 2 && count != 3) return call.refuseCount("2 or 3 arguments");
    // Files must be texts and the scale a number: anything else would be read as no name at all.
    if (!call.check(isText(L, 2), 2, "a string") || !call.check(isText(L, 3), 3, "a string") ||
        !call.check(count == 2 || lua_type(L, 4) == LUA_TNUMBER, 4, "a number")) {
        return call.refuseArgument();
    }
    // Two arguments mean a scale of 1. The count decides, so an explicit nil as third argument
    // counts as given and was refused above instead of taking the default.
    const float scale = count == 3 ? float(lua_tonumber(L, 4)) : 1.0f;
    LuaSkeletonAnimation* node = LuaSkeletonAnimation::createWithFile(lua_tostring(L, 2), lua_tostring(L, 3), scale);
    // A failed creation gives the script one nil to test for, and nothing is pushed as an object.
    if (!node) {
        lua_pushnil(L);
        return 1;
    }
    // Pushed under the general class name although the object is a LuaSkeletonAnimation, so
    // scripts find on it the methods registered for that name.
    pushObjectToLua(L, kClassName, node);
    return 1;
}

int registerSpineEventHandler(lua_State* L) {
    tolua_Error error;
    // A nil handler is refused, so this call cannot be used to clear one;
    // unregisterSpineEventHandler does that. The function has to be at index 2 with nothing after
    // it.
    if (!isSelf(L, &error) || tolua_isvaluenil(L, 2, &error) ||
        !toluafixIsFunction(L, 2, "LUA_FUNCTION", 0, &error) || !tolua_isnoobj(L, 3, &error)) {
        return checked::raiseArgumentError(L, "#ferror in function 'registerSpineEventHandler'.", &error);
    }
    ::spine::SkeletonAnimation* node = animationAt(L, 1);
    if (!node) return bind::refuseSelf(L, kClassName, "registerSpineEventHandler");
    // Bound to the node under the Spine kind, the pair by which the handler is later found and
    // removed.
    bindHandler(L, 2, node, kSpineKind);
    return 0;
}

int unregisterSpineEventHandler(lua_State* L) {
    tolua_Error error;
    if (!isSelf(L, &error) || !tolua_isnoobj(L, 2, &error)) {
        return checked::raiseArgumentError(L, "#ferror in function 'unregisterSpineEventHandler'.", &error);
    }
    ::spine::SkeletonAnimation* node = animationAt(L, 1);
    if (!node) return bind::refuseSelf(L, kClassName, "unregisterSpineEventHandler");
    // Node and kind are enough to find the handler, so the script need not keep or pass the
    // function it registered.
    ScriptHandlerMgr::getInstance()->unregisterScriptHandler(node, kSpineKind);
    return 0;
}

int setTimeScale(lua_State* L) {
    tolua_Error error;
    // tolua_isnumber goes by Lua's own conversion, so the text "0.5" passes as well and is read as
    // 0.5 below. The blend and animation methods further down test the exact type and refuse such
    // a text.
    if (!isSelf(L, &error) || !tolua_isnumber(L, 2, 0, &error) || !tolua_isnoobj(L, 3, &error)) {
        return checked::raiseArgumentError(L, "#ferror in function 'setTimeScale'.", &error);
    }
    ::spine::SkeletonAnimation* node = animationAt(L, 1);
    if (!node) return bind::refuseSelf(L, kClassName, "setTimeScale");
    node->setTimeScale(float(lua_tonumber(L, 2)));
    return 0;
}

int setDebugSlots(lua_State* L) {
    // The setter is a member of Skeleton, which the animation derives from, so setFlag can call it
    // through an animation pointer. The first text is for a failed type check, the second names
    // the method when self is null.
    return setFlag<&::spine::Skeleton::setDebugSlots>(L, "#ferror in function 'setDebugSlots'.", "setDebugSlots");
}

int setDebugBones(lua_State* L) {
    return setFlag<&::spine::Skeleton::setDebugBones>(L, "#ferror in function 'setDebugBones'.", "setDebugBones");
}

int setPremultipliedAlpha(lua_State* L) {
    return setFlag<&::spine::Skeleton::setPremultipliedAlpha>(L, "#ferror in function 'setPremultipliedAlpha'.",
                                                          "setPremultipliedAlpha");
}

int setBlendFunc(lua_State* L) {
    ::spine::SkeletonAnimation* node = animationAt(L, 1);
    // There is no tolua check of self here: a wrong object already came out of animationAt as
    // null. The node passed on lets the refusal tell a bad self from a wrong count.
    if (!node || argumentCount(L) != 2) {
        return refuseManualCall(L, "sp.SkeletonAnimation", "setBlendFunc", node, "2 arguments");
    }
    bind::Refusal refusal;
    if (!refusal.check(lua_type(L, 2) == LUA_TNUMBER, 2, "a number") ||
        !refusal.check(lua_type(L, 3) == LUA_TNUMBER, 3, "a number")) {
        return bind::refuseArgument(L, "sp.SkeletonAnimation", "setBlendFunc", refusal);
    }
    // Both numbers go through checkedUnsigned, not a plain cast, since a double that no unsigned
    // holds has no defined conversion.
    node->setBlendFunc(BlendFunc{bind::checkedUnsigned(lua_tonumber(L, 2)), bind::checkedUnsigned(lua_tonumber(L, 3))});
    return 0;
}

int addAnimation(lua_State* L) {
    ::spine::SkeletonAnimation* node = animationAt(L, 1);
    const int count = argumentCount(L);
    int track = 0;
    const char* name = nullptr;
    bool loop = false;
    // Self and count are settled before any argument is read, so the indexes used below are known
    // to exist.
    if (!node || (count != 3 && count != 4)) {
        return refuseManualCall(L, "sp.SkeletonAnimation", "addAnimation", node, "3 or 4 arguments");
    }
    if (!readTrackNameLoop(L, &track, &name, &loop, "addAnimation")) return 0;
    bind::Refusal refusal;
    // Checked after the first three arguments, so the refusal names the leftmost wrong one. The
    // count guards the test, as index 5 is empty in a call with three arguments.
    if (count == 4 && !refusal.check(lua_type(L, 5) == LUA_TNUMBER, 5, "a number")) {
        return bind::refuseArgument(L, "sp.SkeletonAnimation", "addAnimation", refusal);
    }
    // Without a fourth argument the delay is 0. The name still points into Lua's string, which
    // stays alive because the argument remains on the stack during this call.
    node->addAnimation(track, name, loop, count == 4 ? float(lua_tonumber(L, 5)) : 0.0f);
    return 0;
}

int setAnimation(lua_State* L) {
    ::spine::SkeletonAnimation* node = animationAt(L, 1);
    int track = 0;
    const char* name = nullptr;
    bool loop = false;
    // Exactly three arguments: unlike addAnimation there is no delay, and a fourth is refused
    // instead of ignored.
    if (!node || argumentCount(L) != 3) {
        return refuseManualCall(L, "sp.SkeletonAnimation", "setAnimation", node, "3 arguments");
    }
    if (!readTrackNameLoop(L, &track, &name, &loop, "setAnimation")) return 0;
    node->setAnimation(track, name, loop);
    return 0;
}

}  // namespace sp
}  // namespace manual
}  // namespace brim
