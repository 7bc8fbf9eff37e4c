#include "2d/NodeGrid.h"

#include "2d/GridBase.h"
#include "director/Director.h"
#include "foundation/Log.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"

namespace brim {

NodeGrid* NodeGrid::create() {
    auto* node = new NodeGrid();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

NodeGrid::~NodeGrid() {
    assignRetained(_nodeGrid, static_cast<GridBase*>(nullptr));
    assignRetained(_gridTarget, static_cast<Node*>(nullptr));
    assignRetained(_capturingGrid, static_cast<GridBase*>(nullptr));
}

void NodeGrid::setGrid(GridBase* grid) { assignRetained(_nodeGrid, grid); }

void NodeGrid::setTarget(Node* target) {
    // Visiting this node or one of its ancestors from here would never end.
    for (const Node* node = this; target && node; node = node->getParent()) {
        if (node == target) {
            log("NodeGrid: setTarget refuses the node itself or one of its ancestors");
            return;
        }
    }
    Director::getInstance()->getRenderer()->assignRetainedUntilRendered(_gridTarget, target);
}

void NodeGrid::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;

    _groupCommand.init(_globalZOrder);
    renderer->addCommand(&_groupCommand);
    renderer->pushGroup(_groupCommand.getRenderQueueID());

    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    Director* director = Director::getInstance();
    director->pushMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW, _modelViewTransform);

    // The subtree is visited under the projection it will be drawn with;
    // the projection matrix itself is saved, so a custom one survives too.
    const bool gridActive = _nodeGrid && _nodeGrid->isActive();
    if (gridActive) {
        director->pushMatrix(MatrixStackType::MATRIX_STACK_PROJECTION);
        _nodeGrid->set2DProjection();
    }

    _gridBeginCommand.init(_globalZOrder);
    _gridBeginCommand.func = [this] { onGridBeginDraw(); };
    renderer->addCommand(&_gridBeginCommand);

    if (_gridTarget) _gridTarget->visit(renderer, _modelViewTransform, flags);
    visitContent(renderer, flags);

    if (gridActive) {
        director->popMatrix(MatrixStackType::MATRIX_STACK_PROJECTION);
        director->setViewport();
        GL::setProjectionMatrixDirty();
    }

    _gridEndCommand.init(_globalZOrder);
    _gridEndCommand.func = [this] { onGridEndDraw(); };
    renderer->addCommand(&_gridEndCommand);

    renderer->popGroup();
    director->popMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
}

void NodeGrid::onGridBeginDraw() {
    // Read when the command runs: a grid switched off since the visit is skipped.
    if (_nodeGrid && _nodeGrid->isActive()) {
        assignRetained(_capturingGrid, _nodeGrid);
        _capturingGrid->beforeDraw();
    }
}

void NodeGrid::onGridEndDraw() {
    // A started capture is always finished, or drawing would stay in the texture.
    if (!_capturingGrid) return;
    GridBase* grid = _capturingGrid;  // takes over the reference
    _capturingGrid = nullptr;
    grid->afterDraw(this);
    grid->release();
}

}  // namespace brim
