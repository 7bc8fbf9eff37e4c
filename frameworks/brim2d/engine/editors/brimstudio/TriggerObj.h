#pragma once

#include <rapidjson/fwd.h>

#include "director/EventListenerCustom.h"
#include "editors/brimstudio/TriggerBase.h"
#include "foundation/Vector.h"

namespace brim::brimstudio {

/**
 * One rule of a scene: when a custom event named after one of its event
 * ids (in decimal) is dispatched, it asks its conditions and, when one
 * holds (or there are none), runs its actions in order.
 */
class TriggerObj : public Ref {
public:
    static constexpr unsigned int kNoId = ~0u;

    static TriggerObj* create();

    /** Takes its listeners out of the dispatcher. */
    ~TriggerObj() override;

    virtual bool init() { return true; }
    /** True when disabled, without conditions, or when one of them holds. */
    virtual bool checkConditions();
    virtual void runActions();
    /** Detaches every condition and action, removes the listeners and empties the lists. */
    virtual void detachAll();
    virtual void loadFromBinary(const StudioBinaryReader& container, const StudioBinaryNode& record);
    virtual void loadFromJson(const rapidjson::Value& object);

    unsigned int getId() const { return _id; }
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

private:
    TriggerObj() = default;

    /** Negative ids listen to nothing. */
    void listenTo(int eventId);
    void removeListeners();

    Vector<BaseTriggerCondition*> _conditions;
    Vector<BaseTriggerAction*> _actions;
    unsigned int _id = kNoId;
    bool _enabled = true;
    Vector<EventListenerCustom*> _listeners;
};

}  // namespace brim::brimstudio
