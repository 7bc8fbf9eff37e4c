#pragma once

#include "director/EventKeyboard.h"
#include "ui/Widget.h"

namespace brim {

class EventListenerKeyboard;

namespace ui {

/**
 * Turns released directional-pad keys into focus moves: each key asks the
 * widget the last search ended on for its next widget in that direction.
 * There is at most one, owned by Widget while navigation is on.
 */
class Widget::FocusNavigationController {
public:
    FocusNavigationController() = default;
    /** Removes the keyboard listener. */
    ~FocusNavigationController();

    /** Registers (true) or removes (false) the keyboard listener. */
    void enableFocusNavigation(bool enable);
    bool isFocusNavigationEnabled() const { return _enableFocusNavigation; }

    /** Where the next directional search starts; not retained. */
    void setFirstFocusedWidget(Widget* widget) { _firstFocusedWidget = widget; }
    Widget* getFirstFocusedWidget() const { return _firstFocusedWidget; }

private:
    void onKeypadKeyPressed(EventKeyboard::KeyCode keyCode, Event* event);
    void addKeyboardEventListener();
    void removeKeyboardEventListener();

    static constexpr int kKeyboardEventPriority = 1;

    EventListenerKeyboard* _keyboardListener = nullptr;  // retained while registered
    Widget* _firstFocusedWidget = nullptr;
    bool _enableFocusNavigation = false;

    FocusNavigationController(const FocusNavigationController&) = delete;
    FocusNavigationController& operator=(const FocusNavigationController&) = delete;
};

}  // namespace ui
}  // namespace brim
