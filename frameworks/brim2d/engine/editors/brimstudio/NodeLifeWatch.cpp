/*
 * Keeps one watch component per node holding pairs of observer and callback, and runs the
 * callbacks from the component's destructor.
 */
#include "editors/brimstudio/NodeLifeWatch.h"

#include <algorithm>

#include "2d/Node.h"

namespace brim::brimstudio {

namespace {

template <class Observers>
auto entryOf(Observers& observers, const void* observer)
{
    return std::find_if(observers.begin(), observers.end(),
                        [observer](const auto& entry) { return entry.first == observer; });
}

}  // namespace

bool NodeLifeWatch::watch(Node* node, const void* observer, OnDestroyed onDestroyed)
{
    auto* watch = dynamic_cast<NodeLifeWatch*>(node->getComponent(kName));
    if (!watch) {
        watch = new NodeLifeWatch();
        watch->setName(kName);
        const bool added = node->addComponent(watch);
        // Gives up the reference that came with new, leaving the node's own; a watch the node
        // refused dies here, so it must not be touched after a failed add.
        watch->release();
        if (!added) return false;
    }
    const auto found = entryOf(watch->_observers, observer);
    if (found != watch->_observers.end()) {
        // Replacing the call in place keeps one entry per observer, so a single unwatch is enough
        // to forget it.
        found->second = std::move(onDestroyed);
    } else {
        watch->_observers.emplace_back(observer, std::move(onDestroyed));
    }
    return true;
}

void NodeLifeWatch::unwatch(Node* node, const void* observer)
{
    auto* watch = dynamic_cast<NodeLifeWatch*>(node->getComponent(kName));
    if (!watch) return;
    const auto found = entryOf(watch->_observers, observer);
    if (found != watch->_observers.end()) watch->_observers.erase(found);
}

NodeLifeWatch::~NodeLifeWatch()
{
    // Swapped out first: an observer told of the death calls no unwatch back into this list.
    std::vector<std::pair<const void*, OnDestroyed>> observers;
    observers.swap(_observers);
    // The callbacks run while the component is being destroyed, in the order the observers were
    // added.
    for (auto& entry : observers) entry.second();
}

}  // namespace brim::brimstudio
