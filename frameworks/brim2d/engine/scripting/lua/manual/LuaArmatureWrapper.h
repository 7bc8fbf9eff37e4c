#pragma once

#include "foundation/Ref.h"

namespace brim {

struct ArmatureWrapperEventData;

/**
 * What a script's armature callback is bound to: its Lua function sits in
 * ScriptHandlerMgr under this object and the armature event kind, and the
 * LuaEngine looks it up there for every event. The object is never pushed to
 * Lua, so the clean-up of pushed objects never reaches it.
 */
class LuaArmatureWrapper : public Ref {
public:
    /** Autoreleased. */
    static LuaArmatureWrapper* create();

    /** Drops its handler bindings: an object later made at the same address
     *  must not inherit a handler of this one. */
    ~LuaArmatureWrapper() override;

    /** The loader's progress callback: the bound function gets the fraction done. */
    virtual void onAsyncLoadProgress(float percent);

    /** Hands the event to the function bound to this object, if any. */
    void dispatch(ArmatureWrapperEventData& event);

private:
    LuaArmatureWrapper() = default;
};

}  // namespace brim
