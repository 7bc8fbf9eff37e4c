#include "scripting/lua/manual/LuaArmatureWrapper.h"

#include "foundation/ScriptSupport.h"
#include "scripting/lua/LuaEngine.h"
#include "scripting/lua/LuaEventData.h"
#include "scripting/lua/ScriptHandlerMgr.h"

namespace brim {

namespace {

constexpr auto kArmatureKind = ScriptHandlerMgr::HandlerType::ARMATURE_EVENT;

}  // namespace

LuaArmatureWrapper* LuaArmatureWrapper::create() {
    auto* wrapper = new LuaArmatureWrapper();
    wrapper->autorelease();
    return wrapper;
}

LuaArmatureWrapper::~LuaArmatureWrapper() {
    ScriptHandlerMgr::getInstance()->removeObjectAllHandlers(this);
}

void LuaArmatureWrapper::onAsyncLoadProgress(float percent) {
    if (!ScriptHandlerMgr::getInstance()->getObjectHandler(this, kArmatureKind)) return;
    ArmatureWrapperEventData event(ArmatureWrapperEventData::ArmatureWrapperEventType::FILE_ASYNC, &percent);
    dispatch(event);
}

void LuaArmatureWrapper::dispatch(ArmatureWrapperEventData& event) {
    LuaEngine* engine = LuaEngine::existingInstance();
    if (!engine) return;
    // A handler may drop the last other reference to this object (by
    // replacing its own callback): it must outlive the call.
    retain();
    BasicScriptData record(this, &event);
    engine->handleEvent(kArmatureKind, &record);
    release();
}

}  // namespace brim
