#pragma once

#include <array>

#include <rapidjson/fwd.h>

#include "editors/brimstudio/ActionFrame.h"
#include "foundation/Ref.h"
#include "foundation/Vector.h"

namespace brim {

class Action;
class Node;
class Spawn;
class StudioBinaryNode;
class StudioBinaryReader;

namespace brimstudio {

/**
 * The key frames of one widget within a UI action, in one list per frame
 * type, and the engine actions built from them: every list becomes a
 * sequence from its first frame to its last, and the lists run in parallel.
 *
 * The widget is not retained (a layout owns its widgets, not its actions),
 * but it is watched: when it dies the node forgets it and its action, so a
 * node never drives a freed widget.
 */
class ActionNode : public Ref {
public:
    /**
     * Finds the widget carrying an action tag in the tree under a root
     * widget; null when the root is no widget or nothing carries the tag.
     * The widget toolkit installs it; without one no node binds a target.
     */
    using WidgetFinder = Node* (*)(Ref* root, int actionTag);
    static void setWidgetFinder(WidgetFinder finder);

    ActionNode() = default;
    ~ActionNode() override;

    /**
     * Puts the widget in its pose at a time in seconds, each list
     * interpolating between the frames around it. True when the last list
     * that reached a frame at or after the time had one at or before it;
     * false when that time lies before the list's first frame.
     */
    virtual bool applyTime(float seconds);
    /** Runs the built actions on the widget, as a new sequence around the same spawn. */
    virtual void playAction();
    virtual void stopAction();
    virtual void loadFromJson(const rapidjson::Value& object, Ref* root);
    virtual void loadFromBinary(const StudioBinaryReader& reader, const StudioBinaryNode* node, Ref* root);
    /** True when there is no action (none built or played, or the widget died), else whether it is done. */
    virtual bool isDoneOnce();
    /** The widget as a node, or null. */
    virtual Node* getTargetNode();

    /** Seconds per editor frame; rebuilds the actions. */
    void setUnitTime(float seconds);
    float getUnitTime() const { return _unitTime; }
    void setActionTag(int tag) { _actionTag = tag; }
    int getActionTag() const { return _actionTag; }
    /** Not retained; a node is watched so that its death unbinds it. */
    void setObject(Ref* object);
    Ref* getObject() const { return _object; }

    /** The three do nothing for a null frame or one of no known type. */
    void addFrame(ActionFrame* frame);
    /** The index must lie within the list of the frame's type (its end included). */
    void insertFrame(int index, ActionFrame* frame);
    void deleteFrame(ActionFrame* frame);
    void clearAllFrame();

    /** The smallest index of the lists' first frames; 0 without frames. */
    int getFirstFrameIndex() const;
    /** The largest index of the lists' last frames; 0 without frames. */
    int getLastFrameIndex() const;

    /** The frames of one type, in time order as read. */
    const Vector<ActionFrame*>& getFrames(ActionFrameType type) const { return _frameLists[std::size_t(type)]; }

protected:
    virtual Spawn* buildActions();
    virtual void runOnTarget();
    virtual void bindTargetFromRoot(Ref* root);
    virtual void applyFrameAt(float duration, float percent, ActionFrame* source, ActionFrame* destination);

private:
    struct CarriedFrameValues;

    /** Called by the watch as the widget dies. */
    void forgetDestroyedTarget();
    Vector<ActionFrame*>* listFor(const ActionFrame* frame);
    /** The result when the list stopped at a frame, or -1 when the time lies beyond it. */
    int applyListAt(const Vector<ActionFrame*>& frames, float seconds);
    /** Takes over the new frame's reference. */
    void appendFrame(ActionFrame* frame, int index, int easing, const std::vector<float>& parameters);
    void readJsonFrame(const rapidjson::Value& frameObject);
    void readBinaryFrame(const StudioBinaryReader& reader, const StudioBinaryNode& frameNode,
                         CarriedFrameValues* carried);

    float _unitTime = 0.1f;
    int _actionTag = 0;
    Spawn* _actionSpawn = nullptr;  // retained
    Action* _action = nullptr;      // retained
    Ref* _object = nullptr;         // not retained; watched when a node
    std::array<Vector<ActionFrame*>, kActionFrameTypeCount> _frameLists;
};

}  // namespace brimstudio
}  // namespace brim
