/*
 * Passes the animation events of a Spine skeleton node to the Lua function bound to that node. The
 * factory loads the files, sets up the animation state and, only when both worked, makes the node
 * its own listener. Each event then looks up the handler id, packs what is known of the event into
 * a table and calls the function with it. The id is kept by ScriptHandlerMgr, not by the node, so
 * it is looked up afresh for each event.
 */
#include "scripting/lua/manual/LuaSkeletonAnimation.h"

#include "2d/AutoreleasedIfInitialised.h"
#include "editors/spine/runtime/Animation.h"
#include "editors/spine/runtime/AnimationState.h"
#include "editors/spine/runtime/SkeletonData.h"
#include "scripting/lua/LuaEngine.h"
#include "scripting/lua/LuaStack.h"
#include "scripting/lua/LuaValue.h"
#include "scripting/lua/ScriptHandlerMgr.h"

namespace brim {

namespace {

constexpr auto kSpineKind = ScriptHandlerMgr::HandlerType::EVENT_SPINE;

// A number outside 0 to 3 gives "", so the script's function is still called and can ignore the
// type.
const char* eventTypeName(int type) {
    switch (type) {
    case 0: return "start";
    case 1: return "end";
    case 2: return "complete";
    case 3: return "event";
    default: return "";
    }
}

// All four keys are present whatever the event holds: missing event data gives an empty name, and
// an unset string value becomes "".
LuaValueDict eventDataTable(const spine::runtime::Event& event) {
    return {
        {"name", LuaValue::stringValue(event.data ? event.data->name : std::string())},
        {"intValue", LuaValue::intValue(event.intValue)},
        {"floatValue", LuaValue::floatValue(event.floatValue)},
        {"stringValue", LuaValue::stringValue(event.stringValue.value_or(std::string()))},
    };
}

// Reads the track as it is at the time of the call. A missing state, a track with nothing playing
// or an entry without an animation gives "".
std::string currentAnimationName(const spine::SkeletonAnimation& node, int trackIndex) {
    const spine::runtime::TrackEntry* entry = node.getState() ? node.getState()->getCurrent(trackIndex) : nullptr;
    return entry && entry->animation ? entry->animation->name : std::string();
}

}  // namespace

LuaSkeletonAnimation* LuaSkeletonAnimation::createWithFile(const std::string& skeletonFile,
                                                           const std::string& atlasFile, float scale) {
    auto* node = new LuaSkeletonAnimation();
    // The && matters: the animation state is set up only after the files have loaded.
    const bool ready = node->initWithFile(skeletonFile, atlasFile, scale) && node->initAnimationState();
    if (ready) {
        node->setAnimationListener(node, static_cast<spine::SEL_AnimationStateEvent>(
                                             &LuaSkeletonAnimation::animationStateEvent));
    }
    return autoreleasedIfInitialised(node, ready);
}

LuaSkeletonAnimation::~LuaSkeletonAnimation() {
    ScriptHandlerMgr::getInstance()->removeObjectAllHandlers(this);
}

void LuaSkeletonAnimation::animationStateEvent(spine::SkeletonAnimation*, int trackIndex, int type,
                                               const spine::runtime::Event* event, int loopCount) {
    const int handler = ScriptHandlerMgr::getInstance()->getObjectHandler(this, kSpineKind);
    LuaEngine* engine = LuaEngine::existingInstance();
    if (handler <= 0 || !engine || !engine->getLuaStack() || !engine->getLuaStack()->getLuaState()) {
        return;
    }
    LuaValueDict table{
        {"type", LuaValue::stringValue(eventTypeName(type))},
        {"trackIndex", LuaValue::intValue(trackIndex)},
        {"animation", LuaValue::stringValue(currentAnimationName(*this, trackIndex))},
        {"loopCount", LuaValue::intValue(loopCount)},
    };
    // Only an event that carries data gets "eventData"; for the others the script reads nil under
    // that key.
    if (event) {
        table.emplace("eventData", LuaValue::dictValue(eventDataTable(*event)));
    }
    LuaStack* stack = engine->getLuaStack();
    stack->callHandler(handler, [&](lua_State*) {
        stack->pushLuaValueDict(table);
        return 1;
    }, "while passing a skeleton's event to the scripts");
}

}  // namespace brim
