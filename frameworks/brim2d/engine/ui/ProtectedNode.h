#pragma once

#include "2d/Node.h"
#include "foundation/Vector.h"

namespace brim {

/**
 * A node with a second child list, the protected children: a widget keeps
 * its own renderers (images, labels, inner containers) there, so that the
 * ordinary list holds only what users add, enumerate and clone.
 *
 * Protected children take part in everything a child does (entering and
 * leaving the running scene, cleanup, the physics world, the colour and
 * opacity cascade, drawing in z-order) but no ordinary child query
 * (getChildren, getChildByTag, getChildByName, getChildrenCount) sees them.
 *
 * Drawing order: ordinary children with z < 0, protected children with
 * z < 0, the node itself, protected children with z >= 0, ordinary
 * children with z >= 0.
 */
class ProtectedNode : public Node {
public:
    /** A new autoreleased node, or null when init fails. */
    static ProtectedNode* create();

    ~ProtectedNode() override;

    /**
     * Sets the child's z-order and tag, makes this node its parent and, when
     * this node is running, enters the child at once. A null child, a child
     * that has a parent, and this node or one of its ancestors are refused.
     */
    virtual void addProtectedChild(Node* child, int localZOrder, int tag);
    /** Keeps the child's tag. */
    virtual void addProtectedChild(Node* child, int localZOrder);
    /** Keeps the child's local z-order and tag. */
    virtual void addProtectedChild(Node* child);
    /** The first protected child in list order with the tag, or null. */
    virtual Node* getProtectedChildByTag(int tag);
    /**
     * Exits the child when this node is running; `cleanup` also stops its
     * actions and timers. A node that is not a protected child is left alone.
     */
    virtual void removeProtectedChild(Node* child, bool cleanup = true);
    virtual void removeProtectedChildByTag(int tag, bool cleanup = true);
    /** With cleanup. */
    virtual void removeAllProtectedChildren();
    virtual void removeAllProtectedChildrenWithCleanup(bool cleanup);
    /** Stamps a new order of arrival: the child goes after its equal-z siblings. */
    virtual void reorderProtectedChild(Node* child, int localZOrder);
    /** Sorts the protected children by z-order, then order of arrival, when dirty. */
    virtual void sortAllProtectedChildren();

    const Vector<Node*>& getProtectedChildren() const { return _protectedChildren; }

    using Node::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void walkInDrawOrder(const std::function<void(Node*)>& child,
                         const std::function<void()>& self) override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onExitTransitionDidStart() override;
    void cleanup() override;

    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    /** Shows every child of both lists in its own colour again. */
    void disableCascadeColor() override;
    // Turning the opacity cascade off resets only the ordinary children (the
    // Node part): the protected ones keep the opacity they were last given.

protected:
    ProtectedNode() = default;

    Vector<Node*> _protectedChildren;
    bool _reorderProtectedChildDirty = false;

private:
    /** Exit notifications, the physics world, cleanup; the caller erases the child. */
    void detachProtectedChild(Node* child, bool cleanup);
    /** Calls `operation` on every protected child, re-reading the count each turn. */
    template <typename Operation>
    void forEachProtectedChild(Operation operation);
};

}  // namespace brim
