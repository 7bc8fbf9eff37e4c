/*
 * Plays one named UI action by driving its ActionNode list together and watching for the end. play
 * poses the nodes at time 0, starts their actions and schedules simulationActionUpdate, which
 * repeats until every node is done, then runs the callback and either restarts the nodes or ends
 * the check. _controlCount changes on every play, stop and effective pause, which lets that check
 * notice when the callback took control. The loaders create the nodes, give them the unit time and
 * work out the total time.
 */
#include "editors/brimstudio/ActionObject.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstring>

#include "2d/actions/CallFuncActions.h"
#include "director/Director.h"
#include "director/Scheduler.h"
#include "editors/brimstudio/ActionNode.h"
#include "editors/brimstudio/JsonValueAccess.h"
#include "editors/brimstudio/StudioBinaryNode.h"
#include "editors/brimstudio/StudioBinaryReader.h"
#include "editors/brimstudio/StudioBinaryValues.h"
#include "foundation/Macros.h"

namespace brim::brimstudio {

namespace {

// Scheduling and unscheduling use this same selector, so that the check taken off is the one put
// on.
const SEL_SCHEDULE kCheck = static_cast<SEL_SCHEDULE>(&ActionObject::simulationActionUpdate);

}  // namespace

ActionObject::ActionObject()
{
    // Retained so that the destructor can still unschedule through it.
    assignRetained(_scheduler, Director::getInstance()->getScheduler());
}

ActionObject::~ActionObject()
{
    // The scheduler holds its targets unretained: no check may outlive this object.
    unscheduleCheck();
    _actionNodeList.clear();
    BRIM_SAFE_RELEASE_NULL(_scheduler);
    BRIM_SAFE_RELEASE_NULL(_callback);
}

void ActionObject::setUnitTime(float seconds)
{
    _unitTime = seconds;
    for (ActionNode* node : _actionNodeList) node->setUnitTime(seconds);
}

void ActionObject::addActionNode(ActionNode* node)
{
    if (!node) return;
    _actionNodeList.pushBack(node);
    // Setting the unit time also builds the node's actions, so a node should have its frames and
    // widget before it is added.
    node->setUnitTime(_unitTime);
}

void ActionObject::removeActionNode(ActionNode* node)
{
    if (node) _actionNodeList.eraseObject(node);
}

void ActionObject::play()
{
    // Stopping comes first because playAction replaces each node's sequence, after which the
    // earlier one could no longer be stopped through the node.
    stop();
    startNodes();
    _playing = true;
    ++_controlCount;
    if (_scheduler) _scheduler->schedule(kCheck, this, 0.0f, REPEAT_FOREVER, 0.0f, false);
}

void ActionObject::play(CallFunc* callback)
{
    play();
    assignRetained(_callback, callback);
}

void ActionObject::stop()
{
    stopNodes();
    unscheduleCheck();
    _pause = false;
    _playing = false;
    ++_controlCount;
}

void ActionObject::pause()
{
    if (!_playing || _pause) return;
    // Nothing resumes a pause but a new play, which starts again from time
    // 0: stopping the actions freezes the widgets where they are.
    stopNodes();
    unscheduleCheck();
    _pause = true;
    ++_controlCount;
}

void ActionObject::updateToFrameByTime(float seconds)
{
    _currentTime = seconds;
    for (ActionNode* node : _actionNodeList) node->applyTime(seconds);
}

void ActionObject::simulationActionUpdate(float)
{
    // An empty node list counts as done, so an action without nodes finishes at its first check.
    const bool allDone = std::all_of(_actionNodeList.begin(), _actionNodeList.end(),
                                     [](ActionNode* node) { return node->isDoneOnce(); });
    if (!allDone) return;
    // The callback may release this action (a script dropping its layout's actions, say).
    retain();
    const unsigned int controlCount = _controlCount;
    if (_callback) _callback->execute();
    if (controlCount != _controlCount) {
        // The callback played, paused or stopped this action itself: that holds.
    } else if (_loop) {
        // Restarted in place: the check stays scheduled as it is, rather than
        // being taken off and put back while the scheduler runs it.
        stopNodes();
        startNodes();
    } else {
        unscheduleCheck();
        _playing = false;
    }
    release();
}

void ActionObject::startNodes()
{
    // The first frame of a list makes no step of its own, so its pose has to be applied here
    // before the steps run.
    updateToFrameByTime(0.0f);
    for (ActionNode* node : _actionNodeList) node->playAction();
}

void ActionObject::stopNodes()
{
    for (ActionNode* node : _actionNodeList) node->stopAction();
}

void ActionObject::unscheduleCheck()
{
    if (_scheduler) _scheduler->unschedule(kCheck, this);
}

// The node has its frames by now, so setting the unit time builds its actions. The total time
// follows the longest node: spans of 10 and 30 frames at 0.1 seconds give 3 seconds. Spans are
// int64_t because two int indices can lie further apart than an int holds.
void ActionObject::takeReadNode(ActionNode* node, int64_t* largestSpan)
{
    node->setUnitTime(_unitTime);
    _actionNodeList.pushBack(node);
    *largestSpan = std::max(*largestSpan, int64_t(node->getLastFrameIndex()) - int64_t(node->getFirstFrameIndex()));
    _totalTime = float(double(*largestSpan) * double(_unitTime));
}

void ActionObject::loadFromJson(const rapidjson::Value& object, Ref* root)
{
    const JsonValueAccess* json = JsonValueAccess::getInstance();
    const char* name = json->getStringValue(object, "name");
    setName(name ? name : "");
    _loop = json->getBoolValue(object, "loop", false);
    // Set before the nodes are read, because takeReadNode passes _unitTime on to each of them.
    setUnitTime(json->getFloatValue(object, "unittime", 0.0f));
    int64_t largestSpan = 0;
    const int nodeCount = json->getArrayCount(object, "actionnodelist", 0);
    for (int i = 0; i < nodeCount; ++i) {
        auto* node = new ActionNode();
        node->loadFromJson(json->getSubObjectAt(object, "actionnodelist", i), root);
        takeReadNode(node, &largestSpan);
        node->release();
    }
}

void ActionObject::loadFromBinary(const StudioBinaryReader& reader, const StudioBinaryNode* node, Ref* root)
{
    const StudioBinaryNode* nodeList = nullptr;
    for (const StudioBinaryNode& child : studiobinary::childrenOf(reader, node)) {
        const char* key = child.getName(reader);
        if (std::strcmp(key, "name") == 0) {
            setName(child.getValue(reader));
        } else if (std::strcmp(key, "loop") == 0) {
            _loop = studiobinary::toBool(child.getValue(reader));
        } else if (std::strcmp(key, "unittime") == 0) {
            setUnitTime(studiobinary::toFloat(child.getValue(reader)));
        } else if (std::strcmp(key, "actionnodelist") == 0) {
            nodeList = &child;
        }
    }
    // Nodes are read only after all the keys, so that unittime applies to them wherever it stands
    // among its siblings.
    if (!nodeList) return;
    int64_t largestSpan = 0;
    for (const StudioBinaryNode& child : studiobinary::childrenOf(reader, nodeList)) {
        auto* actionNode = new ActionNode();
        actionNode->loadFromBinary(reader, &child, root);
        takeReadNode(actionNode, &largestSpan);
        actionNode->release();
    }
}

}  // namespace brim::brimstudio
