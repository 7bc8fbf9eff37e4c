#pragma once

#include "director/Event.h"

namespace brim {

// A key going down or up. Key codes are the engine's own numbering; the view
// maps the window system's keys onto them.
class EventKeyboard : public Event {
public:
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
        KEY_F12 = 55,
        KEY_SPACE = 56,
        KEY_APOSTROPHE = 64,
        KEY_COMMA = 69,
        KEY_MINUS = 70,
        KEY_PERIOD = 71,
        KEY_SLASH = 72,
        KEY_0 = 73,
        KEY_9 = 82,
        KEY_SEMICOLON = 84,
        KEY_EQUAL = 86,
        KEY_LEFT_BRACKET = 116,
        KEY_BACK_SLASH = 117,
        KEY_RIGHT_BRACKET = 118,
        KEY_GRAVE = 120,
        KEY_A = 121,
        KEY_Z = 146,
    };

    EventKeyboard(KeyCode keyCode, bool isPressed)
        : Event(Type::KEYBOARD), _keyCode(keyCode), _isPressed(isPressed)
    {
    }

    KeyCode getKeyCode() const { return _keyCode; }
    bool isPressed() const { return _isPressed; }

private:
    KeyCode _keyCode;
    bool _isPressed;
};

}  // namespace brim
