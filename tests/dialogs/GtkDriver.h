#pragma once

// Drives a modal GTK dialog from inside its own loop, as a user would: a
// GLib timeout waits for the dialog to show, looks at it, then sends it
// synthetic key events.

#include <gtk/gtk.h>

#include "platform/linux/dialogs/GtkSession.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace brim {
namespace testing {

// GTK for the tests: settings kept in memory, no accessibility bridge (it
// looks for a session bus the test display lacks). False without a display.
inline bool startGtkForTests() {
    setenv("GSETTINGS_BACKEND", "memory", 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    return platform::ensureGtk();
}

// The first widget below `root` (itself included) that satisfies `test`.
inline GtkWidget* findWidget(GtkWidget* root, const std::function<bool(GtkWidget*)>& test) {
    if (test(root)) return root;
    if (!GTK_IS_CONTAINER(root)) return nullptr;
    GtkWidget* found = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(root));
    for (GList* child = children; child && !found; child = child->next) {
        found = findWidget(GTK_WIDGET(child->data), test);
    }
    g_list_free(children);
    return found;
}

inline GtkWidget* shownDialog() {
    GtkWidget* dialog = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* window = windows; window && !dialog; window = window->next) {
        GtkWidget* widget = GTK_WIDGET(window->data);
        if (GTK_IS_DIALOG(widget) && gtk_widget_get_mapped(widget)) dialog = widget;
    }
    g_list_free(windows);
    return dialog;
}

// A key press and release at the window, delivered by GTK's own event
// dispatch to its focus widget and key bindings.
inline void sendKey(GtkWidget* window, guint keyval, GdkModifierType modifiers = GdkModifierType(0)) {
    GdkWindow* target = gtk_widget_get_window(window);
    GdkDisplay* display = gdk_window_get_display(target);
    GdkDevice* keyboard = gdk_seat_get_keyboard(gdk_display_get_default_seat(display));
    GdkKeymapKey* keys = nullptr;
    gint keyCount = 0;
    gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys, &keyCount);
    for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
        GdkEvent* event = gdk_event_new(type);
        event->key.window = GDK_WINDOW(g_object_ref(target));
        event->key.send_event = TRUE;
        event->key.time = GDK_CURRENT_TIME;
        event->key.keyval = keyval;
        event->key.state = modifiers;
        if (keyCount > 0) {
            event->key.hardware_keycode = guint16(keys[0].keycode);
            event->key.group = guint8(keys[0].group);
        }
        gdk_event_set_device(event, keyboard);
        gtk_main_do_event(event);
        gdk_event_free(event);
    }
    g_free(keys);
}

inline void typeText(GtkWidget* window, const std::string& utf8) {
    for (const gchar* at = utf8.c_str(); *at; at = g_utf8_next_char(at)) {
        sendKey(window, gdk_unicode_to_keyval(g_utf8_get_char(at)));
    }
}

// Runs the steps with the dialog once one is shown (it polls every 20 ms),
// a quarter of a second apart, so that what a step opens is there for the
// next. A dialog still shown 10 seconds after the last step is closed, so
// that a test whose keys went astray fails instead of hanging.
class DialogDriver {
public:
    using Step = std::function<void(GtkWidget*)>;

    explicit DialogDriver(Step act) : DialogDriver(std::vector<Step>{std::move(act)}) {}
    explicit DialogDriver(std::vector<Step> steps) : _steps(std::move(steps)) {
        _source = g_timeout_add(20, &DialogDriver::poll, this);
    }
    ~DialogDriver() {
        if (_source) g_source_remove(_source);
        if (_watchdog) g_source_remove(_watchdog);
    }
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    bool acted() const { return _source == 0; }
    bool stuck() const { return _stuck; }

private:
    static gboolean poll(gpointer self) {
        auto* driver = static_cast<DialogDriver*>(self);
        GtkWidget* dialog = shownDialog();
        if (!dialog) return G_SOURCE_CONTINUE;
        driver->_steps[driver->_next++](dialog);
        if (driver->_next < driver->_steps.size()) {
            driver->_source = g_timeout_add(250, &DialogDriver::poll, driver);
        } else {
            driver->_source = 0;
            driver->_watchdog = g_timeout_add(10000, &DialogDriver::closeStuck, driver);
        }
        return G_SOURCE_REMOVE;
    }

    static gboolean closeStuck(gpointer self) {
        auto* driver = static_cast<DialogDriver*>(self);
        driver->_watchdog = 0;
        if (GtkWidget* dialog = shownDialog()) {
            driver->_stuck = true;
            gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_DELETE_EVENT);
        }
        return G_SOURCE_REMOVE;
    }

    std::vector<Step> _steps;
    std::size_t _next = 0;
    guint _source = 0;
    guint _watchdog = 0;
    bool _stuck = false;
};

}  // namespace testing
}  // namespace brim
