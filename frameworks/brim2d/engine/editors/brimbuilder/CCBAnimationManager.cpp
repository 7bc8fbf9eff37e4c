/*
 * Plays the keyframe sequences of a loaded document on its nodes. Loading code records sequences,
 * base values and objects per node; running a sequence stops the nodes, puts properties it does
 * not animate back to their recorded values and turns the keyframes into actions. A delayed call
 * on the root node then ends in sequenceCompleted, which may start a chained sequence. The maps
 * are keyed by plain node pointers, so a node must be watched before it is stored, and forgetNode
 * clears every trace of it when it dies.
 */
#include "editors/brimbuilder/CCBAnimationManager.h"

#include <set>

#include "2d/Node.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/actions/AppearanceActions.h"
#include "2d/actions/CompositeActions.h"
#include "2d/actions/InstantActions.h"
#include "2d/actions/PositionActions.h"
#include "2d/actions/TransformActions.h"
#include "editors/brimbuilder/CCBActions.h"
#include "editors/brimbuilder/CCBReader.h"
#include "editors/brimbuilder/CCBSelectorResolver.h"
#include "editors/brimbuilder/CCBTypes.h"
#include "editors/brimbuilder/NodeLoader.h"
#include "editors/brimstudio/NodeLifeWatch.h"
#include "foundation/Log.h"

namespace brim {

namespace {

// Returned by reference when nothing is recorded, so it has to outlive the calls. It also fills
// the value argument where the object alone matters.
const Value kNoValue;

// Booleans are left out on purpose: "visible" accepts them through a test of its own, and no other
// property does.
bool isNumber(const Value& value)
{
    switch (value.getType()) {
    case Value::Type::BYTE:
    case Value::Type::INTEGER:
    case Value::Type::FLOAT:
    case Value::Type::DOUBLE:
        return true;
    default:
        return false;
    }
}

// Asks for at least two entries, not exactly two, because a base position or scale carries its
// type as a third.
bool isPair(const Value& value)
{
    if (value.getType() != Value::Type::VECTOR) return false;
    const ValueVector& entries = value.asValueVector();
    return entries.size() >= 2 && isNumber(entries[0]) && isNumber(entries[1]);
}

// All three channels must be present, since colorOf reads them with at, which throws on a missing
// key.
bool isColor(const Value& value)
{
    if (value.getType() != Value::Type::MAP) return false;
    const ValueMap& channels = value.asValueMap();
    for (const char* channel : {"r", "g", "b"}) {
        auto found = channels.find(channel);
        if (found == channels.end() || !isNumber(found->second)) return false;
    }
    return true;
}

// Whether a value has the shape its property needs. A file may declare an
// animated property with another type than the name implies, and scripts
// set base values: neither may be read past what it holds.
bool fitsProperty(const std::string& name, const Value& value)
{
    if (name == "position" || name == "scale" || name == "skew") return isPair(value);
    if (name == "rotation" || name == "rotationX" || name == "rotationY" || name == "opacity") return isNumber(value);
    if (name == "color") return isColor(value);
    if (name == "visible") return value.getType() == Value::Type::BOOLEAN || isNumber(value);
    return true;  // "displayFrame" carries an object; other names are refused later
}

// Returns true when the value must not be used, so callers leave at once. Passing this test is
// what makes the unchecked reads in getAction and setAnimatedProperty valid.
bool reportMisfit(const std::string& name, const Value& value)
{
    if (fitsProperty(name, value)) return false;
    log("CCBReader: the value of the animated property %s has the wrong type", name.c_str());
    return true;
}

// The position or scale type a base value carries as its third entry; 0
// when the value is not the three-entry vector the reader records.
int typeOf(const Value& baseValue)
{
    if (baseValue.getType() != Value::Type::VECTOR) return 0;
    const ValueVector& entries = baseValue.asValueVector();
    return entries.size() == 3 && isNumber(entries[2]) ? entries[2].asInt() : 0;
}

// Call this only on a value that has passed isColor.
Color3B colorOf(const Value& value)
{
    const ValueMap& channels = value.asValueMap();
    return Color3B(channels.at("r").asByte(), channels.at("g").asByte(), channels.at("b").asByte());
}

// The map is emptied as well, so no slot is left with a pointer whose reference has been given up.
void releaseAll(std::unordered_map<std::string, Ref*>& objects)
{
    for (auto& entry : objects) {
        if (entry.second) entry.second->release();
    }
    objects.clear();
}

}  // namespace

CCBAnimationManager::CCBAnimationManager() = default;

// The nodes are not retained (the document's tree owns them, and its root
// may own this manager): each one that is still alive only stops telling
// this manager of its end. The root's pending completion action retains
// this manager, so none can call into it later.
CCBAnimationManager::~CCBAnimationManager()
{
    for (Node* node : _watchedNodes) brimstudio::NodeLifeWatch::unwatch(node, this);
    // Gives back the references setObject took, for nodes that are still alive; forgetNode has
    // already done so for the others.
    for (auto& entry : _objects) releaseAll(entry.second);
    setDelegate(nullptr);
    assignRetained(_target, static_cast<Ref*>(nullptr));
}

// Resets just the completion callback; sequences, nodes and recorded values stay as they are.
bool CCBAnimationManager::init()
{
    assignRetained(_target, static_cast<Ref*>(nullptr));
    _animationCompleteCallback = nullptr;
    return true;
}

CCBSequence* CCBAnimationManager::getSequence(int sequenceId) const
{
    for (CCBSequence* sequence : _sequences) {
        if (sequence->getSequenceId() == sequenceId) return sequence;
    }
    return nullptr;
}

// Gives -1 for an unknown name. The callers pass it on to getSequence, which then finds nothing,
// so running an unknown name has no effect and its duration reads as 0.
int CCBAnimationManager::getSequenceId(const std::string& sequenceName) const
{
    for (CCBSequence* sequence : _sequences) {
        if (sequence->getName() == sequenceName) return sequence->getSequenceId();
    }
    return -1;
}

float CCBAnimationManager::getSequenceDuration(const std::string& sequenceName) const
{
    CCBSequence* sequence = getSequence(getSequenceId(sequenceName));
    return sequence ? sequence->getDuration() : 0.0f;
}

// A node without a parent is measured against the size of the document's own container.
Size CCBAnimationManager::getContainerSize(Node* node) const
{
    return node ? node->getContentSize() : _rootContainerSize;
}

// Starts a sequence, blending from the current state over tweenDuration, or jumping to the first
// frame when it is 0. An unknown id returns before anything is stopped, so whatever is running
// goes on.
void CCBAnimationManager::runAnimationsForSequenceIdTweenDuration(int sequenceId, float tweenDuration)
{
    CCBSequence* sequence = getSequence(sequenceId);
    if (!sequence) return;
    reportGoneNodes(sequenceId);
    // This also removes the pending completion call of the previous sequence, which would
    // otherwise report the new one as finished too early.
    if (_rootNode) _rootNode->stopAllActions();

    // Nodes the new sequence does not animate are visited too: their old actions must stop and
    // their properties return to the recorded values.
    for (auto& [node, sequences] : _nodeSequences) {
        node->stopAllActions();
        std::set<std::string> animated;
        auto properties = sequences.find(sequenceId);
        if (properties != sequences.end()) {
            for (const auto& [name, property] : properties->second) {
                animated.insert(name);
                // Comes before runAction because the segments start from the state the node is in.
                // With a tween, this starts the blend and runAction delays the segments until it
                // is over.
                setFirstFrame(node, property, tweenDuration);
                runAction(node, property, tweenDuration);
            }
        }
        if (auto values = _baseValues.find(node); values != _baseValues.end()) {
            for (const auto& [name, value] : values->second) {
                // Properties with keyframes are skipped, or the base value would overwrite the
                // first frame. If the sequence animates "position" and base values exist for
                // "position" and "opacity", just the opacity is restored.
                if (!animated.count(name)) setAnimatedProperty(name, node, value, nullptr, tweenDuration);
            }
        }
        if (auto objects = _objects.find(node); objects != _objects.end()) {
            for (const auto& [name, object] : objects->second) {
                if (!animated.count(name)) setAnimatedProperty(name, node, kNoValue, object, tweenDuration);
            }
        }
    }

    // Must follow the loop: the root may be one of the animated nodes, and its stopAllActions
    // there would remove the completion call and the tracks.
    if (_rootNode) {
        // The call retains this manager for as long as it is pending.
        auto* completion = CallFunc::create(this, static_cast<SEL_CallFunc>(&CCBAnimationManager::sequenceCompleted));
        // The blend comes on top of the sequence's length: 2 seconds with a tween of 0.5 complete
        // after 2.5.
        _rootNode->runAction(
            Sequence::createWithTwoActions(DelayTime::create(sequence->getDuration() + tweenDuration), completion));
        if (sequence->getCallbackChannel()) {
            if (Sequence* track = actionForCallbackChannel(sequence->getCallbackChannel())) _rootNode->runAction(track);
        }
        if (sequence->getSoundChannel()) {
            if (Sequence* track = actionForSoundChannel(sequence->getSoundChannel())) _rootNode->runAction(track);
        }
    }
    _runningSequence = sequence;
}

void CCBAnimationManager::runAnimationsForSequenceNamedTweenDuration(const std::string& name, float tweenDuration)
{
    runAnimationsForSequenceIdTweenDuration(getSequenceId(name), tweenDuration);
}

void CCBAnimationManager::runAnimationsForSequenceNamed(const std::string& name)
{
    runAnimationsForSequenceNamedTweenDuration(name, 0.0f);
}

void CCBAnimationManager::runAnimations(int sequenceId, float tweenDuration)
{
    runAnimationsForSequenceIdTweenDuration(sequenceId, tweenDuration);
}

void CCBAnimationManager::runAnimations(const std::string& name) { runAnimationsForSequenceNamed(name); }

void CCBAnimationManager::runAnimations(const std::string& name, float tweenDuration)
{
    runAnimationsForSequenceNamedTweenDuration(name, tweenDuration);
}

// Ends the running sequence, then starts the chained one, then tells the delegate and the
// callback. By the time they are called, the chained sequence is already the running one, and a
// sequence they start themselves replaces it.
void CCBAnimationManager::sequenceCompleted()
{
    if (!_runningSequence) return;
    // Name and chained id are read first, because the running sequence is cleared here and
    // replaced when the chain starts.
    const std::string name = _runningSequence->getName();
    const int chainedId = _runningSequence->getChainedSequenceId();
    _runningSequence = nullptr;
    _lastCompletedSequenceName = name;
    // A sequence chained to its own id loops. The tween is 0, so the chained sequence begins at
    // its first frame without a blend.
    if (chainedId != -1) runAnimationsForSequenceIdTweenDuration(chainedId, 0.0f);
    if (_delegate) _delegate->animationSequenceCompleted(name.c_str());
    if (_target && _animationCompleteCallback) (_target->*_animationCompleteCallback)();
}

// Brings the property to its first keyframe, or to the recorded base value and object when it has
// no keyframes.
void CCBAnimationManager::setFirstFrame(Node* node, CCBSequenceProperty* property, float tweenDuration)
{
    const Vector<CCBKeyframe*>& keyframes = property->getKeyframes();
    const std::string& name = property->getName();
    if (keyframes.empty()) {
        setAnimatedProperty(name, node, getBaseValue(node, name), getObject(node, name), tweenDuration);
    } else {
        CCBKeyframe* first = keyframes.at(0);
        setAnimatedProperty(name, node, first->getValue(), first->getObject(), tweenDuration);
    }
}

void CCBAnimationManager::runAction(Node* node, CCBSequenceProperty* property, float tweenDuration)
{
    const Vector<CCBKeyframe*>& keyframes = property->getKeyframes();
    // A single keyframe has nothing to move towards; setFirstFrame has already applied it.
    if (keyframes.size() < 2) return;
    Vector<FiniteTimeAction*> actions;
    const float delay = keyframes.at(0)->getTime() + tweenDuration;
    if (delay > 0) actions.pushBack(DelayTime::create(delay));
    for (ssize_t i = 0; i + 1 < keyframes.size(); ++i) {
        CCBKeyframe* from = keyframes.at(i);
        ActionInterval* action = getAction(from, keyframes.at(i + 1), property->getName(), node);
        if (!action) continue;
        // The easing of a segment is stored on the keyframe it starts from, so the last keyframe's
        // easing is not used.
        if (ActionInterval* eased = getEaseAction(action, from->getEasingType(), from->getEasingOpt())) {
            actions.pushBack(eased);
        }
    }
    if (!actions.empty()) node->runAction(Sequence::create(actions));
}

// Keyframes hold two bare numbers; how to read them, for example relative to the container, is
// recorded in the third entry of the base value. The caller must have checked that both entries
// exist.
Vec2 CCBAnimationManager::absolutePositionOf(Node* node, const ValueVector& xy) const
{
    const int type = typeOf(getBaseValue(node, "position"));
    return getAbsolutePosition(Vec2(xy[0].asFloat(), xy[1].asFloat()), type, getContainerSize(node->getParent()));
}

// The base value's type decides whether the resolution scale applies: with a resolution scale of
// 2, a keyframe value of 0.5 becomes 1.0 under MultiplyResolution and stays 0.5 otherwise.
Vec2 CCBAnimationManager::scaleOf(Node* node, const ValueVector& xy) const
{
    const bool multiply = typeOf(getBaseValue(node, "scale")) == int(CCBScaleType::MultiplyResolution);
    const float factor = multiply ? CCBReader::getResolutionScale() : 1.0f;
    return Vec2(xy[0].asFloat() * factor, xy[1].asFloat() * factor);
}

// Makes the action that brings one property to the value of a keyframe. The earlier keyframe
// supplies just its time; the start value is the node's own state when the action begins. With no
// earlier keyframe, the target's time is the whole duration, which is how setAnimatedProperty asks
// for a blend. Returns null, after logging, for a misfit value or an unknown property.
ActionInterval* CCBAnimationManager::getAction(CCBKeyframe* from, CCBKeyframe* to, const std::string& name,
                                               Node* node)
{
    const float duration = to->getTime() - (from ? from->getTime() : 0.0f);
    const Value& value = to->getValue();
    if (reportMisfit(name, value)) return nullptr;
    if (name == "rotationX") return CCBRotateXTo::create(duration, value.asFloat());
    if (name == "rotationY") return CCBRotateYTo::create(duration, value.asFloat());
    if (name == "rotation") return CCBRotateTo::create(duration, value.asFloat());
    if (name == "opacity") return FadeTo::create(duration, value.asByte());
    if (name == "color") {
        const Color3B color = colorOf(value);
        return TintTo::create(duration, color.r, color.g, color.b);
    }
    // Visibility cannot be interpolated, so the segment waits and switches at its end. From a
    // keyframe at 1.0 to one at 3.0, the node keeps its state for 2 seconds and then changes.
    if (name == "visible") {
        FiniteTimeAction* change = value.asBool() ? static_cast<FiniteTimeAction*>(Show::create()) : Hide::create();
        return Sequence::createWithTwoActions(DelayTime::create(duration), change);
    }
    if (name == "displayFrame") {
        // An object that is no sprite frame becomes null here, and CCBSetSpriteFrame then leaves
        // the sprite as it is.
        auto* frame = dynamic_cast<SpriteFrame*>(to->getObject());
        return Sequence::createWithTwoActions(DelayTime::create(duration), CCBSetSpriteFrame::create(frame));
    }
    if (name == "position") return MoveTo::create(duration, absolutePositionOf(node, value.asValueVector()));
    if (name == "scale") {
        const Vec2 scale = scaleOf(node, value.asValueVector());
        return ScaleTo::create(duration, scale.x, scale.y);
    }
    if (name == "skew") {
        const ValueVector& xy = value.asValueVector();
        return SkewTo::create(duration, xy[0].asFloat(), xy[1].asFloat());
    }
    log("CCBReader: Failed to create animation for property: %s", name.c_str());
    return nullptr;
}

// Wraps a segment in its easing. The option is passed on for the plain and elastic curves; bounce
// and back take none.
ActionInterval* CCBAnimationManager::getEaseAction(ActionInterval* action, int easingType, float easingOption)
{
    // Visibility and frame changes arrive as a delay followed by a switch. Easing would distort
    // the delay and move the switch: an instant easing would trigger it at the first update.
    if (dynamic_cast<Sequence*>(action)) return action;
    switch (CCBEasingType(easingType)) {
    case CCBEasingType::Instant:
        return CCBEaseInstant::create(action);
    case CCBEasingType::Linear:
        return action;
    case CCBEasingType::EaseIn:
        return EaseIn::create(action, easingOption);
    case CCBEasingType::EaseOut:
        return EaseOut::create(action, easingOption);
    case CCBEasingType::EaseInOut:
        return EaseInOut::create(action, easingOption);
    case CCBEasingType::ElasticIn:
        return EaseElasticIn::create(action, easingOption);
    case CCBEasingType::ElasticOut:
        return EaseElasticOut::create(action, easingOption);
    case CCBEasingType::ElasticInOut:
        return EaseElasticInOut::create(action, easingOption);
    case CCBEasingType::BounceIn:
        return EaseBounceIn::create(action);
    case CCBEasingType::BounceOut:
        return EaseBounceOut::create(action);
    case CCBEasingType::BounceInOut:
        return EaseBounceInOut::create(action);
    case CCBEasingType::BackIn:
        return EaseBackIn::create(action);
    case CCBEasingType::BackOut:
        return EaseBackOut::create(action);
    case CCBEasingType::BackInOut:
        return EaseBackInOut::create(action);
    }
    // An unknown type falls back to the bare action, which is the same as linear.
    log("CCBReader: Unkown easing type %d", easingType);
    return action;
}

// Brings one property to a value, at once or over tweenDuration. "displayFrame" is read from the
// object, the other properties from the value.
void CCBAnimationManager::setAnimatedProperty(const std::string& name, Node* node, const Value& value, Ref* object,
                                              float tweenDuration)
{
    // The blend goes through a temporary keyframe so that getAction serves this case too. It does
    // its own check for misfit values, so none is needed here.
    if (tweenDuration > 0) {
        CCBKeyframe* keyframe = CCBKeyframe::create();
        keyframe->setObject(object);
        keyframe->setValue(value);
        keyframe->setTime(tweenDuration);
        keyframe->setEasingType(int(CCBEasingType::Linear));
        if (ActionInterval* action = getAction(nullptr, keyframe, name, node)) node->runAction(action);
        return;
    }
    if (reportMisfit(name, value)) return;
    if (name == "position") {
        node->setPosition(absolutePositionOf(node, value.asValueVector()));
    } else if (name == "scale") {
        const Vec2 scale = scaleOf(node, value.asValueVector());
        node->setScaleX(scale.x);
        node->setScaleY(scale.y);
    } else if (name == "skew") {
        node->setSkewX(value.asValueVector()[0].asFloat());
        node->setSkewY(value.asValueVector()[1].asFloat());
    } else if (name == "rotation") {
        node->setRotation(value.asFloat());
    } else if (name == "rotationX") {
        node->setRotationSkewX(value.asFloat());
    } else if (name == "rotationY") {
        node->setRotationSkewY(value.asFloat());
    } else if (name == "opacity") {
        node->setOpacity(value.asByte());
    } else if (name == "displayFrame") {
        // Either cast may fail, for a node that is no sprite or an object that is no frame; the
        // node then keeps its picture.
        auto* sprite = dynamic_cast<Sprite*>(node);
        auto* frame = dynamic_cast<SpriteFrame*>(object);
        if (sprite && frame) sprite->setSpriteFrame(frame);
    } else if (name == "color") {
        node->setColor(colorOf(value));
    } else if (name == "visible") {
        node->setVisible(value.asBool());
    } else {
        log("unsupported property name is %s", name.c_str());
    }
}

// The delegate interface is not itself reference counted, so the cast finds out whether this
// object is. A delegate that is no Ref is kept as a plain pointer and must be replaced or cleared
// before it is destroyed.
void CCBAnimationManager::setDelegate(CCBAnimationManagerDelegate* delegate)
{
    if (auto* previous = dynamic_cast<Ref*>(_delegate)) previous->release();
    _delegate = delegate;
    if (auto* next = dynamic_cast<Ref*>(_delegate)) next->retain();
}

// The target is retained until it is replaced, init is called or the manager is destroyed. Both
// target and callback must be set for sequenceCompleted to make the call.
void CCBAnimationManager::setAnimationCompletedCallback(Ref* target, SEL_CallFunc callback)
{
    assignRetained(_target, target);
    _animationCompleteCallback = callback;
}

// Registers the action for a callback keyframe, or removes it when given null. The key has to
// match the one actionForCallbackChannel builds.
void CCBAnimationManager::setCallFunc(CallFunc* callFunc, const std::string& callbackKey)
{
    if (callFunc) {
        _keyframeCallFuncs.insert(callbackKey, callFunc);
    } else {
        _keyframeCallFuncs.erase(callbackKey);
    }
}

namespace {

// The delays and actions of a track: each keyframe's action starts at its time.
template <typename MakeAction>
Sequence* trackOf(CCBSequenceProperty* channel, MakeAction makeAction)
{
    Vector<FiniteTimeAction*> actions;
    float lastTime = 0.0f;
    for (CCBKeyframe* keyframe : channel->getKeyframes()) {
        const float gap = keyframe->getTime() - lastTime;
        // Keyframes that share a time get no delay between them: times 0.5, 0.5 and 2.0 give
        // delays of 0.5 and 1.5. The keyframes are expected in time order.
        if (gap > 0) actions.pushBack(DelayTime::create(gap));
        // Advances even if the keyframe yields no action, since its delay is already in the track
        // and later keyframes must keep their times.
        lastTime = keyframe->getTime();
        if (FiniteTimeAction* action = makeAction(keyframe)) actions.pushBack(action);
    }
    return actions.empty() ? nullptr : Sequence::create(actions);
}

// The entries of a track keyframe's value; empty when it is not the vector the reader stores.
const ValueVector& entriesOf(CCBKeyframe* keyframe, std::size_t count)
{
    static const ValueVector kNone;
    const Value& value = keyframe->getValue();
    if (value.getType() != Value::Type::VECTOR || value.asValueVector().size() < count) return kNone;
    return value.asValueVector();
}

}  // namespace

// Each keyframe holds a handler name and a target type. Handlers are looked up while the track is
// built, when the sequence starts, so a root, owner or registration changed later does not affect
// a track that is already running.
Sequence* CCBAnimationManager::actionForCallbackChannel(CCBSequenceProperty* channel)
{
    if (!channel) return nullptr;
    return trackOf(channel, [this](CCBKeyframe* keyframe) -> FiniteTimeAction* {
        const ValueVector& entries = entriesOf(keyframe, 2);
        if (entries.empty()) return nullptr;
        const std::string name = entries[0].asString();
        const int targetType = entries[1].asInt();
        if (_jsControlled) {
            // Type 2 with the name "hit" looks for "2:hit". The registered action is cloned,
            // because several keyframes may name it and an action object carries the state of its
            // own run.
            CallFunc* registered = _keyframeCallFuncs.at(std::to_string(targetType) + ":" + name);
            return registered ? registered->clone() : nullptr;
        }
        Ref* target = targetType == int(CCBTargetType::DocumentRoot) ? static_cast<Ref*>(_rootNode)
                      : targetType == int(CCBTargetType::Owner)      ? _owner
                                                                     : nullptr;
        // A null target also ends here, as the cast of null gives null; the keyframe then adds its
        // delay but no call.
        auto* resolver = dynamic_cast<CCBSelectorResolver*>(target);
        if (!resolver || name.empty()) return nullptr;
        const SEL_CallFuncN handler = resolver->resolveCallFuncHandler(target, name);
        return handler ? CallFuncN::create(target, handler) : nullptr;
    });
}

// The entries are the sound file, pitch, pan and gain, in that order.
Sequence* CCBAnimationManager::actionForSoundChannel(CCBSequenceProperty* channel)
{
    if (!channel) return nullptr;
    return trackOf(channel, [](CCBKeyframe* keyframe) -> FiniteTimeAction* {
        const ValueVector& entries = entriesOf(keyframe, 4);
        if (entries.empty()) return nullptr;
        return CCBSoundEffect::create(entries[0].asString(), entries[1].asFloat(), entries[2].asFloat(),
                                      entries[3].asFloat());
    });
}

// Null once a sequence has completed and no chained one has followed.
const char* CCBAnimationManager::getRunningSequenceName() const
{
    return _runningSequence ? _runningSequence->getName().c_str() : nullptr;
}

// Null is accepted; sequences then run on the nodes without a completion call or tracks.
void CCBAnimationManager::setRootNode(Node* rootNode)
{
    watchNode(rootNode);
    _rootNode = rootNode;
}

// Asks to be told when the node dies. The set keeps it to one watch per node however many values
// are recorded, and the destructor uses it to withdraw the watches, whose callbacks hold a bare
// pointer to this manager.
void CCBAnimationManager::watchNode(Node* node)
{
    if (!node || !_watchedNodes.insert(node).second) return;
    if (!brimstudio::NodeLifeWatch::watch(node, this, [this, node] { forgetNode(node); })) {
        log("CCBAnimationManager: the end of node %p cannot be watched (its component name is taken)",
            static_cast<void*>(node));
    }
}

// Runs when a watched node dies. Everything keyed by its address has to go, or the next run would
// touch a freed node, and a new node at the same address would inherit the old one's values.
void CCBAnimationManager::forgetNode(Node* node)
{
    _watchedNodes.erase(node);
    if (auto sequences = _nodeSequences.find(node); sequences != _nodeSequences.end()) {
        // One count per sequence: a node animated by sequences 0 and 2 adds one to each, so each
        // run reports just the nodes it lacks.
        for (const auto& entry : sequences->second) ++_goneNodesBySequence[entry.first];
        _nodeSequences.erase(sequences);
    }
    _baseValues.erase(node);
    if (auto objects = _objects.find(node); objects != _objects.end()) {
        releaseAll(objects->second);
        _objects.erase(objects);
    }
    // The names, and for callbacks the control events, are matched to nodes by index, so they are
    // removed in step.
    forgetListed(node, _documentOutletNodes, {&_documentOutletNames});
    forgetListed(node, _documentCallbackNodes, {&_documentCallbackNames, &_documentCallbackControlEvents});
    if (_rootNode == node) _rootNode = nullptr;
}

void CCBAnimationManager::reportGoneNodes(int sequenceId) const
{
    const auto gone = _goneNodesBySequence.find(sequenceId);
    if (gone == _goneNodesBySequence.end()) return;
    CCBSequence* sequence = getSequence(sequenceId);
    log("CCBAnimationManager: sequence \"%s\" animates %d node(s) that have been freed; they are skipped",
        sequence ? sequence->getName().c_str() : "", gone->second);
}

// Replaces the sequences the node had before; it does not merge them.
void CCBAnimationManager::addNode(Node* node, CCBNodeSequences sequences)
{
    watchNode(node);
    _nodeSequences[node] = std::move(sequences);
}

// The pointer leads into the map and holds until the node's entry is removed, by its death or by
// moveAnimationsFromNode. Null for a node that was not added.
const CCBNodeSequences* CCBAnimationManager::getNodeSequences(Node* node) const
{
    auto found = _nodeSequences.find(node);
    return found == _nodeSequences.end() ? nullptr : &found->second;
}

void CCBAnimationManager::setBaseValue(const Value& value, Node* node, const std::string& propertyName)
{
    watchNode(node);
    _baseValues[node][propertyName] = value;
}

// Looks up with find, so asking for a missing value does not create an entry.
const Value& CCBAnimationManager::getBaseValue(Node* node, const std::string& propertyName) const
{
    auto values = _baseValues.find(node);
    if (values == _baseValues.end()) return kNoValue;
    auto value = values->second.find(propertyName);
    return value == values->second.end() ? kNoValue : value->second;
}

void CCBAnimationManager::setObject(Ref* object, Node* node, const std::string& propertyName)
{
    watchNode(node);
    // A new slot starts as null, so the same assignment serves both first use and replacement,
    // where the old object's reference is given back.
    Ref*& slot = _objects[node][propertyName];
    assignRetained(slot, object);
}

Ref* CCBAnimationManager::getObject(Node* node, const std::string& propertyName) const
{
    auto objects = _objects.find(node);
    if (objects == _objects.end()) return nullptr;
    auto object = objects->second.find(propertyName);
    return object == objects->second.end() ? nullptr : object->second;
}

// Hands over base values, objects and sequences. Each kind is handled separately: it replaces what
// toNode had if fromNode has any, and otherwise toNode keeps its own. Entries in the outlet and
// callback lists stay with fromNode.
void CCBAnimationManager::moveAnimationsFromNode(Node* fromNode, Node* toNode)
{
    // Onto itself: the moves below would erase what they just moved.
    if (fromNode == toNode) return;
    watchNode(toNode);
    if (auto values = _baseValues.find(fromNode); values != _baseValues.end()) {
        _baseValues[toNode] = std::move(values->second);
        _baseValues.erase(fromNode);
    }
    if (auto objects = _objects.find(fromNode); objects != _objects.end()) {
        // The pointers move along with their references, so nothing is retained or released for
        // them.
        NodeObjects moved = std::move(objects->second);
        _objects.erase(fromNode);
        // The objects toNode held must be released first, as assigning over the map would drop the
        // pointers and keep their references.
        releaseAll(_objects[toNode]);
        _objects[toNode] = std::move(moved);
    }
    // With its sequences moved away, fromNode no longer counts as missing in reportGoneNodes when
    // it is freed.
    if (auto sequences = _nodeSequences.find(fromNode); sequences != _nodeSequences.end()) {
        CCBNodeSequences moved = std::move(sequences->second);
        _nodeSequences.erase(fromNode);
        _nodeSequences[toNode] = std::move(moved);
    }
}

// A node may be listed more than once, so its entries are told apart by index.
void CCBAnimationManager::addDocumentOutletNode(Node* node)
{
    if (!node) return;
    watchNode(node);
    _documentOutletNodes.push_back(node);
}

void CCBAnimationManager::addDocumentCallbackNode(Node* node)
{
    if (!node) return;
    watchNode(node);
    _documentCallbackNodes.push_back(node);
}

Vector<Node*> CCBAnimationManager::getDocumentOutletNodes() const
{
    Vector<Node*> nodes(_documentOutletNodes.size());
    for (Node* node : _documentOutletNodes) nodes.pushBack(node);
    return nodes;
}

Vector<Node*> CCBAnimationManager::getDocumentCallbackNodes() const
{
    Vector<Node*> nodes(_documentCallbackNodes.size());
    for (Node* node : _documentCallbackNodes) nodes.pushBack(node);
    return nodes;
}

// Removes every occurrence of a node together with the entries at the same index in the lists
// alongside. Removing A from the nodes A, B, A with the names x, y, z leaves B and y.
void CCBAnimationManager::forgetListed(Node* node, std::vector<Node*>& nodes,
                                       std::initializer_list<ValueVector*> alongside)
{
    // Runs from the end so that an erase shifts just the entries already visited. The test comes
    // before the decrement, so the unsigned index ends at 0 without a pass on a wrapped value.
    for (std::size_t i = nodes.size(); i-- > 0;) {
        if (nodes[i] != node) continue;
        nodes.erase(nodes.begin() + std::ptrdiff_t(i));
        for (ValueVector* entries : alongside) {
            // A list alongside may be shorter than the node list, in which case there is nothing
            // to remove from it.
            if (i < entries->size()) entries->erase(entries->begin() + std::ptrdiff_t(i));
        }
    }
}

}  // namespace brim
