/*
 * Declares a listener that carries one focus callback. checkAvailable() reports false while
 * onFocusChanged is empty, so the callback has to be set before the listener counts as usable.
 */
#pragma once

#include "director/EventListener.h"

#include <functional>

namespace brim {

namespace ui {
class Widget;
}

class EventListenerFocus : public EventListener {
public:
    static constexpr const char* LISTENER_ID = "__cc_focus_event";

    static EventListenerFocus* create();

    bool checkAvailable() override { return static_cast<bool>(onFocusChanged); }
    // The result is typed as this class, so a caller can reach onFocusChanged on the clone without
    // a cast.
    EventListenerFocus* clone() override;

    // (widget losing the focus, widget getting it)
    std::function<void(ui::Widget*, ui::Widget*)> onFocusChanged;

protected:
    friend class EventListener;
    EventListenerFocus() = default;
    bool init();
};

}  // namespace brim
