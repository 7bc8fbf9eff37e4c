#pragma once

#include "foundation/math/Vec2.h"

#include <cstddef>
#include <cstdint>

namespace brim {

// Where the window's input goes, as plain data: the window turns what its
// system reports into view points, key codes and text, and the sink turns
// that into the engine's touches, events and text-field edits. Those live
// above the window, in the director, which implements this and installs it
// for the whole process; the window never names them.
class InputSink {
public:
    enum class TouchPhase : int {
        kBegan,
        kMoved,
        kEnded,
        kCancelled,
    };

    // Parallel arrays of `count` platform ids and their points in the view's
    // design units, origin at the top left.
    virtual void touches(TouchPhase phase, int count, const intptr_t ids[], const Vec2 points[]) = 0;

    // The cursor is a scene point in each; `button` is the window system's
    // button number.
    virtual void mouseButton(int button, bool pressed, const Vec2& cursor) = 0;
    // `heldButton` is the button held while moving, or -1.
    virtual void mouseMove(int heldButton, const Vec2& cursor) = 0;
    // The wheel's steps as events give them: a step away from the player is
    // -1 in y.
    virtual void mouseScroll(float scrollX, float scrollY, const Vec2& cursor) = 0;

    // An engine key code (0 for a key without one) going down or up.
    virtual void key(int keyCode, bool pressed) = 0;

    // UTF-8 text for the text field that has the keyboard, and the key that
    // deletes before its cursor.
    virtual void insertText(const char* text, std::size_t length) = 0;
    virtual void deleteBackward() = 0;

    // The sink every view reports to; with none, input goes nowhere.
    static void install(InputSink* sink);
    static InputSink* installed();

protected:
    ~InputSink() = default;
};

}  // namespace brim
