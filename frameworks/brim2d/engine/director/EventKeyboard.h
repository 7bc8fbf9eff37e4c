/*
 * Carries one key transition to listeners as an event tagged KEYBOARD: the key's code and whether
 * it went down. Both values are set at construction and have no setters here, so a press and its
 * release are two separate events.
 */
#pragma once

#include "director/Event.h"

namespace brim {

// A key going down or up. Key codes are the engine's own numbering; the view
// maps the window system's keys onto them.
class EventKeyboard : public Event {
public:
    // The values are explicit and have gaps, so a number cannot be taken as an index into the
    // list. Digits, letters and F1 to F12 do form unbroken runs, which allows offsets within a
    // run: KEY_0 + 7 is 80, KEY_7, and KEY_A + 2 is 123, KEY_C. As a scoped enum it needs a cast
    // for such arithmetic.
    enum class KeyCode : int {
        KEY_NONE = 0,
        KEY_PAUSE = 1,
        KEY_SCROLL_LOCK = 2,
        KEY_PRINT = 3,
        KEY_ESCAPE = 6,
        KEY_BACKSPACE = 7,
        KEY_TAB = 8,
        KEY_CAPS_LOCK = 11,
        KEY_SHIFT = 12,
        KEY_CTRL = 13,
        KEY_ALT = 14,
        KEY_MENU = 15,
        KEY_SUPER = 16,
        KEY_INSERT = 17,
        KEY_DELETE = 20,
        KEY_END = 21,
        KEY_LEFT_ARROW = 23,
        KEY_RIGHT_ARROW = 24,
        KEY_UP_ARROW = 25,
        KEY_DOWN_ARROW = 26,
        KEY_NUM_LOCK = 27,
        KEY_KP_PLUS = 28,
        KEY_KP_MINUS = 29,
        KEY_KP_MULTIPLY = 30,
        KEY_KP_DIVIDE = 31,
        KEY_ENTER = 32,
        KEY_HOME = 33,
        KEY_PG_UP = 35,
        KEY_PG_DOWN = 41,
        KEY_F1 = 44,
        KEY_F2 = 45,
        KEY_F3 = 46,
        KEY_F4 = 47,
        KEY_F5 = 48,
        KEY_F6 = 49,
        KEY_F7 = 50,
        KEY_F8 = 51,
        KEY_F9 = 52,
        KEY_F10 = 53,
        KEY_F11 = 54,
        KEY_F12 = 55,
        KEY_SPACE = 56,
        KEY_APOSTROPHE = 64,
        KEY_COMMA = 69,
        KEY_MINUS = 70,
        KEY_PERIOD = 71,
        KEY_SLASH = 72,
        KEY_0 = 73,
        KEY_1 = 74,
        KEY_2 = 75,
        KEY_3 = 76,
        KEY_4 = 77,
        KEY_5 = 78,
        KEY_6 = 79,
        KEY_7 = 80,
        KEY_8 = 81,
        KEY_9 = 82,
        KEY_SEMICOLON = 84,
        KEY_EQUAL = 86,
        KEY_LEFT_BRACKET = 116,
        KEY_BACK_SLASH = 117,
        KEY_RIGHT_BRACKET = 118,
        KEY_GRAVE = 120,
        KEY_A = 121,
        KEY_B = 122,
        KEY_C = 123,
        KEY_D = 124,
        KEY_E = 125,
        KEY_F = 126,
        KEY_G = 127,
        KEY_H = 128,
        KEY_I = 129,
        KEY_J = 130,
        KEY_K = 131,
        KEY_L = 132,
        KEY_M = 133,
        KEY_N = 134,
        KEY_O = 135,
        KEY_P = 136,
        KEY_Q = 137,
        KEY_R = 138,
        KEY_S = 139,
        KEY_T = 140,
        KEY_U = 141,
        KEY_V = 142,
        KEY_W = 143,
        KEY_X = 144,
        KEY_Y = 145,
        KEY_Z = 146,
        // The directional pad of game controllers and TV remotes.
        KEY_DPAD_LEFT = 156,
        // Pad directions differ from the arrow keys: left is 156 here but 23 for KEY_LEFT_ARROW,
        // so code that accepts both must test both.
        KEY_DPAD_RIGHT = 157,
        KEY_DPAD_UP = 158,
        KEY_DPAD_DOWN = 159,
    };

    EventKeyboard(KeyCode keyCode, bool isPressed)
        : Event(Type::KEYBOARD), _keyCode(keyCode), _isPressed(isPressed)
    {
    }

    KeyCode getKeyCode() const { return _keyCode; }
    // False means the key was released, not that the event is empty.
    bool isPressed() const { return _isPressed; }

private:
    KeyCode _keyCode;
    bool _isPressed;
};

}  // namespace brim
