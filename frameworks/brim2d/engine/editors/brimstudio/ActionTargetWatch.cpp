/*
 * Keeps, on each widget, a component listing the action nodes bound to it. Binding and unbinding
 * edit that list, and destroying the component makes the nodes still listed drop their target.
 */
#include "editors/brimstudio/ActionTargetWatch.h"

#include <algorithm>

#include "2d/Node.h"
#include "editors/brimstudio/ActionNode.h"

namespace brim::brimstudio {

bool ActionTargetWatch::watch(Node* target, ActionNode* actionNode)
{
    auto* watch = dynamic_cast<ActionTargetWatch*>(target->getComponent(kName));
    if (!watch) {
        watch = new ActionTargetWatch();
        watch->setName(kName);
        const bool added = target->addComponent(watch);
        // Drops the creating reference, which leaves the widget as owner; after a refused add it
        // destroys the new watch, whose list is still empty.
        watch->release();
        if (!added) return false;
    }
    // Listed once, however often it binds, so a dying widget notifies it once.
    if (std::find(watch->_actionNodes.begin(), watch->_actionNodes.end(), actionNode) == watch->_actionNodes.end()) {
        watch->_actionNodes.push_back(actionNode);
    }
    return true;
}

void ActionTargetWatch::unwatch(Node* target, ActionNode* actionNode)
{
    auto* watch = dynamic_cast<ActionTargetWatch*>(target->getComponent(kName));
    if (!watch) return;
    auto& nodes = watch->_actionNodes;
    nodes.erase(std::remove(nodes.begin(), nodes.end(), actionNode), nodes.end());
}

ActionTargetWatch::~ActionTargetWatch()
{
    // Swapped out first: a node that forgets its target calls no unwatch back into this list.
    std::vector<ActionNode*> actionNodes;
    actionNodes.swap(_actionNodes);
    for (ActionNode* actionNode : actionNodes) actionNode->forgetDestroyedTarget();
}

}  // namespace brim::brimstudio
