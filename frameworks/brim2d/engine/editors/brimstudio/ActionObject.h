#pragma once

#include <cstdint>
#include <string>

#include <rapidjson/fwd.h>

#include "editors/brimstudio/ActionNode.h"
#include "foundation/Ref.h"
#include "foundation/Vector.h"

namespace brim {

class CallFunc;
class Scheduler;
class StudioBinaryNode;
class StudioBinaryReader;

namespace brimstudio {

/**
 * One named action of a UI layout: the action nodes of its widgets, played
 * together from time 0 with a common time unit. A per-frame check sees when
 * all of them finished, then runs the callback and loops or ends.
 */
class ActionObject : public Ref {
public:
    ActionObject();
    ~ActionObject() override;

    void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }
    void setLoop(bool loop) { _loop = loop; }
    bool getLoop() const { return _loop; }
    void setCurrentTime(float seconds) { _currentTime = seconds; }
    float getCurrentTime() const { return _currentTime; }
    /** The largest frame span of the nodes in seconds. */
    float getTotalTime() const { return _totalTime; }
    float getUnitTime() const { return _unitTime; }
    /** Gives the time to every node, which rebuilds its actions. */
    void setUnitTime(float seconds);
    /** True from play until stop or the end of a cycle that does not loop; also while paused. */
    bool isPlaying() const { return _playing; }
    bool isPaused() const { return _pause; }

    void addActionNode(ActionNode* node);
    void removeActionNode(ActionNode* node);

    /** Poses every widget at time 0 and runs the actions; a running play restarts. */
    void play();
    /** As play, and holds the callback run at the end of every cycle. */
    void play(CallFunc* callback);
    /** Stops the actions where they are; ends a pause. */
    void stop();
    /** Freezes the widgets where they are until the next play or stop. */
    void pause();
    /** Poses every widget at the time in seconds. */
    void updateToFrameByTime(float seconds);
    /** The per-frame completion check. */
    void simulationActionUpdate(float delta);

    void loadFromJson(const rapidjson::Value& object, Ref* root);
    void loadFromBinary(const StudioBinaryReader& reader, const StudioBinaryNode* node, Ref* root);

private:
    /** Poses every widget at time 0 and runs the node actions. */
    void startNodes();
    void stopNodes();
    void unscheduleCheck();
    /**
     * Appends a node read by the caller and widens the total time by its
     * span, kept wide: the frame indices of a file can lie further apart
     * than an int holds.
     */
    void takeReadNode(ActionNode* node, int64_t* largestSpan);

    Vector<ActionNode*> _actionNodeList;
    std::string _name;
    bool _loop = false;
    bool _pause = false;
    bool _playing = false;
    float _unitTime = 0.1f;
    float _currentTime = 0.0f;
    Scheduler* _scheduler = nullptr;  // retained
    CallFunc* _callback = nullptr;    // retained
    float _totalTime = 0.0f;
    /** Counts plays, pauses and stops, so the completion check sees one made by its callback. */
    unsigned int _controlCount = 0;
};

}  // namespace brimstudio
}  // namespace brim
