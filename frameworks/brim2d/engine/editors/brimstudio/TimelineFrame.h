#pragma once

#include <cstdint>
#include <string>

#include "foundation/Ref.h"
#include "foundation/Types.h"
#include "foundation/math/Vec2.h"

namespace brim {

class Node;
class Sprite;

namespace brimstudio::timeline {

class Timeline;

/**
 * One key frame of a timeline: the value of one node property at a frame
 * index. Entering the key frame puts its value on the node; apply() moves
 * the node linearly towards the next key frame's value, by the fraction of
 * the segment the play head has covered.
 *
 * A key frame holds its timeline and node unretained: the timeline owns
 * its frames and keeps their node alive.
 */
class Frame : public Ref {
public:
    ~Frame() override = default;

    virtual void setFrameIndex(unsigned int frameIndex) { _frameIndex = frameIndex; }
    virtual unsigned int getFrameIndex() const { return _frameIndex; }
    virtual void setTimeline(Timeline* timeline) { _timeline = timeline; }
    virtual Timeline* getTimeline() const { return _timeline; }
    virtual void setNode(Node* node) { _node = node; }
    virtual Node* getNode() const { return _node; }
    /** Without tween the key frame is only entered, never interpolated. */
    virtual void setTween(bool tween) { _tween = tween; }
    virtual bool isTween() const { return _tween; }

    /**
     * The play head reached this key frame; `nextFrame` is the one after it,
     * or this frame when it is the last.
     */
    virtual void enterKeyFrame(Frame* nextFrame) = 0;
    /** Moves the node `percent` of the way to the next key frame. */
    virtual void apply(float /*percent*/) {}
    /** A new autoreleased key frame of the same kind and values. */
    virtual Frame* clone() const = 0;

protected:
    Frame() = default;

    /** Hands this key frame to the frame event callback of its timeline's action. */
    virtual void fireEvent();
    /** The frame index and tween flag: what every clone copies. */
    virtual void copyBaseProperties(const Frame* source);
    /** Interpolating applies only to a tweened key frame, past its start, with a node. */
    bool interpolates(float percent) const { return _tween && percent != 0.0f && _node; }

    unsigned int _frameIndex = 0;
    bool _tween = true;
    Timeline* _timeline = nullptr;
    Node* _node = nullptr;
};

class VisibleFrame : public Frame {
public:
    static VisibleFrame* create();

    void enterKeyFrame(Frame* nextFrame) override;
    Frame* clone() const override;

    bool isVisible() const { return _visible; }
    void setVisible(bool visible) { _visible = visible; }

private:
    bool _visible = true;
};

/** A sprite's image: a sprite frame of that name, else an image file. Sprites only. */
class TextureFrame : public Frame {
public:
    static TextureFrame* create();

    /** Also keeps the node as a sprite, when it is one. */
    void setNode(Node* node) override;
    void enterKeyFrame(Frame* nextFrame) override;
    Frame* clone() const override;

    const std::string& getTextureName() const { return _textureName; }
    void setTextureName(const std::string& textureName) { _textureName = textureName; }

private:
    Sprite* _sprite = nullptr;
    std::string _textureName;
};

class RotationFrame : public Frame {
public:
    static RotationFrame* create();

    void enterKeyFrame(Frame* nextFrame) override;
    void apply(float percent) override;
    Frame* clone() const override;

    float getRotation() const { return _rotation; }
    void setRotation(float rotation) { _rotation = rotation; }

private:
    float _rotation = 0.0f;
    float _betweenRotation = 0.0f;
};

class SkewFrame : public Frame {
public:
    static SkewFrame* create();

    void enterKeyFrame(Frame* nextFrame) override;
    void apply(float percent) override;
    Frame* clone() const override;

    float getSkewX() const { return _skewX; }
    void setSkewX(float skewX) { _skewX = skewX; }
    float getSkewY() const { return _skewY; }
    void setSkewY(float skewY) { _skewY = skewY; }

protected:
    /** Puts the two values on the node: plain skew here, rotation skew in the subclass. */
    virtual void putSkew(float skewX, float skewY);
    /** The deltas to the next key frame, when it is a skew frame too. */
    void computeBetween(Frame* nextFrame);
    void copySkew(const SkewFrame* source);

    float _skewX = 0.0f;
    float _skewY = 0.0f;
    float _betweenSkewX = 0.0f;
    float _betweenSkewY = 0.0f;
};

class RotationSkewFrame : public SkewFrame {
public:
    static RotationSkewFrame* create();

    Frame* clone() const override;

protected:
    void putSkew(float skewX, float skewY) override;
};

class PositionFrame : public Frame {
public:
    static PositionFrame* create();

    void enterKeyFrame(Frame* nextFrame) override;
    void apply(float percent) override;
    Frame* clone() const override;

    const Vec2& getPosition() const { return _position; }
    void setPosition(const Vec2& position) { _position = position; }
    float getX() const { return _position.x; }
    void setX(float x) { _position.x = x; }
    float getY() const { return _position.y; }
    void setY(float y) { _position.y = y; }

private:
    Vec2 _position;
    float _betweenX = 0.0f;
    float _betweenY = 0.0f;
};

class ScaleFrame : public Frame {
public:
    static ScaleFrame* create();

    void enterKeyFrame(Frame* nextFrame) override;
    void apply(float percent) override;
    Frame* clone() const override;

    float getScaleX() const { return _scaleX; }
    void setScaleX(float scaleX) { _scaleX = scaleX; }
    float getScaleY() const { return _scaleY; }
    void setScaleY(float scaleY) { _scaleY = scaleY; }
    void setScale(float scale) { _scaleX = _scaleY = scale; }

private:
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _betweenScaleX = 0.0f;
    float _betweenScaleY = 0.0f;
};

class AnchorPointFrame : public Frame {
public:
    static AnchorPointFrame* create();

    void enterKeyFrame(Frame* nextFrame) override;
    Frame* clone() const override;

    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    void setAnchorPoint(const Vec2& anchorPoint) { _anchorPoint = anchorPoint; }

private:
    Vec2 _anchorPoint{0.5f, 0.5f};
};

/** Names an inner animation of the node; the timeline does not play it. */
class InnerActionFrame : public Frame {
public:
    static InnerActionFrame* create();

    void enterKeyFrame(Frame* nextFrame) override;
    Frame* clone() const override;

    int getInnerActionType() const { return _innerActionType; }
    void setInnerActionType(int type) { _innerActionType = type; }
    int getStartFrameIndex() const { return _startFrameIndex; }
    void setStartFrameIndex(int frameIndex) { _startFrameIndex = frameIndex; }

private:
    int _innerActionType = 0;
    int _startFrameIndex = 0;
};

class ColorFrame : public Frame {
public:
    static ColorFrame* create();

    void enterKeyFrame(Frame* nextFrame) override;
    void apply(float percent) override;
    Frame* clone() const override;

    uint8_t getAlpha() const { return _alpha; }
    void setAlpha(uint8_t alpha) { _alpha = alpha; }
    const Color3B& getColor() const { return _color; }
    void setColor(const Color3B& color) { _color = color; }

private:
    uint8_t _alpha = 255;
    Color3B _color{255, 255, 255};
    int _alphaDelta = 0;
    int _redDelta = 0;
    int _greenDelta = 0;
    int _blueDelta = 0;
};

/** Fires its event through the action's frame event callback when entered. */
class EventFrame : public Frame {
public:
    static EventFrame* create();

    void enterKeyFrame(Frame* nextFrame) override;
    Frame* clone() const override;

    const std::string& getEvent() const { return _event; }
    void setEvent(const std::string& event) { _event = event; }

private:
    std::string _event;
};

class ZOrderFrame : public Frame {
public:
    static ZOrderFrame* create();

    void enterKeyFrame(Frame* nextFrame) override;
    Frame* clone() const override;

    int getZOrder() const { return _zOrder; }
    void setZOrder(int zOrder) { _zOrder = zOrder; }

private:
    int _zOrder = 0;
};

}  // namespace brimstudio::timeline
}  // namespace brim
