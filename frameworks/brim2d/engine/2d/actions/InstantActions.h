#pragma once

#include "2d/actions/Action.h"

namespace brim {

// Instant actions that change the target node once, in the frame they run.

/** Makes the target visible. */
class Show : public ActionInstant {
public:
    static Show* create();

    Show* clone() const override;
    /** A Hide. */
    ActionInstant* reverse() const override;
    void update(float time) override;

protected:
    Show() = default;
};

/** Makes the target invisible. */
class Hide : public ActionInstant {
public:
    static Hide* create();

    Hide* clone() const override;
    /** A Show. */
    ActionInstant* reverse() const override;
    void update(float time) override;

protected:
    Hide() = default;
};

/** Flips the target's visibility. */
class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();

    ToggleVisibility* clone() const override;
    ToggleVisibility* reverse() const override;
    void update(float time) override;

protected:
    ToggleVisibility() = default;
};

/**
 * Removes the target from its parent. With cleanup the node's actions stop,
 * the running sequence that holds this action included; without it they
 * stay in place.
 */
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool doCleanup = true);
    bool init(bool doCleanup);

    RemoveSelf* clone() const override;
    RemoveSelf* reverse() const override;
    void update(float time) override;

protected:
    RemoveSelf() = default;

    bool _doCleanup = true;
};

/** Sets a sprite's horizontal flip; a target that is not a sprite is left alone. */
class FlipX : public ActionInstant {
public:
    static FlipX* create(bool x);
    bool initWithFlipX(bool x);

    FlipX* clone() const override;
    /** The opposite flip. */
    FlipX* reverse() const override;
    void update(float time) override;

protected:
    FlipX() = default;

    bool _flipped = false;
};

/** Sets a sprite's vertical flip; a target that is not a sprite is left alone. */
class FlipY : public ActionInstant {
public:
    static FlipY* create(bool y);
    bool initWithFlipY(bool y);

    FlipY* clone() const override;
    /** The opposite flip. */
    FlipY* reverse() const override;
    void update(float time) override;

protected:
    FlipY() = default;

    bool _flipped = false;
};

/** Puts the target at a position. */
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    bool initWithPosition(const Vec2& position);

    Place* clone() const override;
    Place* reverse() const override;
    void update(float time) override;

protected:
    Place() = default;

    Vec2 _position;
};

}  // namespace brim
