/*
 * Implements the kinds of key frame that change a node property or fire an event. Entering one
 * writes its own value to the node and, for the tweening kinds, stores the difference to the next
 * key frame; apply() then writes the value plus that difference scaled by the progress, so entry
 * has to come first. Visibility, texture, anchor point and z order are written at entry without a
 * look at the next key frame. Clones copy settings, not stored differences or the node.
 */
#include "editors/brimstudio/TimelineFrame.h"

#include <algorithm>

#include "2d/Node.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "editors/brimstudio/ActionTimeline.h"
#include "editors/brimstudio/Timeline.h"

namespace brim::brimstudio::timeline {

namespace {

template <class Kind>
Kind* createAutoreleased()
{
    auto* frame = new Kind();
    frame->autorelease();
    return frame;
}

/** A channel interpolated in float, truncated to a byte; in range for percent in [0, 1]. */
uint8_t channelAt(uint8_t from, int delta, float percent)
{
    const float value = float(from) + float(delta) * percent;
    // Clamped before the cast, since a result such as -5 would otherwise wrap to 251 in a byte.
    return uint8_t(int(std::clamp(value, 0.0f, 255.0f)));
}

}  // namespace

void Frame::fireEvent()
{
    if (!_timeline) return;
    ActionTimeline* action = _timeline->getActionTimeline();
    if (!action) return;
    // The callback may remove this frame's timeline or the action itself:
    // both stay alive until the frame in which they were stepped ends.
    for (Ref* held : {static_cast<Ref*>(_timeline), static_cast<Ref*>(action)}) {
        held->retain();
        held->autorelease();
    }
    action->dispatchFrameEvent(this);
}

// Differences are left out because the copy computes its own on entry; the timeline and node are
// for its new owner to set.
void Frame::copyBaseProperties(const Frame* source)
{
    _frameIndex = source->getFrameIndex();
    _tween = source->isTween();
}

VisibleFrame* VisibleFrame::create() { return createAutoreleased<VisibleFrame>(); }

void VisibleFrame::enterKeyFrame(Frame*)
{
    if (_node) _node->setVisible(_visible);
}

Frame* VisibleFrame::clone() const
{
    VisibleFrame* copy = create();
    copy->setVisible(_visible);
    copy->copyBaseProperties(this);
    return copy;
}

TextureFrame* TextureFrame::create() { return createAutoreleased<TextureFrame>(); }

void TextureFrame::setNode(Node* node)
{
    // The cast result is kept so that entry needs no cast. It is null for no node or for one that
    // is not a sprite, and entry then does nothing.
    Frame::setNode(node);
    _sprite = dynamic_cast<Sprite*>(node);
}

void TextureFrame::enterKeyFrame(Frame*)
{
    if (!_sprite) return;
    // A cached sprite frame of this name wins; only when there is none is the name used as a
    // texture.
    if (SpriteFrame* spriteFrame = SpriteFrameCache::getInstance()->getSpriteFrame(_textureName)) {
        _sprite->setSpriteFrame(spriteFrame);
    } else {
        _sprite->setTexture(_textureName);
    }
}

Frame* TextureFrame::clone() const
{
    TextureFrame* copy = create();
    copy->setTextureName(_textureName);
    copy->copyBaseProperties(this);
    return copy;
}

RotationFrame* RotationFrame::create() { return createAutoreleased<RotationFrame>(); }

void RotationFrame::enterKeyFrame(Frame* nextFrame)
{
    if (!_node) return;
    _node->setRotation(_rotation);
    auto* next = dynamic_cast<RotationFrame*>(nextFrame);
    // From 30 to 90 stores 60, and from 350 to 10 stores -340: the plain difference, not the
    // shorter turn. At either end of a timeline the next key frame is this one, so the difference
    // is 0 and the value holds.
    if (_tween && next) _betweenRotation = next->_rotation - _rotation;
}

void RotationFrame::apply(float percent)
{
    // With a rotation of 30 and a difference of 60, 0.25 gives 45. A zero difference leaves the
    // node as entry set it.
    if (interpolates(percent) && _betweenRotation != 0.0f) _node->setRotation(_rotation + _betweenRotation * percent);
}

Frame* RotationFrame::clone() const
{
    RotationFrame* copy = create();
    copy->setRotation(_rotation);
    copy->copyBaseProperties(this);
    return copy;
}

SkewFrame* SkewFrame::create() { return createAutoreleased<SkewFrame>(); }

// Needs a bound node, which enterKeyFrame() tests for first. RotationSkewFrame has its own
// version, which writes the rotation skew instead.
void SkewFrame::putSkew(float skewX, float skewY)
{
    _node->setSkewX(skewX);
    _node->setSkewY(skewY);
}

void SkewFrame::computeBetween(Frame* nextFrame)
{
    auto* next = dynamic_cast<SkewFrame*>(nextFrame);
    if (!_tween || !next) return;
    _betweenSkewX = next->_skewX - _skewX;
    _betweenSkewY = next->_skewY - _skewY;
}

// Shared by both clone() methods, each of which creates its own type first so that the copy keeps
// the right putSkew().
void SkewFrame::copySkew(const SkewFrame* source)
{
    _skewX = source->_skewX;
    _skewY = source->_skewY;
    copyBaseProperties(source);
}

void SkewFrame::enterKeyFrame(Frame* nextFrame)
{
    if (!_node) return;
    putSkew(_skewX, _skewY);
    computeBetween(nextFrame);
}

void SkewFrame::apply(float percent)
{
    // Skips only when both axes are still; one moving axis writes both values. Skews 10 and 0
    // heading for 30 and -20 give 20 and -10 at 0.5.
    if (!interpolates(percent) || (_betweenSkewX == 0.0f && _betweenSkewY == 0.0f)) return;
    putSkew(_skewX + _betweenSkewX * percent, _skewY + _betweenSkewY * percent);
}

Frame* SkewFrame::clone() const
{
    SkewFrame* copy = create();
    copy->copySkew(this);
    return copy;
}

RotationSkewFrame* RotationSkewFrame::create() { return createAutoreleased<RotationSkewFrame>(); }

void RotationSkewFrame::putSkew(float skewX, float skewY)
{
    _node->setRotationSkewX(skewX);
    _node->setRotationSkewY(skewY);
}

Frame* RotationSkewFrame::clone() const
{
    RotationSkewFrame* copy = create();
    copy->copySkew(this);
    return copy;
}

PositionFrame* PositionFrame::create() { return createAutoreleased<PositionFrame>(); }

void PositionFrame::enterKeyFrame(Frame* nextFrame)
{
    if (!_node) return;
    _node->setPosition(_position);
    auto* next = dynamic_cast<PositionFrame*>(nextFrame);
    if (!_tween || !next) return;
    // From (10, 20) to (50, 0) stores 40 and -20, so apply(0.5) puts the node at (30, 10).
    _betweenX = next->_position.x - _position.x;
    _betweenY = next->_position.y - _position.y;
}

void PositionFrame::apply(float percent)
{
    if (!interpolates(percent) || (_betweenX == 0.0f && _betweenY == 0.0f)) return;
    _node->setPosition(Vec2(_position.x + _betweenX * percent, _position.y + _betweenY * percent));
}

Frame* PositionFrame::clone() const
{
    PositionFrame* copy = create();
    copy->setPosition(_position);
    copy->copyBaseProperties(this);
    return copy;
}

ScaleFrame* ScaleFrame::create() { return createAutoreleased<ScaleFrame>(); }

void ScaleFrame::enterKeyFrame(Frame* nextFrame)
{
    if (!_node) return;
    _node->setScaleX(_scaleX);
    _node->setScaleY(_scaleY);
    auto* next = dynamic_cast<ScaleFrame*>(nextFrame);
    if (!_tween || !next) return;
    _betweenScaleX = next->_scaleX - _scaleX;
    _betweenScaleY = next->_scaleY - _scaleY;
}

void ScaleFrame::apply(float percent)
{
    if (!interpolates(percent) || (_betweenScaleX == 0.0f && _betweenScaleY == 0.0f)) return;
    // Computed from the key frame's own scale, not the node's current one, so repeated calls do
    // not add up.
    _node->setScaleX(_scaleX + _betweenScaleX * percent);
    _node->setScaleY(_scaleY + _betweenScaleY * percent);
}

Frame* ScaleFrame::clone() const
{
    ScaleFrame* copy = create();
    copy->setScaleX(_scaleX);
    copy->setScaleY(_scaleY);
    copy->copyBaseProperties(this);
    return copy;
}

AnchorPointFrame* AnchorPointFrame::create() { return createAutoreleased<AnchorPointFrame>(); }

void AnchorPointFrame::enterKeyFrame(Frame*)
{
    if (_node) _node->setAnchorPoint(_anchorPoint);
}

Frame* AnchorPointFrame::clone() const
{
    AnchorPointFrame* copy = create();
    copy->setAnchorPoint(_anchorPoint);
    copy->copyBaseProperties(this);
    return copy;
}

InnerActionFrame* InnerActionFrame::create() { return createAutoreleased<InnerActionFrame>(); }

void InnerActionFrame::enterKeyFrame(Frame*) {}

Frame* InnerActionFrame::clone() const
{
    InnerActionFrame* copy = create();
    copy->setInnerActionType(_innerActionType);
    copy->setStartFrameIndex(_startFrameIndex);
    copy->copyBaseProperties(this);
    return copy;
}

ColorFrame* ColorFrame::create() { return createAutoreleased<ColorFrame>(); }

void ColorFrame::enterKeyFrame(Frame* nextFrame)
{
    if (!_node) return;
    _node->setOpacity(_alpha);
    _node->setColor(_color);
    auto* next = dynamic_cast<ColorFrame*>(nextFrame);
    if (_tween && next) {
        // Kept as signed ints because a channel can fall: alpha 200 heading for 100 stores -100,
        // and apply(0.25) gives 175.
        _alphaDelta = int(next->_alpha) - int(_alpha);
        _redDelta = int(next->_color.r) - int(_color.r);
        _greenDelta = int(next->_color.g) - int(_color.g);
        _blueDelta = int(next->_color.b) - int(_color.b);
    }
    // Switched on at each entry, tween or not, so that the node's children take up its colour and
    // opacity.
    _node->setCascadeColorEnabled(true);
    _node->setCascadeOpacityEnabled(true);
}

void ColorFrame::apply(float percent)
{
    if (!interpolates(percent) || (_alphaDelta == 0 && _redDelta == 0 && _greenDelta == 0 && _blueDelta == 0)) {
        return;
    }
    _node->setOpacity(channelAt(_alpha, _alphaDelta, percent));
    _node->setColor(Color3B(channelAt(_color.r, _redDelta, percent), channelAt(_color.g, _greenDelta, percent),
                            channelAt(_color.b, _blueDelta, percent)));
}

Frame* ColorFrame::clone() const
{
    ColorFrame* copy = create();
    copy->setAlpha(_alpha);
    copy->setColor(_color);
    copy->copyBaseProperties(this);
    return copy;
}

EventFrame* EventFrame::create() { return createAutoreleased<EventFrame>(); }

// Works without a node. The timeline has already made this key frame current, so a callback that
// removes it clears that pointer, and the tween that follows does nothing.
void EventFrame::enterKeyFrame(Frame*) { fireEvent(); }

Frame* EventFrame::clone() const
{
    EventFrame* copy = create();
    copy->setEvent(_event);
    copy->copyBaseProperties(this);
    return copy;
}

ZOrderFrame* ZOrderFrame::create() { return createAutoreleased<ZOrderFrame>(); }

void ZOrderFrame::enterKeyFrame(Frame*)
{
    // The order changes in one step at entry and is not interpolated.
    if (_node) _node->setLocalZOrder(_zOrder);
}

Frame* ZOrderFrame::clone() const
{
    ZOrderFrame* copy = create();
    copy->setZOrder(_zOrder);
    copy->copyBaseProperties(this);
    return copy;
}

}  // namespace brim::brimstudio::timeline
