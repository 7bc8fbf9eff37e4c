/*
 * Asks the user for a text in a modal GTK dialog and returns it cut to a byte limit. The entry
 * point cuts the initial text, passes the request to the provider in a process-wide slot and cuts
 * the answer again, so the limit holds whichever provider is installed. The GTK provider picks a
 * one-line or a scrolled multi-line field, and the same multiline flag must later select how that
 * field is focused and read, since the two are different widget trees.
 */
#include "platform/linux/dialogs/InputDialog.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include "platform/linux/dialogs/GtkSession.h"
#include "platform/linux/dialogs/ProviderSlot.h"

namespace brim {
namespace platform {

namespace {

// Keeps the dialog above the game window; GTK cannot parent a GtkWindow to
// a window of another toolkit, so the GDK windows are linked instead.
void stayAbove(GtkWidget* dialog, unsigned long ownerWindow) {
    GdkDisplay* display = gtk_widget_get_display(dialog);
    // The owner id is an X11 window, so on another display backend, or with id 0, the dialog is
    // simply left unlinked.
    if (!ownerWindow || !GDK_IS_X11_DISPLAY(display)) return;
    GdkWindow* owner = gdk_x11_window_foreign_new_for_display(display, ownerWindow);
    if (!owner) return;
    // A widget has a GdkWindow only once it is realized; without this the next call could get
    // null.
    gtk_widget_realize(dialog);
    gdk_window_set_transient_for(gtk_widget_get_window(dialog), owner);
    g_object_unref(owner);
}

GtkWidget* singleLineField(const InputDialogRequest& request) {
    GtkWidget* entry = gtk_entry_new();
    // Masked before the text goes in, so a stored password is never drawn in clear.
    gtk_entry_set_visibility(GTK_ENTRY(entry), !request.password);
    gtk_entry_set_text(GTK_ENTRY(entry), request.initialText.c_str());
    // Enter in the field triggers the dialog's default response, which ask sets to OK.
    gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
    gtk_widget_set_name(entry, "input-field");
    return entry;
}

GtkWidget* multiLineField(const InputDialogRequest& request) {
    GtkWidget* view = gtk_text_view_new();
    gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view)), request.initialText.c_str(), -1);
    gtk_widget_set_name(view, "input-field");
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_widget_set_size_request(scrolled, 320, 80);
    gtk_container_add(GTK_CONTAINER(scrolled), view);
    return scrolled;
}

// The field must be one built for the same multiline value: an entry itself, or a scrolled window
// whose child is the text view. The result is a copy, so it outlives the widgets.
std::string textOf(GtkWidget* field, bool multiline) {
    if (!multiline) return gtk_entry_get_text(GTK_ENTRY(field));
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(gtk_bin_get_child(GTK_BIN(field))));
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    // Returns an allocated string that the caller frees, unlike the entry's text, which stays the
    // widget's own.
    gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
    std::string result = text ? text : "";
    g_free(text);
    return result;
}

class GtkInputDialogProvider : public InputDialogProvider {
public:
    InputDialogResult ask(const InputDialogRequest& request) override {
        if (!ensureGtk()) return {};
        GtkWidget* dialog = gtk_dialog_new_with_buttons(request.title.c_str(), nullptr, GTK_DIALOG_MODAL, "OK",
                                                        GTK_RESPONSE_OK, "CANCEL", GTK_RESPONSE_CANCEL, nullptr);
        gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
        gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
        GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
        gtk_container_set_border_width(GTK_CONTAINER(content), 8);
        gtk_box_set_spacing(GTK_BOX(content), 6);
        // A plain-text label: the prompt is game data and never parsed as markup.
        GtkWidget* prompt = gtk_label_new(request.prompt.c_str());
        gtk_label_set_xalign(GTK_LABEL(prompt), 0.0f);
        gtk_box_pack_start(GTK_BOX(content), prompt, FALSE, FALSE, 0);
        GtkWidget* field = request.multiline ? multiLineField(request) : singleLineField(request);
        gtk_box_pack_start(GTK_BOX(content), field, TRUE, TRUE, 0);
        gtk_widget_show_all(dialog);
        stayAbove(dialog, request.ownerWindow);
        gtk_widget_grab_focus(request.multiline ? gtk_bin_get_child(GTK_BIN(field)) : field);

        InputDialogResult result;
        result.accepted = gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK;
        // Read before the destroy below, which takes the field and its text with it.
        if (result.accepted) result.text = textOf(field, request.multiline);
        gtk_widget_destroy(dialog);
        flushGtkEvents();
        return result;
    }
};

ProviderSlot<InputDialogProvider, GtkInputDialogProvider>& dialogSlot() {
    static ProviderSlot<InputDialogProvider, GtkInputDialogProvider> slot;
    return slot;
}

}  // namespace

// The text is longer than maxBytes past the first test, so text[end] is a valid index. Cutting the
// three bytes 61 C3 A9 to 2 finds the continuation byte A9 at index 2, steps back to the lead byte
// C3 at 1 and returns just 61.
std::string cutUtf8(const std::string& text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    std::size_t end = maxBytes;
    // Continuation bytes are 10xxxxxx: step back to the lead byte of the cut character.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

InputDialogResult InputDialog::run(const std::string& title, const std::string& prompt,
                                   const std::string& initialUtf8, std::size_t maxBytes, bool multiline,
                                   bool password, unsigned long ownerWindow) {
    // Leaves one byte of the caller's size unused: 16 allows 15 bytes of text. Testing for 0 first
    // keeps the unsigned subtraction from wrapping to a huge limit.
    const std::size_t limit = maxBytes > 0 ? maxBytes - 1 : 0;
    InputDialogRequest request{title, prompt, cutUtf8(initialUtf8, limit), multiline, password, ownerWindow};
    InputDialogResult result = dialogSlot().get().ask(request);
    // Drops whatever text a provider returned with a refusal.
    result.text = result.accepted ? cutUtf8(result.text, limit) : std::string();
    return result;
}

void InputDialog::setProvider(std::unique_ptr<InputDialogProvider> replacement) {
    dialogSlot().set(std::move(replacement));
}

}  // namespace platform
}  // namespace brim
