#pragma once

#include <rapidjson/fwd.h>

#include "foundation/Ref.h"

namespace brim {

class StudioBinaryNode;
class StudioBinaryReader;

namespace brimstudio {

/**
 * The base of a game's trigger conditions. Scene files name the classes,
 * which the game registers with the object factory; each reads its own
 * data from the trigger's entry. The base holds whenever it is asked.
 */
class BaseTriggerCondition : public Ref {
public:
    ~BaseTriggerCondition() override = default;

    virtual bool init() { return true; }
    virtual bool check() { return true; }
    /** The record is the entry's data; null when the entry has none. */
    virtual void loadFromBinary(const StudioBinaryReader& /*container*/, const StudioBinaryNode* /*record*/) {}
    virtual void loadFromJson(const rapidjson::Value& /*object*/) {}
    /** Lets go of whatever the condition listens to. */
    virtual void detachAll() {}

protected:
    BaseTriggerCondition() = default;
};

/** The base of a game's trigger actions; as the conditions, but run. */
class BaseTriggerAction : public Ref {
public:
    ~BaseTriggerAction() override = default;

    virtual bool init() { return true; }
    virtual void run() {}
    /** The record is the entry's data; null when the entry has none. */
    virtual void loadFromBinary(const StudioBinaryReader& /*container*/, const StudioBinaryNode* /*record*/) {}
    virtual void loadFromJson(const rapidjson::Value& /*object*/) {}
    virtual void detachAll() {}

protected:
    BaseTriggerAction() = default;
};

}  // namespace brimstudio
}  // namespace brim
