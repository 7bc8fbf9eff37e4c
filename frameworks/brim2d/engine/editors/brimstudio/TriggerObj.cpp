/*
 * Builds a trigger from a JSON or binary scene entry and runs it when one of its events is
 * dispatched. Loading creates conditions and actions by class name through the object factory and
 * registers one custom listener per event id with the manager. A dispatched event then goes
 * through checkConditions() to runActions(). Either step may detach or remove the trigger, so both
 * walk copies of their lists and the listener holds a reference meanwhile.
 */
#include "editors/brimstudio/TriggerObj.h"

#include <cstring>
#include <string>

#include <rapidjson/document.h>

#include "2d/AutoreleasedIfInitialised.h"
#include "director/EventListenerCustom.h"
#include "editors/brimstudio/JsonValueAccess.h"
#include "foundation/ObjectFactory.h"
#include "editors/brimstudio/StudioBinaryReader.h"
#include "editors/brimstudio/StudioBinaryValues.h"
#include "editors/brimstudio/TriggerMng.h"
#include "editors/brimstudio/JsonAccess.h"

namespace brim::brimstudio {

namespace {

constexpr int kTriggerListenerPriority = 1;


// The class the factory makes under the name, when it is of the wanted base.
template <class Base>
Base* createByName(const char* className)
{
    if (!className) return nullptr;
    return dynamic_cast<Base*>(ObjectFactory::getInstance()->createObject(className));
}

template <class Base>
void appendFromJson(Vector<Base*>& list, const rapidjson::Value& object, const char* key)
{
    const int count = json().getArrayCount(object, key);
    for (int i = 0; i < count; ++i) {
        const rapidjson::Value& element = json().getSubObjectAt(object, key, i);
        Base* made = createByName<Base>(json().getStringValue(element, "classname"));
        if (!made) continue;
        // The data is loaded before init(), so that init() can build on it. An entry whose class
        // is unknown or of another base has been skipped by now.
        made->loadFromJson(element);
        made->init();
        list.pushBack(made);
    }
}

// Each element's first child names the class; its second holds the class's data.
template <class Base>
void appendFromBinary(Vector<Base*>& list, const StudioBinaryReader& reader, const StudioBinaryNode& array)
{
    for (const StudioBinaryNode& element : studiobinary::childrenOf(reader, &array)) {
        const studiobinary::NodeChildren members = studiobinary::childrenOf(reader, &element);
        const StudioBinaryNode* classNode = studiobinary::childAt(members, 0);
        Base* made = classNode ? createByName<Base>(classNode->getValue(reader)) : nullptr;
        if (!made) continue;
        // An element with only a class name has no child 1, so the object is handed a null record;
        // an element without children is skipped above.
        made->loadFromBinary(reader, studiobinary::childAt(members, 1));
        made->init();
        list.pushBack(made);
    }
}

bool isNamed(const StudioBinaryReader& reader, const StudioBinaryNode& node, const char* name)
{
    return std::strcmp(node.getName(reader), name) == 0;
}

}  // namespace

TriggerObj* TriggerObj::create()
{
    auto* trigger = new TriggerObj();
    return autoreleasedIfInitialised(trigger, trigger->init());
}

// The listeners' closures hold a plain pointer to this trigger, so they must leave the dispatcher
// before it is gone.
TriggerObj::~TriggerObj() { removeListeners(); }

bool TriggerObj::checkConditions()
{
    if (!_enabled || _conditions.empty()) return true;
    // Copies: a condition or action may detach the trigger, which empties the lists.
    const Vector<BaseTriggerCondition*> conditions = _conditions;
    // One condition is enough: with results false, true, false the second ends the loop and the
    // third is not asked. A disabled trigger passes this test as well, but runActions() then
    // returns without running anything.
    for (BaseTriggerCondition* condition : conditions) {
        if (condition->check()) return true;
    }
    return false;
}

void TriggerObj::runActions()
{
    if (!_enabled) return;
    // The enabled flag is read once, so an action that disables or detaches the trigger does not
    // stop the actions after it.
    const Vector<BaseTriggerAction*> actions = _actions;
    for (BaseTriggerAction* action : actions) action->run();
}

void TriggerObj::detachAll()
{
    for (BaseTriggerCondition* condition : _conditions) condition->detachAll();
    for (BaseTriggerAction* action : _actions) action->detachAll();
    removeListeners();
    _conditions.clear();
    _actions.clear();
}

void TriggerObj::removeListeners()
{
    // Without a manager, nothing holds the listeners but this list: the
    // manager's destructor detached every trigger it knew.
    if (TriggerMng* manager = TriggerMng::existingInstance()) {
        for (EventListenerCustom* listener : _listeners) manager->removeTriggerListener(listener);
    }
    _listeners.clear();
}

void TriggerObj::listenTo(int eventId)
{
    if (eventId < 0) return;
    // An action may remove this very trigger: it stays alive until the run ends.
    EventListenerCustom* listener = EventListenerCustom::create(std::to_string(eventId), [this](EventCustom*) {
        retain();
        if (checkConditions()) runActions();
        release();
    });
    _listeners.pushBack(listener);
    TriggerMng::getInstance()->addTriggerListener(listener, kTriggerListenerPriority);
}

void TriggerObj::loadFromJson(const rapidjson::Value& object)
{
    // A missing id becomes 0 here, whereas the binary form leaves kNoId. The conversion wraps, so
    // -1 becomes 4294967295, the value of kNoId.
    _id = unsigned(json().getIntValue(object, "id", 0));
    appendFromJson(_conditions, object, "conditions");
    appendFromJson(_actions, object, "actions");
    const int eventCount = json().getArrayCount(object, "events");
    for (int i = 0; i < eventCount; ++i) {
        listenTo(json().getIntValue(json().getSubObjectAt(object, "events", i), "id", 0));
    }
}

void TriggerObj::loadFromBinary(const StudioBinaryReader& container, const StudioBinaryNode& record)
{
    // Members are matched by name, so their order does not matter and unknown ones are passed
    // over.
    for (const StudioBinaryNode& child : studiobinary::childrenOf(container, &record)) {
        if (isNamed(container, child, "id")) {
            const char* text = child.getValue(container);
            if (text[0] != '\0') _id = unsigned(studiobinary::toInt(text));
        } else if (isNamed(container, child, "conditions")) {
            appendFromBinary(_conditions, container, child);
        } else if (isNamed(container, child, "actions")) {
            appendFromBinary(_actions, container, child);
        } else if (isNamed(container, child, "events")) {
            for (const StudioBinaryNode& event : studiobinary::childrenOf(container, &child)) {
                // An event's id is its first child, taken by position; an empty one adds no
                // listener, while the JSON form falls back to id 0.
                const StudioBinaryNode* id = studiobinary::childAt(container, &event, 0);
                if (id && id->getValue(container)[0] != '\0') listenTo(studiobinary::toInt(id->getValue(container)));
            }
        }
    }
}

}  // namespace brim::brimstudio
