#pragma once

#include <vector>

#include "2d/Component.h"

namespace brim::brimstudio {

class ActionNode;

/**
 * Tells the action nodes that animate a widget when the widget dies, so
 * that none of them keeps driving freed memory: they hold their widget
 * unretained, as a layout's parts do not own each other. It rides on the
 * widget as a component, which the widget releases as it is destroyed.
 */
class ActionTargetWatch : public Component {
public:
    /** The component name; one watch serves every action node of the widget. */
    static constexpr const char* kName = "__ActionTargetWatch";

    /**
     * Adds the action node to the target's watch, attaching one first when
     * needed. False when the target cannot be watched (its component name is
     * taken by another kind): the action node must not bind it then.
     */
    static bool watch(Node* target, ActionNode* actionNode);
    /** Forgets the action node; nothing when the target has no watch. */
    static void unwatch(Node* target, ActionNode* actionNode);

    ~ActionTargetWatch() override;

private:
    ActionTargetWatch() = default;

    std::vector<ActionNode*> _actionNodes;  // not retained: each unwatches before it dies
};

}  // namespace brim::brimstudio
