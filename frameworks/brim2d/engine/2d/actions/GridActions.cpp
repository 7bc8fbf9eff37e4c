/*
 * Runs grid effects on a NodeGrid and supplies the actions that shape or end them. On start, a
 * GridAction either builds on the node's active grid, if that is marked for reuse and fits, or
 * installs a new one from getGrid; each update then looks the grid up again and lets the subclass
 * deform it through the vertex or tile accessors. The amplitude wrappers drive an inner action and
 * set its amplitude rate before each of its updates. StopGrid and ReuseGrid do their work on start
 * and touch only an active grid, so a reuse has to be requested before the grid is stopped.
 */
#include "2d/actions/GridActions.h"

#include <cmath>

#include "2d/Grid3D.h"
#include "2d/NodeGrid.h"
#include "2d/actions/ActionSupport.h"
#include "2d/actions/CompositeActions.h"
#include "foundation/Log.h"

namespace brim {

// --- GridAction -----------------------------------------------------------

bool GridAction::initWithDuration(float duration, const Size& gridSize) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _gridSize = gridSize;
    return true;
}

// Wraps a clone, so this action stays free to run on its own.
ActionInterval* GridAction::reverse() const { return ReverseTime::create(clone()); }

void GridAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _gridNodeTarget = dynamic_cast<NodeGrid*>(target);
    // On any other kind of node the action still runs its time, but update finds no grid and
    // deforms nothing.
    if (!_gridNodeTarget) return;

    GridBase* targetGrid = _gridNodeTarget->getGrid();
    // currentGrid needs _gridNodeTarget from above and is null for a grid of another kind or size,
    // so an 8 x 6 effect does not build on a 4 x 4 mesh.
    if (targetGrid && targetGrid->getReuseGrid() > 0 && currentGrid() && targetGrid->isActive()) {
        targetGrid->reuse();  // build on what the previous effect left
        return;
    }
    // A grid kept for reuse that this action cannot address is replaced too:
    // deforming it would write outside its mesh or the wrong kind of mesh.
    GridBase* fresh = getGrid();
    if (!fresh) return;  // the grid logged the size it refused
    // The old grid is switched off while the node still holds it, before setGrid replaces it.
    if (targetGrid && targetGrid->isActive()) targetGrid->setActive(false);
    _gridNodeTarget->setGrid(fresh);
    fresh->setActive(true);
}

void GridAction::update(float time) {
    // Each vertex or tile access would otherwise look the grid up again.
    _deformedGrid = currentGrid();
    if (_deformedGrid) deform(time);
    // Cleared because the node may be given another grid before the next frame.
    _deformedGrid = nullptr;
}

GridBase* GridAction::currentGrid() const {
    GridBase* grid = _gridNodeTarget ? _gridNodeTarget->getGrid() : nullptr;
    // Checked each frame, as another action may have replaced the grid since the start. The kind
    // must match for the static casts in meshGrid and tiledGrid, and the size for the vertex or
    // tile indices.
    if (!grid || !isOwnKind(grid) || grid->getGridSize() != _gridSize) return nullptr;
    return grid;
}

// --- Grid3DAction ---------------------------------------------------------

GridBase* Grid3DAction::getGrid() { return Grid3D::create(_gridSize); }

bool Grid3DAction::isOwnKind(const GridBase* grid) const { return dynamic_cast<const Grid3D*>(grid) != nullptr; }

// The cast is unchecked and relies on the grid having passed isOwnKind.
Grid3D* Grid3DAction::meshGrid() const { return static_cast<Grid3D*>(addressedGrid()); }

Vec3 Grid3DAction::getVertex(const Vec2& position) const {
    Grid3D* grid = meshGrid();
    return grid ? grid->getVertex(position) : Vec3();
}

Vec3 Grid3DAction::getOriginalVertex(const Vec2& position) const {
    Grid3D* grid = meshGrid();
    // Without a matching grid, reads give a default vertex and setVertex does nothing, so callers
    // need no check.
    return grid ? grid->getOriginalVertex(position) : Vec3();
}

void Grid3DAction::setVertex(const Vec2& position, const Vec3& vertex) {
    if (Grid3D* grid = meshGrid()) grid->setVertex(position, vertex);
}

// --- TiledGrid3DAction ----------------------------------------------------

GridBase* TiledGrid3DAction::getGrid() { return TiledGrid3D::create(_gridSize); }

bool TiledGrid3DAction::isOwnKind(const GridBase* grid) const {
    return dynamic_cast<const TiledGrid3D*>(grid) != nullptr;
}

TiledGrid3D* TiledGrid3DAction::tiledGrid() const { return static_cast<TiledGrid3D*>(addressedGrid()); }

Quad3 TiledGrid3DAction::getTile(const Vec2& position) const {
    TiledGrid3D* grid = tiledGrid();
    return grid ? grid->getTile(position) : Quad3();
}

Quad3 TiledGrid3DAction::getOriginalTile(const Vec2& position) const {
    TiledGrid3D* grid = tiledGrid();
    return grid ? grid->getOriginalTile(position) : Quad3();
}

void TiledGrid3DAction::setTile(const Vec2& position, const Quad3& coords) {
    if (TiledGrid3D* grid = tiledGrid()) grid->setTile(position, coords);
}

// --- The amplitude wrappers -----------------------------------------------

template <class Kind>
Kind* AmplitudeWrapper::wrap(Action* action, float duration) {
    auto* wrapper = new Kind();
    return autoreleasedIfInitialised(wrapper, wrapper->initWithAction(action, duration));
}

bool AmplitudeWrapper::initWithAction(Action* action, float duration) {
    if (refuseNull(action, "AmplitudeWrapper", "action")) return false;
    auto* interval = dynamic_cast<ActionInterval*>(action);
    if (!interval) {
        log("AmplitudeWrapper: the action to wrap is not an interval action");
        return false;
    }
    if (!ActionInterval::initWithDuration(duration)) return false;
    _rate = 1.0f;
    assignRetained(_innerAction, interval);
    // A second view of the inner action, not retained itself; it lives as long as _innerAction. It
    // is null for an action without an amplitude, which then simply runs.
    _effect = dynamic_cast<AmplitudeEffect*>(interval);
    return true;
}

AmplitudeWrapper::~AmplitudeWrapper() {
    if (_innerAction) _innerAction->release();
}

void AmplitudeWrapper::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // initWithAction refuses a null action, so an initialised wrapper has an inner action here.
    _innerAction->startWithTarget(target);
}

void AmplitudeWrapper::update(float time) {
    if (_effect) {
        // Must come before the inner update, which is to use the new rate in the same frame. A
        // _rate of 1 leaves the curve as it is; with 2, a curve value of 0.5 gives 0.25.
        _effect->setAmplitudeRate(static_cast<float>(std::pow(double(curveAt(time)), double(_rate))));
    }
    _innerAction->update(time);
}

AccelAmplitude* AccelAmplitude::create(Action* action, float duration) {
    return wrap<AccelAmplitude>(action, duration);
}

AccelAmplitude* AccelAmplitude::clone() const { return create(_innerAction->clone(), _duration); }

// Only the inner action is reversed; the wrapper keeps its kind and so its curve.
AccelAmplitude* AccelAmplitude::reverse() const { return create(_innerAction->reverse(), _duration); }

DeccelAmplitude* DeccelAmplitude::create(Action* action, float duration) {
    return wrap<DeccelAmplitude>(action, duration);
}

DeccelAmplitude* DeccelAmplitude::clone() const { return create(_innerAction->clone(), _duration); }

DeccelAmplitude* DeccelAmplitude::reverse() const { return create(_innerAction->reverse(), _duration); }

AccelDeccelAmplitude* AccelDeccelAmplitude::create(Action* action, float duration) {
    return wrap<AccelDeccelAmplitude>(action, duration);
}

AccelDeccelAmplitude* AccelDeccelAmplitude::clone() const { return create(_innerAction->clone(), _duration); }

AccelDeccelAmplitude* AccelDeccelAmplitude::reverse() const { return create(_innerAction->reverse(), _duration); }

float AccelDeccelAmplitude::curveAt(float time) const {
    // Rises to 1 at the middle and falls again: time 0.25 and time 0.75 both give 0.5. Being
    // symmetric, the curve also suits the reversed action.
    const float f = time * 2.0f;
    return f > 1.0f ? 1.0f - (f - 1.0f) : f;
}

// --- StopGrid and ReuseGrid -----------------------------------------------

namespace {

// The node's grid when the target is a grid node with an active grid.
GridBase* activeGridOf(NodeGrid* node) {
    GridBase* grid = node ? node->getGrid() : nullptr;
    return grid && grid->isActive() ? grid : nullptr;
}

}  // namespace

StopGrid* StopGrid::create() {
    auto* action = new StopGrid();
    action->autorelease();
    return action;
}

StopGrid* StopGrid::clone() const { return create(); }

// Switching a grid off has no opposite here, so the reverse does the same again.
StopGrid* StopGrid::reverse() const { return clone(); }

void StopGrid::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _gridNodeTarget = dynamic_cast<NodeGrid*>(target);
    // The grid is only deactivated and stays attached to the node.
    if (GridBase* grid = activeGridOf(_gridNodeTarget)) grid->setActive(false);
}

ReuseGrid* ReuseGrid::create(int times) {
    auto* action = new ReuseGrid();
    return autoreleasedIfInitialised(action, action->initWithTimes(times));
}

bool ReuseGrid::initWithTimes(int times) {
    _times = times;
    return true;
}

ReuseGrid* ReuseGrid::clone() const { return create(_times); }

ReuseGrid* ReuseGrid::reverse() const { return clone(); }

void ReuseGrid::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _gridNodeTarget = dynamic_cast<NodeGrid*>(target);
    // Adds to the count, so requests pile up: 1 left over and 2 more make 3. Any count above 0
    // lets the next fitting GridAction build on this mesh.
    if (GridBase* grid = activeGridOf(_gridNodeTarget)) grid->setReuseGrid(grid->getReuseGrid() + _times);
}

}  // namespace brim
