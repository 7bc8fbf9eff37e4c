#pragma once

// The records that the bindings' listeners, table views, the updater and
// armatures hand to LuaEngine::handleEvent, as the value of a
// BasicScriptData whose object is the one the handler is bound to.
//
// Objects that Lua receives are taken as engine objects (Ref): every class
// named here derives from Ref with Ref as its first base.

#include <cstddef>
#include <string>
#include <vector>

namespace brim {

class Acceleration;
class Event;
class Ref;
class Touch;

/** Table views (kinds 21 to 29): the cell for 23 to 26, a pointer to the
 *  cell index (std::ptrdiff_t) for 27 and 28. */
struct TableViewEventData {
    void* value;
    explicit TableViewEventData(void* v = nullptr) : value(v) {}
};

/** The updater (kinds 31 to 33): progress percent or error code. */
struct AssetsManagerEventData {
    int value;
    explicit AssetsManagerEventData(int v = 0) : value(v) {}
};

/** Armature events (kind 35). */
struct ArmatureWrapperEventData {
    enum class ArmatureWrapperEventType : int {
        MOVEMENT_EVENT = 0,
        FRAME_EVENT = 1,
        FILE_ASYNC = 2,
    };
    ArmatureWrapperEventType eventType;
    /** ArmatureMovementEventData, ArmatureFrameEventData, or a float* fraction. */
    void* eventData;

    explicit ArmatureWrapperEventData(ArmatureWrapperEventType type, void* data = nullptr)
        : eventType(type), eventData(data) {}
};

struct ArmatureMovementEventData {
    /** The armature. */
    Ref* objTarget;
    int movementType;
    std::string movementID;
};

struct ArmatureFrameEventData {
    /** The bone. */
    Ref* objTarget;
    std::string frameEventName;
    int originFrameIndex;
    int currentFrameIndex;
};

/** Acceleration listener (kind 36). */
struct EventAccelerationData {
    Acceleration* acc;
    Event* event;
};

/** Keyboard listener (kinds 38, 39). */
struct EventKeyboardData {
    int keyCode;
    Event* event;
};

/** One-by-one touch listener (kinds 40 to 43). */
struct EventTouchData {
    Touch* touch;
    Event* event;
};

/** All-at-once touch listener (kinds 44 to 47). */
struct EventTouchesData {
    std::vector<Touch*> touches;
    Event* event;
};

/** Mouse listener (kinds 48 to 51). */
struct EventMouseData {
    Event* event;
};

}  // namespace brim
