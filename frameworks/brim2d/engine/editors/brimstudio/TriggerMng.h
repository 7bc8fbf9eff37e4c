#pragma once

#include <string>
#include <unordered_map>

#include <rapidjson/fwd.h>

#include "editors/brimstudio/ArmatureAnimation.h"

namespace brim {

class EventDispatcher;
class EventListener;
class StudioBinaryNode;
class StudioBinaryReader;

namespace brimstudio {

class TriggerObj;

/**
 * Fans one armature's movement events out to several targets, each with
 * its own member function. Targets are not retained.
 */
class ArmatureMovementDispatcher : public Ref {
public:
    ArmatureMovementDispatcher() = default;

    /** A target already present keeps its first callback. */
    void addCallback(Ref* target, SEL_MovementEventCallFunc callback);
    void removeCallback(Ref* target, SEL_MovementEventCallFunc callback);
    /** Calls every target; one may unwatch itself or others meanwhile. */
    void dispatchMovementEvent(Armature* armature, MovementEventType type, const std::string& movementId);

private:
    std::unordered_map<Ref*, SEL_MovementEventCallFunc> _callbacks;
};

/**
 * Receives a scene's triggers once its node tree is built. With a script
 * engine installed the whole list goes to the engine's configuration hook
 * as JSON text (Lua: "__onParseConfig" with 1 and the text) and nothing is
 * built here; without one each trigger becomes a TriggerObj held by the
 * manager. Also keeps one movement dispatcher per watched armature, dropped
 * when the armature dies. Main thread only.
 */
class TriggerMng {
public:
    static constexpr int kTriggerConfigType = 1;

    static TriggerMng* getInstance();
    /** The manager, or null; never creates it. */
    static TriggerMng* existingInstance();
    static void destroyInstance();
    static const char* versionText() { return "1.0.0.0"; }

    virtual ~TriggerMng();

    /** The "Triggers" array of a JSON scene's root. */
    void loadTriggers(const rapidjson::Value& root);
    /** Child 13 of a binary scene's root record. */
    void loadTriggers(const StudioBinaryReader& container, const StudioBinaryNode& root);

    TriggerObj* findTrigger(unsigned int id) const;
    /** Detaches and releases the trigger; false when there is none. */
    bool removeTrigger(unsigned int id);
    bool removeTrigger(TriggerObj* trigger);
    void removeAllTriggers();

    void addTriggerListener(EventListener* listener, int priority);
    void removeTriggerListener(EventListener* listener);

    /** Nothing when an argument is null. The first watch makes the armature's dispatcher its movement callback. */
    void watchArmatureMovement(Armature* armature, Ref* target, SEL_MovementEventCallFunc callback);
    void unwatchArmatureMovement(Armature* armature, Ref* target, SEL_MovementEventCallFunc callback);
    /** Clears the animation's movement callback, then drops the dispatcher. */
    void unwatchArmature(Armature* armature);
    void unwatchAllArmatures();

private:
    TriggerMng();

    struct Watched {
        ArmatureMovementDispatcher* dispatcher;  // owned: one reference
        ArmatureAnimation* animation;            // retained, so that its callback can be cleared even as the armature dies
    };

    /** An id already present keeps its first trigger; the newcomer is detached. */
    void addTrigger(TriggerObj* trigger);
    /** Hands the list to the script engine; false when none is installed. */
    bool passToScriptEngine(const std::string& jsonText) const;
    static bool hasScriptEngine();
    void dropWatch(Watched& watched);

    std::unordered_map<unsigned int, TriggerObj*> _triggers;  // one reference each
    std::unordered_map<Armature*, Watched> _movementDispatchers;
    EventDispatcher* _eventDispatcher;  // retained
};

/**
 * The JSON text of a binary scene's trigger records, in the layout of the
 * JSON form: what the script engine is handed.
 */
std::string triggerRecordsToJson(const StudioBinaryReader& container, const StudioBinaryNode& triggers);

}  // namespace brimstudio
}  // namespace brim
