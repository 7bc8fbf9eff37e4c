#pragma once

#include <vector>

#include "foundation/Ref.h"
#include "foundation/Types.h"
#include "foundation/math/Vec2.h"

namespace brim {

class ActionInterval;

namespace brimstudio {

/** The kind of a UI key frame, and the index of its list in an ActionNode. */
enum class ActionFrameType { kMove = 0, kScale = 1, kRotation = 2, kTint = 3, kFade = 4 };

constexpr int kActionFrameTypeCount = 5;

/**
 * One key frame of a UI action: a widget property value at an editor frame
 * index, with the easing of the transition into it. The kinds below turn a
 * frame into the engine action that reaches its value.
 */
class ActionFrame : public Ref {
public:
    /** Easing type -1: a Bezier curve from the first four easing parameters. */
    static constexpr int kBezierEasing = -1;

    ActionFrame() = default;
    ~ActionFrame() override = default;

    /**
     * The action that reaches this frame's value from the source frame's
     * (autoreleased); only rotation needs the source, the others start from
     * wherever the widget is.
     */
    virtual ActionInterval* getAction(float duration, ActionFrame* sourceFrame);
    /** Null with a log line here: each kind makes its own action. */
    virtual ActionInterval* getAction(float duration);
    /** Keeps a copy of the list. */
    virtual void setEasingParameter(const std::vector<float>& parameters);
    /**
     * The action wrapped in the ease of the easing type (null in, null out).
     * A Bezier easing without four parameters leaves the action plain.
     */
    virtual ActionInterval* wrapWithEasing(ActionInterval* action);

    int getFrameType() const { return _frameType; }
    void setFrameType(int frameType) { _frameType = frameType; }
    int getFrameIndex() const { return _frameIndex; }
    void setFrameIndex(int index) { _frameIndex = index; }
    /** Kept for callers; nothing reads it. */
    float getFrameTime() const { return _frameTime; }
    void setFrameTime(float seconds) { _frameTime = seconds; }
    int getEasingType() const { return _easingType; }
    void setEasingType(int easingType) { _easingType = easingType; }
    const std::vector<float>& getEasingParameter() const { return _easingParameter; }

protected:
    explicit ActionFrame(ActionFrameType type) : _frameType(int(type)) {}

    int _frameType = 0;
    int _frameIndex = 0;
    float _frameTime = 0.0f;
    int _easingType = 0;
    std::vector<float> _easingParameter;
};

class ActionMoveFrame : public ActionFrame {
public:
    ActionMoveFrame() : ActionFrame(ActionFrameType::kMove) {}

    using ActionFrame::getAction;
    /** A MoveTo the position. */
    ActionInterval* getAction(float duration) override;

    const Vec2& getPosition() const { return _position; }
    void setPosition(const Vec2& position) { _position = position; }

private:
    Vec2 _position;
};

class ActionScaleFrame : public ActionFrame {
public:
    ActionScaleFrame() : ActionFrame(ActionFrameType::kScale) {}

    using ActionFrame::getAction;
    /** A ScaleTo both factors. */
    ActionInterval* getAction(float duration) override;

    float getScaleX() const { return _scaleX; }
    void setScaleX(float scaleX) { _scaleX = scaleX; }
    float getScaleY() const { return _scaleY; }
    void setScaleY(float scaleY) { _scaleY = scaleY; }

private:
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
};

class ActionRotationFrame : public ActionFrame {
public:
    ActionRotationFrame() : ActionFrame(ActionFrameType::kRotation) {}

    /** With a rotation frame as source, a RotateBy the difference; else a RotateTo. */
    ActionInterval* getAction(float duration, ActionFrame* sourceFrame) override;
    /** A RotateTo the rotation. */
    ActionInterval* getAction(float duration) override;

    /** Degrees. */
    float getRotation() const { return _rotation; }
    void setRotation(float degrees) { _rotation = degrees; }

private:
    float _rotation = 0.0f;
};

class ActionTintFrame : public ActionFrame {
public:
    ActionTintFrame() : ActionFrame(ActionFrameType::kTint) {}

    using ActionFrame::getAction;
    /** A TintTo the colour. */
    ActionInterval* getAction(float duration) override;

    const Color3B& getColor() const { return _color; }
    void setColor(const Color3B& color) { _color = color; }

private:
    Color3B _color = Color3B::WHITE;
};

class ActionFadeFrame : public ActionFrame {
public:
    ActionFadeFrame() : ActionFrame(ActionFrameType::kFade) {}

    using ActionFrame::getAction;
    /** A FadeTo the opacity's low 8 bits, as the editor's files expect (300 fades to 44). */
    ActionInterval* getAction(float duration) override;

    /** Truncated toward zero. */
    int getOpacity() const;
    void setOpacity(int opacity) { _opacity = float(opacity); }

private:
    float _opacity = 255.0f;
};

}  // namespace brimstudio
}  // namespace brim
