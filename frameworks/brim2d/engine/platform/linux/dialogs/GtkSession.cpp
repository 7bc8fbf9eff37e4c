/*
 * Starts GTK on demand and drains its event queue; the outcome of the first start, failure
 * included, is kept and never retried.
 */
#include "platform/linux/dialogs/GtkSession.h"

#include <gtk/gtk.h>

#include "foundation/Log.h"

namespace brim {
namespace platform {

bool ensureGtk() {
    static const bool ready = [] {
        // Must precede gtk_init_check, which would otherwise set the locale.
        gtk_disable_setlocale();
        const bool initialised = gtk_init_check(nullptr, nullptr);
        if (!initialised) log("dialogs: no display for GTK; input dialogs cancel and file choosers choose nothing");
        return initialised;
    }();
    return ready;
}

void flushGtkEvents() {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

}  // namespace platform
}  // namespace brim
