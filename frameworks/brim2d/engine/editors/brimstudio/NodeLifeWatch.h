#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "2d/Component.h"

namespace brim::brimstudio {

/**
 * Tells the editor objects that hold a node unretained when the node dies,
 * so that none of them keeps using freed memory: a layout's action nodes
 * their widget, the scene reader its last root, the trigger manager the
 * armatures it watches. It rides on the node as a component, which the node
 * releases as it is destroyed.
 */
class NodeLifeWatch : public Component {
public:
    /** The component name; one watch serves every observer of the node. */
    static constexpr const char* kName = "__NodeLifeWatch";

    using OnDestroyed = std::function<void()>;

    /**
     * Calls onDestroyed once when the node dies, unless the observer
     * unwatches first; a second watch by the same observer replaces its
     * call. False when the node cannot be watched (its component name is
     * taken by another kind): the observer must not keep the node then.
     */
    static bool watch(Node* node, const void* observer, OnDestroyed onDestroyed);
    /** Forgets the observer; nothing when the node has no watch. */
    static void unwatch(Node* node, const void* observer);

    ~NodeLifeWatch() override;

private:
    NodeLifeWatch() = default;

    std::vector<std::pair<const void*, OnDestroyed>> _observers;
};

}  // namespace brim::brimstudio
