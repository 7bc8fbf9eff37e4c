#pragma once

#include "2d/Node.h"
#include "renderer/CustomCommand.h"
#include "renderer/GroupCommand.h"

namespace brim {

class GridBase;

// A container that draws its target and children through its grid: while
// the grid is active, everything they render in a frame is captured into
// the grid's texture and drawn back as the grid's mesh. Without an active
// grid it draws like a plain node, inside a render group of its own. The
// grid effects set the grid; transitions wrap a scene as the target.
class NodeGrid : public Node {
public:
    static NodeGrid* create();

    ~NodeGrid() override;

    GridBase* getGrid() const { return _nodeGrid; }
    /** Retained; null removes the grid. */
    void setGrid(GridBase* grid);
    /**
     * An extra node drawn through the grid before the children; retained,
     * null allowed. The node itself or one of its ancestors is refused.
     */
    void setTarget(Node* target);
    Node* getTarget() const { return _gridTarget; }

    /**
     * Invisible, draws nothing. With an active grid the subtree is visited
     * under the grid's 2D projection, and nodes visited afterwards see the
     * projection they saw before.
     */
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    using Node::visit;

private:
    NodeGrid() = default;

    void onGridBeginDraw();
    void onGridEndDraw();

    Node* _gridTarget = nullptr;
    GridBase* _nodeGrid = nullptr;
    // The grid whose capture the begin command started, held until the end
    // command finishes it, so that the two always pair up.
    GridBase* _capturingGrid = nullptr;
    GroupCommand _groupCommand;
    CustomCommand _gridBeginCommand;
    CustomCommand _gridEndCommand;
};

}  // namespace brim
