#pragma once

// Drives a modal GTK dialog from inside its own loop, as a user would: a
// GLib timeout waits for the dialog to show, looks at it, then sends it
// synthetic key events.

#include <gtk/gtk.h>

#include <functional>
#include <string>

namespace brim {
namespace testing {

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
inline void sendKey(GtkWidget* window, guint keyval) {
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

// Calls `act` with the dialog once one is shown; polls every 20 ms.
class DialogDriver {
public:
    explicit DialogDriver(std::function<void(GtkWidget*)> act) : _act(std::move(act)) {
        _source = g_timeout_add(20, &DialogDriver::poll, this);
    }
    ~DialogDriver() {
        if (_source) g_source_remove(_source);
    }
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    bool acted() const { return _source == 0; }

private:
    static gboolean poll(gpointer self) {
        auto* driver = static_cast<DialogDriver*>(self);
        GtkWidget* dialog = shownDialog();
        if (!dialog) return G_SOURCE_CONTINUE;
        driver->_source = 0;
        driver->_act(dialog);
        return G_SOURCE_REMOVE;
    }

    std::function<void(GtkWidget*)> _act;
    guint _source = 0;
};

}  // namespace testing
}  // namespace brim
