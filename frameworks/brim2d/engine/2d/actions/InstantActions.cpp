/*
 * Applies one-shot changes to a node: visibility, removal from the parent, sprite flips and
 * position. The change happens in update, which ignores its progress argument and works on the
 * target set when the action was started. The create functions build an action, store its
 * parameter where it has one, and hand it to autoreleasedIfInitialised; clone and reverse go back
 * through create, so a copy takes over parameters but no target.
 */
#include "2d/actions/InstantActions.h"

#include "2d/Node.h"
#include "2d/Sprite.h"
#include "2d/actions/ActionSupport.h"

namespace brim {

// --- Show, Hide, ToggleVisibility -------------------------------------------

Show* Show::create() { return autoreleasedIfInitialised(new Show(), true); }

Show* Show::clone() const { return create(); }

// Hide is a sibling of Show, not a subclass, so the return type has to be their common base.
ActionInstant* Show::reverse() const { return Hide::create(); }

void Show::update(float) { _target->setVisible(true); }

Hide* Hide::create() { return autoreleasedIfInitialised(new Hide(), true); }

Hide* Hide::clone() const { return create(); }

ActionInstant* Hide::reverse() const { return Show::create(); }

void Hide::update(float) { _target->setVisible(false); }

ToggleVisibility* ToggleVisibility::create() { return autoreleasedIfInitialised(new ToggleVisibility(), true); }

ToggleVisibility* ToggleVisibility::clone() const { return create(); }

// A second toggle undoes the first, so the reverse is simply another toggle.
ToggleVisibility* ToggleVisibility::reverse() const { return create(); }

void ToggleVisibility::update(float) { _target->setVisible(!_target->isVisible()); }

// --- RemoveSelf -------------------------------------------------------------

RemoveSelf* RemoveSelf::create(bool doCleanup) {
    auto* action = new RemoveSelf();
    return autoreleasedIfInitialised(action, action->init(doCleanup));
}

bool RemoveSelf::init(bool doCleanup) {
    _doCleanup = doCleanup;
    return true;
}

RemoveSelf* RemoveSelf::clone() const { return create(_doCleanup); }

// Removal is not undone: the reverse removes again, with the same cleanup choice.
RemoveSelf* RemoveSelf::reverse() const { return create(_doCleanup); }

// Keep this call last: with cleanup it stops the node's actions, the sequence running this one
// included.
void RemoveSelf::update(float) { _target->removeFromParent(_doCleanup); }

// --- FlipX, FlipY -------------------------------------------------------------

FlipX* FlipX::create(bool x) {
    auto* action = new FlipX();
    return autoreleasedIfInitialised(action, action->initWithFlipX(x));
}

bool FlipX::initWithFlipX(bool x) {
    _flipped = x;
    return true;
}

FlipX* FlipX::clone() const { return create(_flipped); }

// Negates the stored flag and does not restore an earlier state: a sprite already flipped before
// FlipX(true) ends up unflipped after the reverse.
FlipX* FlipX::reverse() const { return create(!_flipped); }

void FlipX::update(float) {
    if (auto* sprite = dynamic_cast<Sprite*>(_target)) sprite->setFlippedX(_flipped);
}

FlipY* FlipY::create(bool y) {
    auto* action = new FlipY();
    return autoreleasedIfInitialised(action, action->initWithFlipY(y));
}

bool FlipY::initWithFlipY(bool y) {
    _flipped = y;
    return true;
}

FlipY* FlipY::clone() const { return create(_flipped); }

FlipY* FlipY::reverse() const { return create(!_flipped); }

void FlipY::update(float) {
    if (auto* sprite = dynamic_cast<Sprite*>(_target)) sprite->setFlippedY(_flipped);
}

// --- Place --------------------------------------------------------------------

Place* Place::create(const Vec2& position) {
    auto* action = new Place();
    return autoreleasedIfInitialised(action, action->initWithPosition(position));
}

bool Place::initWithPosition(const Vec2& position) {
    _position = position;
    return true;
}

Place* Place::clone() const { return create(_position); }

// The position before the move is not recorded, so the reverse places the node at the same point
// again.
Place* Place::reverse() const { return clone(); }

void Place::update(float) { _target->setPosition(_position); }

}  // namespace brim
