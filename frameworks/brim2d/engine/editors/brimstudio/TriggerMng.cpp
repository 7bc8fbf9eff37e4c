/*
 * Keeps a scene's triggers by id and shares each watched armature's movement callback among
 * several targets. The loaders either hand the list to an installed script engine as JSON text or
 * build one TriggerObj per entry, load it and add it to the map. A trigger registers its listeners
 * while it loads, so one that the map rejects has to be detached again. Movement events run from
 * the animation into an ArmatureMovementDispatcher and on to its targets. The destructor detaches
 * triggers and armatures before it releases the event dispatcher, which removing the listeners
 * still needs.
 */
#include "editors/brimstudio/TriggerMng.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "director/Director.h"
#include "director/EventDispatcher.h"
#include "editors/brimstudio/Armature.h"
#include "editors/brimstudio/JsonValueAccess.h"
#include "editors/brimstudio/NodeLifeWatch.h"
#include "editors/brimstudio/StudioBinaryReader.h"
#include "editors/brimstudio/StudioBinaryValues.h"
#include "editors/brimstudio/TriggerObj.h"
#include "foundation/Macros.h"
#include "foundation/ScriptSupport.h"

namespace brim::brimstudio {

namespace {

// Counted from zero, so the fourteenth child of the root: the binary form finds the list by
// position, the JSON form by its key.
constexpr int kTriggersMember = 13;

TriggerMng* s_sharedTriggerMng = nullptr;

// The callback type points to a member of Ref, so the derived class's member needs the cast.
// Calling through it is valid only on an ArmatureMovementDispatcher, which is what
// watchArmatureMovement() pairs it with.
SEL_MovementEventCallFunc dispatchSelector()
{
    return static_cast<SEL_MovementEventCallFunc>(&ArmatureMovementDispatcher::dispatchMovementEvent);
}

}  // namespace

// --- ArmatureMovementDispatcher ------------------------------------------------------------

void ArmatureMovementDispatcher::addCallback(Ref* target, SEL_MovementEventCallFunc callback)
{
    _callbacks.emplace(target, callback);
}

// A target has at most one entry, so the target alone finds it; the callback is not compared.
void ArmatureMovementDispatcher::removeCallback(Ref* target, SEL_MovementEventCallFunc /*callback*/)
{
    _callbacks.erase(target);
}

void ArmatureMovementDispatcher::dispatchMovementEvent(Armature* armature, MovementEventType type,
                                                       const std::string& movementId)
{
    // A callback may unwatch its armature, which drops this dispatcher, or
    // remove other targets: the walk keeps the dispatcher alive, goes over
    // a copy and skips targets removed meanwhile.
    retain();
    const auto callbacks = _callbacks;
    for (const auto& [target, callback] : callbacks) {
        // If the copy holds A and B and A's callback removes B, this lookup finds nothing and B is
        // not called. A target added during the walk is not in the copy and waits for the next
        // event. One removed and added again with another callback is skipped too.
        const auto current = _callbacks.find(target);
        if (current != _callbacks.end() && current->second == callback) (target->*callback)(armature, type, movementId);
    }
    release();
}

// --- TriggerMng ------------------------------------------------------------------------------

TriggerMng* TriggerMng::getInstance()
{
    if (!s_sharedTriggerMng) s_sharedTriggerMng = new TriggerMng();
    return s_sharedTriggerMng;
}

TriggerMng* TriggerMng::existingInstance() { return s_sharedTriggerMng; }

void TriggerMng::destroyInstance()
{
    // The pointer is cleared only after the delete: triggers detached by the destructor take their
    // listeners out through existingInstance(), which would give them null if it were cleared
    // first.
    delete s_sharedTriggerMng;
    s_sharedTriggerMng = nullptr;
}

TriggerMng::TriggerMng() : _eventDispatcher(Director::getInstance()->getEventDispatcher())
{
    BRIM_SAFE_RETAIN(_eventDispatcher);
}

TriggerMng::~TriggerMng()
{
    removeAllTriggers();
    unwatchAllArmatures();
    BRIM_SAFE_RELEASE(_eventDispatcher);
}

bool TriggerMng::hasScriptEngine() { return ScriptEngineManager::getInstalledScriptEngine() != nullptr; }

bool TriggerMng::passToScriptEngine(const std::string& jsonText) const
{
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstalledScriptEngine();
    if (!engine) return false;
    engine->parseConfig(kTriggerConfigType, jsonText.c_str());
    return true;
}

void TriggerMng::loadTriggers(const rapidjson::Value& root)
{
    const JsonValueAccess* json = JsonValueAccess::getInstance();
    const int count = json->getArrayCount(root, "Triggers");
    if (hasScriptEngine()) {
        if (count == 0) return;
        rapidjson::StringBuffer text;
        rapidjson::Writer<rapidjson::StringBuffer> writer(text);
        json->getSubObject(root, "Triggers").Accept(writer);
        passToScriptEngine(text.GetString());
        return;
    }
    for (int i = 0; i < count; ++i) {
        TriggerObj* trigger = TriggerObj::create();
        trigger->loadFromJson(json->getSubObjectAt(root, "Triggers", i));
        addTrigger(trigger);
    }
}

void TriggerMng::loadTriggers(const StudioBinaryReader& container, const StudioBinaryNode& root)
{
    const StudioBinaryNode* triggers = studiobinary::childAt(container, &root, kTriggersMember);
    if (!triggers) return;
    const studiobinary::NodeChildren records = studiobinary::childrenOf(container, triggers);
    if (hasScriptEngine()) {
        if (records.count > 0) passToScriptEngine(triggerRecordsToJson(container, *triggers));
        return;
    }
    for (const StudioBinaryNode& record : records) {
        TriggerObj* trigger = TriggerObj::create();
        trigger->loadFromBinary(container, record);
        addTrigger(trigger);
    }
}

void TriggerMng::addTrigger(TriggerObj* trigger)
{
    // Of two triggers with id 7 the first stays: the second emplace() inserts nothing and reports
    // false. The map retains what it inserts; a rejected trigger is left to the autorelease pool.
    if (_triggers.emplace(trigger->getId(), trigger).second) {
        trigger->retain();
    } else {
        // Its listeners would otherwise outlast it in the dispatcher.
        trigger->detachAll();
    }
}

TriggerObj* TriggerMng::findTrigger(unsigned int id) const
{
    const auto found = _triggers.find(id);
    return found == _triggers.end() ? nullptr : found->second;
}

bool TriggerMng::removeTrigger(unsigned int id)
{
    const auto found = _triggers.find(id);
    if (found == _triggers.end()) return false;
    TriggerObj* trigger = found->second;
    trigger->detachAll();
    _triggers.erase(found);
    trigger->release();
    return true;
}

bool TriggerMng::removeTrigger(TriggerObj* trigger) { return trigger && removeTrigger(trigger->getId()); }

void TriggerMng::removeAllTriggers()
{
    std::unordered_map<unsigned int, TriggerObj*> triggers;
    // The map is emptied before any trigger is detached, so a condition or action that calls back
    // into the manager from detachAll() finds no triggers and cannot disturb the loop.
    triggers.swap(_triggers);
    for (const auto& entry : triggers) {
        entry.second->detachAll();
        entry.second->release();
    }
}

void TriggerMng::addTriggerListener(EventListener* listener, int priority)
{
    _eventDispatcher->addEventListenerWithFixedPriority(listener, priority);
}

void TriggerMng::removeTriggerListener(EventListener* listener) { _eventDispatcher->removeEventListener(listener); }

void TriggerMng::watchArmatureMovement(Armature* armature, Ref* target, SEL_MovementEventCallFunc callback)
{
    if (!armature || !target || !callback) return;
    const auto found = _movementDispatchers.find(armature);
    if (found != _movementDispatchers.end()) {
        found->second.dispatcher->addCallback(target, callback);
        return;
    }
    ArmatureAnimation* animation = armature->getAnimation();
    // The life watch comes before anything is allocated or retained, so a failure leaves nothing
    // to undo. Its closure looks the entry up again when the armature dies and drops it like
    // unwatchArmature().
    if (!animation || !NodeLifeWatch::watch(armature, this, [this, armature] {
            const auto dying = _movementDispatchers.find(armature);
            if (dying == _movementDispatchers.end()) return;
            dropWatch(dying->second);
            _movementDispatchers.erase(dying);
        })) {
        return;
    }
    auto* dispatcher = new ArmatureMovementDispatcher();
    animation->retain();
    animation->setMovementEventCallFunc(dispatcher, dispatchSelector());
    dispatcher->addCallback(target, callback);
    // The entry takes over the reference from new and the one retained on the animation;
    // dropWatch() releases both.
    _movementDispatchers.emplace(armature, Watched{dispatcher, animation});
}

void TriggerMng::unwatchArmatureMovement(Armature* armature, Ref* target, SEL_MovementEventCallFunc callback)
{
    if (!armature || !target || !callback) return;
    // Removing the last target leaves the empty dispatcher in place for later watches, until
    // unwatchArmature() or the armature's death drops it.
    const auto found = _movementDispatchers.find(armature);
    if (found != _movementDispatchers.end()) found->second.dispatcher->removeCallback(target, callback);
}

void TriggerMng::dropWatch(Watched& watched)
{
    // The callback goes first, so that no movement event reaches the dispatcher after it.
    watched.animation->setMovementEventCallFunc(nullptr, nullptr);
    watched.animation->release();
    watched.dispatcher->release();
}

void TriggerMng::unwatchArmature(Armature* armature)
{
    const auto found = _movementDispatchers.find(armature);
    if (found == _movementDispatchers.end()) return;
    // Cancelled first, so that the closure, which captures this manager, does not stay registered
    // for an entry that is gone.
    NodeLifeWatch::unwatch(armature, this);
    dropWatch(found->second);
    _movementDispatchers.erase(found);
}

// Each call erases its entry and so invalidates the iterator; the loop therefore takes begin()
// afresh until the map is empty.
void TriggerMng::unwatchAllArmatures()
{
    while (!_movementDispatchers.empty()) unwatchArmature(_movementDispatchers.begin()->first);
}

}  // namespace brim::brimstudio
