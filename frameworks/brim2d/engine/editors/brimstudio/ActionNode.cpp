/*
 * Turns the key frames of one widget into engine actions and plays them, or poses the widget
 * directly at a given time. Loading reads frames from JSON or a binary tree into one list per
 * frame type and then looks up the widget by its tag. setUnitTime builds the shared spawn from
 * those lists, and playAction wraps it in a new sequence for the widget. Adding frames or binding
 * a widget does not rebuild the spawn, so setUnitTime has to follow them before playing. applyTime
 * needs no spawn: it works from the frames alone.
 */
#include "editors/brimstudio/ActionNode.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstring>

#include "2d/Node.h"
#include "2d/actions/CompositeActions.h"
#include "editors/brimstudio/NodeLifeWatch.h"
#include "editors/brimstudio/JsonValueAccess.h"
#include "editors/brimstudio/StudioBinaryNode.h"
#include "editors/brimstudio/StudioBinaryReader.h"
#include "editors/brimstudio/StudioBinaryValues.h"
#include "foundation/Macros.h"

namespace brim::brimstudio {

namespace {

ActionNode::WidgetFinder widgetFinder = nullptr;

// The type indexes _frameLists, so a value outside 0 to kActionFrameTypeCount - 1 would reach past
// the array.
bool isKnownFrameType(int type) { return type >= 0 && type < kActionFrameTypeCount; }

// Frame indices are the file's: two far apart differ by more than an int holds.
float secondsBetween(const ActionFrame* earlier, const ActionFrame* later, float unitTime)
{
    // Frames 10 and 25 at 0.5 seconds per frame are 7.5 seconds apart.
    return float((double(later->getFrameIndex()) - double(earlier->getFrameIndex())) * double(unitTime));
}

bool named(const StudioBinaryReader& reader, const StudioBinaryNode& node, const char* name)
{
    return std::strcmp(node.getName(reader), name) == 0;
}

}  // namespace

void ActionNode::setWidgetFinder(WidgetFinder finder) { widgetFinder = finder; }

ActionNode::~ActionNode()
{
    // Unbinding takes this node off the widget's watch, whose callback captures this and must not
    // run on a deleted node.
    setObject(nullptr);
    BRIM_SAFE_RELEASE_NULL(_action);
    BRIM_SAFE_RELEASE_NULL(_actionSpawn);
    clearAllFrame();
}

void ActionNode::setUnitTime(float seconds)
{
    _unitTime = seconds;
    buildActions();
}

void ActionNode::setObject(Ref* object)
{
    if (object == _object) return;
    if (auto* node = dynamic_cast<Node*>(_object)) NodeLifeWatch::unwatch(node, this);
    _object = object;
    auto* node = dynamic_cast<Node*>(object);
    // A node that cannot be watched is not kept, because its death would leave a dangling pointer
    // here. An object that is no Node is kept unwatched, and getTargetNode returns null for it.
    if (node && !NodeLifeWatch::watch(node, this, [this] { forgetDestroyedTarget(); })) _object = nullptr;
}

void ActionNode::forgetDestroyedTarget()
{
    _object = nullptr;
    // The running sequence belonged to the widget alone; without it the node counts as done.
    BRIM_SAFE_RELEASE_NULL(_action);
}

Node* ActionNode::getTargetNode() { return dynamic_cast<Node*>(_object); }

Vector<ActionFrame*>* ActionNode::listFor(const ActionFrame* frame)
{
    if (!frame || !isKnownFrameType(frame->getFrameType())) return nullptr;
    return &_frameLists[std::size_t(frame->getFrameType())];
}

// Appends without sorting, so callers add frames in rising index order: buildActions and
// applyListAt measure each frame against the one before it, and the first and last index are read
// from the list ends.
void ActionNode::addFrame(ActionFrame* frame)
{
    if (auto* frames = listFor(frame)) frames->pushBack(frame);
}

void ActionNode::insertFrame(int index, ActionFrame* frame)
{
    auto* frames = listFor(frame);
    if (frames && index >= 0 && std::size_t(index) <= frames->size()) frames->insert(std::size_t(index), frame);
}

void ActionNode::deleteFrame(ActionFrame* frame)
{
    if (auto* frames = listFor(frame)) frames->eraseObject(frame);
}

void ActionNode::clearAllFrame()
{
    for (auto& frames : _frameLists) frames.clear();
}

int ActionNode::getFirstFrameIndex() const
{
    int first = 99999;
    bool any = false;
    for (const auto& frames : _frameLists) {
        if (frames.empty()) continue;
        any = true;
        first = std::min(first, frames.front()->getFrameIndex());
    }
    return any ? first : 0;
}

int ActionNode::getLastFrameIndex() const
{
    int last = -1;
    bool any = false;
    for (const auto& frames : _frameLists) {
        if (frames.empty()) continue;
        any = true;
        // Lists ending at frames 20 and 35 give 35. ActionObject subtracts the first index from
        // this to get the node's length.
        last = std::max(last, frames.back()->getFrameIndex());
    }
    return any ? last : 0;
}

// Each pair of neighbouring frames can give one step that leads to the later frame and lasts the
// time between the two. Frames 0, 10 and 30 at 0.1 seconds give durations of 1 and 2 seconds. A
// list with fewer than two frames adds nothing, and with no sequences at all the spawn becomes
// null, so playAction does nothing. Without a target the method returns at once and leaves the
// earlier spawn in place.
Spawn* ActionNode::buildActions()
{
    if (!getTargetNode()) return nullptr;
    Vector<FiniteTimeAction*> sequences;
    for (const auto& frames : _frameLists) {
        // The first frame only fixes where the list starts from.
        Vector<FiniteTimeAction*> steps;
        for (std::size_t i = 1; i < frames.size(); ++i) {
            const float duration = secondsBetween(frames.at(i - 1), frames.at(i), _unitTime);
            if (ActionInterval* step = frames.at(i)->getAction(duration)) steps.pushBack(step);
        }
        if (steps.empty()) continue;
        if (Sequence* sequence = Sequence::create(steps)) sequences.pushBack(sequence);
    }
    // The sequence played last wraps the old spawn, so it is dropped too; until the next play
    // isDoneOnce then reports true.
    BRIM_SAFE_RELEASE_NULL(_action);
    Spawn* spawn = sequences.empty() ? nullptr : Spawn::create(sequences);
    assignRetained(_actionSpawn, spawn);
    return _actionSpawn;
}

void ActionNode::playAction()
{
    if (!getTargetNode() || !_actionSpawn) return;
    // A sequence of one, so each play runs its own action around the shared spawn.
    Action* action = Sequence::create(_actionSpawn, nullptr);
    assignRetained(_action, action);
    runOnTarget();
}

void ActionNode::runOnTarget()
{
    Node* target = getTargetNode();
    if (target && _action) target->runAction(_action);
}

void ActionNode::stopAction()
{
    // Only the sequence from the latest playAction can be stopped, since _action holds no earlier
    // one.
    Node* target = getTargetNode();
    if (target && _action) target->stopAction(_action);
}

bool ActionNode::isDoneOnce() { return !_action || _action->isDone(); }

// Walks to the first frame at or after the time. Before the first frame it applies that frame and
// returns 0; on a frame or between two it returns 1; past the last frame, or for an empty list, it
// changes nothing and returns -1. With a unit time of 0.5 and frames 0 and 4, a time of 0.5 lies
// between 0 and 2 seconds, so the later frame is applied at 0.5 / 2 = 0.25.
int ActionNode::applyListAt(const Vector<ActionFrame*>& frames, float seconds)
{
    for (std::size_t i = 0; i < frames.size(); ++i) {
        ActionFrame* frame = frames.at(i);
        const float frameTime = float(frame->getFrameIndex()) * _unitTime;
        if (frameTime == seconds) {
            applyFrameAt(1.0f, 1.0f, nullptr, frame);
            return 1;
        }
        if (frameTime < seconds) continue;
        if (i == 0) {
            applyFrameAt(1.0f, 1.0f, nullptr, frame);
            return 0;
        }
        // The loop would have returned at the previous frame unless its time was below seconds, so
        // duration is above zero and can divide.
        ActionFrame* previous = frames.at(i - 1);
        const float previousTime = float(previous->getFrameIndex()) * _unitTime;
        const float duration = secondsBetween(previous, frame, _unitTime);
        // The previous frame is applied in full first, so that the step to the next one starts
        // from its pose and not from wherever the widget stands.
        applyFrameAt(duration, 1.0f, nullptr, previous);
        applyFrameAt(duration, (seconds - previousTime) / duration, previous, frame);
        return 1;
    }
    return -1;
}

bool ActionNode::applyTime(float seconds)
{
    bool result = false;
    for (const auto& frames : _frameLists) {
        const int listResult = applyListAt(frames, seconds);
        if (listResult >= 0) result = listResult == 1;
    }
    return result;
}

// Poses the widget without running anything: the action is started on the target and set straight
// to the given progress, 0.25 being a quarter of the way. It is not passed to runAction, so it
// does not play on afterwards.
void ActionNode::applyFrameAt(float duration, float percent, ActionFrame* source, ActionFrame* destination)
{
    ActionInterval* action = destination->getAction(duration, source);
    Node* target = getTargetNode();
    if (!action || !target) return;
    action->startWithTarget(target);
    action->update(percent);
}

void ActionNode::bindTargetFromRoot(Ref* root)
{
    if (!widgetFinder || !dynamic_cast<Node*>(root)) return;
    // When no widget carries the tag, the earlier binding stays.
    if (Node* widget = widgetFinder(root, _actionTag)) setObject(widget);
}

void ActionNode::appendFrame(ActionFrame* frame, int index, int easing, const std::vector<float>& parameters)
{
    frame->setFrameIndex(index);
    frame->setEasingType(easing);
    frame->setEasingParameter(parameters);
    _frameLists[std::size_t(frame->getFrameType())].pushBack(frame);
    frame->release();
}

void ActionNode::loadFromJson(const rapidjson::Value& object, Ref* root)
{
    const JsonValueAccess* json = JsonValueAccess::getInstance();
    _actionTag = json->getIntValue(object, "ActionTag", 0);
    const int frameCount = json->getArrayCount(object, "actionframelist", 0);
    for (int i = 0; i < frameCount; ++i) readJsonFrame(json->getSubObjectAt(object, "actionframelist", i));
    // Needs the tag read above. Building the actions is left to the setUnitTime call that
    // ActionObject makes next.
    bindTargetFromRoot(root);
}

// One frame object carries any of the five properties, each a frame of its own.
void ActionNode::readJsonFrame(const rapidjson::Value& f)
{
    const JsonValueAccess* json = JsonValueAccess::getInstance();
    const int index = json->getIntValue(f, "frameid", 0);
    const int easing = json->getIntValue(f, "tweenType", 0);
    std::vector<float> parameters;
    const int parameterCount = json->getArrayCount(f, "tweenParameter", 0);
    for (int j = 0; j < parameterCount; ++j) parameters.push_back(json->getFloatValueAt(f, "tweenParameter", j, 0.0f));

    // positionx alone decides whether there is a move frame: a missing positiony reads as 0, and
    // positiony without positionx is ignored. scalex and colorr decide in the same way for their
    // properties.
    if (json->hasMember(f, "positionx")) {
        auto* frame = new ActionMoveFrame();
        frame->setPosition(Vec2(json->getFloatValue(f, "positionx", 0.0f), json->getFloatValue(f, "positiony", 0.0f)));
        appendFrame(frame, index, easing, parameters);
    }
    if (json->hasMember(f, "scalex")) {
        auto* frame = new ActionScaleFrame();
        frame->setScaleX(json->getFloatValue(f, "scalex", 0.0f));
        frame->setScaleY(json->getFloatValue(f, "scaley", 0.0f));
        appendFrame(frame, index, easing, parameters);
    }
    if (json->hasMember(f, "rotation")) {
        auto* frame = new ActionRotationFrame();
        frame->setRotation(json->getFloatValue(f, "rotation", 0.0f));
        appendFrame(frame, index, easing, parameters);
    }
    if (json->hasMember(f, "opacity")) {
        auto* frame = new ActionFadeFrame();
        frame->setOpacity(json->getIntValue(f, "opacity", 0));
        appendFrame(frame, index, easing, parameters);
    }
    if (json->hasMember(f, "colorr")) {
        auto* frame = new ActionTintFrame();
        // Each channel keeps only its low eight bits: 255 stays 255 and 256 becomes 0.
        frame->setColor(Color3B(std::uint8_t(json->getIntValue(f, "colorr", 0)),
                                std::uint8_t(json->getIntValue(f, "colorg", 0)),
                                std::uint8_t(json->getIntValue(f, "colorb", 0))));
        appendFrame(frame, index, easing, parameters);
    }
}

// What a binary frame inherits from the frames before it.
struct ActionNode::CarriedFrameValues {
    // These last from one frame of a list to the next, so a frame with only a positiony reuses the
    // x read before it. Green, blue and the tween parameters are not among them: readBinaryFrame
    // starts those afresh for each frame node.
    int index = 0;
    int easing = 0;
    float positionX = 0.0f;
    float scaleX = 0.0f;
};

void ActionNode::loadFromBinary(const StudioBinaryReader& reader, const StudioBinaryNode* node, Ref* root)
{
    const StudioBinaryNode* frameList = nullptr;
    for (const StudioBinaryNode& child : studiobinary::childrenOf(reader, node)) {
        if (named(reader, child, "ActionTag")) {
            _actionTag = studiobinary::toInt(child.getValue(reader));
        } else if (named(reader, child, "actionframelist")) {
            frameList = &child;
        }
    }
    if (frameList) {
        // One set serves the whole list and starts at zero, so nothing carries over from one
        // widget's frames to another's.
        CarriedFrameValues carried;
        for (const StudioBinaryNode& frame : studiobinary::childrenOf(reader, frameList)) {
            readBinaryFrame(reader, frame, &carried);
        }
    }
    bindTargetFromRoot(root);
}

// A frame is made at its last value key, with whatever was read before it,
// so the key order decides what it holds.
void ActionNode::readBinaryFrame(const StudioBinaryReader& reader, const StudioBinaryNode& frameNode,
                                 CarriedFrameValues* carried)
{
    std::vector<float> parameters;
    int green = 255;
    int blue = 255;
    for (const StudioBinaryNode& key : studiobinary::childrenOf(reader, &frameNode)) {
        const char* name = key.getName(reader);
        const char* value = key.getValue(reader);
        ActionFrame* made = nullptr;
        if (std::strcmp(name, "frameid") == 0) {
            carried->index = studiobinary::toInt(value);
        } else if (std::strcmp(name, "tweenType") == 0) {
            carried->easing = studiobinary::toInt(value);
        } else if (std::strcmp(name, "tweenParameter") == 0) {
            for (const StudioBinaryNode& parameter : studiobinary::childrenOf(reader, &key)) {
                parameters.push_back(studiobinary::toFloat(parameter.getValue(reader)));
            }
        } else if (std::strcmp(name, "positionx") == 0) {
            carried->positionX = studiobinary::toFloat(value);
        } else if (std::strcmp(name, "positiony") == 0) {
            // positiony completes the pair and so makes the frame; the x is the last one read,
            // from this frame node or an earlier one.
            auto* frame = new ActionMoveFrame();
            frame->setPosition(Vec2(carried->positionX, studiobinary::toFloat(value)));
            made = frame;
        } else if (std::strcmp(name, "scalex") == 0) {
            carried->scaleX = studiobinary::toFloat(value);
        } else if (std::strcmp(name, "scaley") == 0) {
            auto* frame = new ActionScaleFrame();
            frame->setScaleX(carried->scaleX);
            frame->setScaleY(studiobinary::toFloat(value));
            made = frame;
        } else if (std::strcmp(name, "rotation") == 0) {
            auto* frame = new ActionRotationFrame();
            frame->setRotation(studiobinary::toFloat(value));
            made = frame;
        } else if (std::strcmp(name, "opacity") == 0) {
            auto* frame = new ActionFadeFrame();
            frame->setOpacity(studiobinary::toInt(value));
            made = frame;
        } else if (std::strcmp(name, "colorb") == 0) {
            blue = studiobinary::toInt(value);
        } else if (std::strcmp(name, "colorg") == 0) {
            green = studiobinary::toInt(value);
        } else if (std::strcmp(name, "colorr") == 0) {
            // Red closes the colour: the keys colorb 10, colorg 20, colorr 30 give (30, 20, 10),
            // while a colorr read first gives (30, 255, 255).
            auto* frame = new ActionTintFrame();
            frame->setColor(Color3B(std::uint8_t(studiobinary::toInt(value)), std::uint8_t(green), std::uint8_t(blue)));
            made = frame;
        }
        // One frame node can yield several frames, one per property. Each takes the index, easing
        // and parameters known at this key; a frameid or tweenParameter that comes later no longer
        // reaches it.
        if (made) appendFrame(made, carried->index, carried->easing, parameters);
    }
}

}  // namespace brim::brimstudio
