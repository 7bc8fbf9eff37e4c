/*
 * Shows a modal GTK "Open" dialog and returns the paths the user picked. A request goes from the
 * static entry point through a process-wide provider slot, so a replaced provider takes effect
 * without any change to callers. The GTK provider builds a fresh dialog per request, fills it,
 * runs it and destroys it. An empty result stands for a cancelled dialog as well as for a missing
 * display. Splitting a filter string is separate and needs no GTK.
 */
#include "platform/linux/dialogs/FileChooser.h"

#include <gtk/gtk.h>

#include "platform/linux/dialogs/GtkSession.h"
#include "platform/linux/dialogs/ProviderSlot.h"

namespace brim {
namespace platform {

namespace {

void addFilters(GtkFileChooser* chooser, const std::vector<FileChooserFilter>& filters) {
    for (const FileChooserFilter& filter : filters) {
        GtkFileFilter* gtkFilter = gtk_file_filter_new();
        gtk_file_filter_set_name(gtkFilter, filter.name.c_str());
        for (const std::string& pattern : filter.patterns) gtk_file_filter_add_pattern(gtkFilter, pattern.c_str());
        // The chooser takes the floating reference.
        gtk_file_chooser_add_filter(chooser, gtkFilter);
    }
}

std::vector<std::string> chosenPaths(GtkFileChooser* chooser) {
    std::vector<std::string> paths;
    // GTK hands over the list and its strings, so each name is copied before g_slist_free_full
    // frees them.
    GSList* names = gtk_file_chooser_get_filenames(chooser);
    for (GSList* name = names; name; name = name->next) {
        paths.emplace_back(static_cast<const char*>(name->data));
    }
    g_slist_free_full(names, g_free);
    return paths;
}

class GtkFileChooserProvider : public FileChooserProvider {
public:
    std::vector<std::string> choose(const FileChooserRequest& request) override {
        if (!ensureGtk()) return {};
        GtkWidget* dialog =
            gtk_file_chooser_dialog_new(request.title.c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
                                        GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT, nullptr);
        auto* chooser = GTK_FILE_CHOOSER(dialog);
        gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
        gtk_file_chooser_set_local_only(chooser, TRUE);
        gtk_file_chooser_set_select_multiple(chooser, request.multiple);
        if (!request.initialFolder.empty()) gtk_file_chooser_set_current_folder(chooser, request.initialFolder.c_str());
        addFilters(chooser, request.filters);

        std::vector<std::string> paths;
        // The selection lives in the chooser, so it is read before the dialog is destroyed. Any
        // response but Accept, closing the window included, leaves the list empty.
        if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) paths = chosenPaths(chooser);
        gtk_widget_destroy(dialog);
        flushGtkEvents();
        return paths;
    }
};

ProviderSlot<FileChooserProvider, GtkFileChooserProvider>& chooserSlot() {
    static ProviderSlot<FileChooserProvider, GtkFileChooserProvider> slot;
    return slot;
}

}  // namespace

std::vector<std::string> splitFilterPatterns(const std::string& patterns) {
    std::vector<std::string> split;
    std::size_t start = 0;
    // For "*.mp3; *.*" the pieces span 0 to 5 and 6 to 10; trimmed they are characters 0-4 and
    // 7-9, giving "*.mp3" and "*". Then start is 11, past the size of 10, and the loop ends.
    while (start <= patterns.size()) {
        std::size_t end = patterns.find(';', start);
        if (end == std::string::npos) end = patterns.size();
        const std::size_t first = patterns.find_first_not_of(' ', start);
        const std::size_t last = patterns.find_last_not_of(' ', end == 0 ? 0 : end - 1);
        // In an empty or blank piece the first non-blank lies at or past the separator, or is
        // npos, so the piece is dropped.
        if (first < end && last != std::string::npos && last >= first) {
            const std::string pattern = patterns.substr(first, last - first + 1);
            split.push_back(pattern == "*.*" ? "*" : pattern);
        }
        start = end + 1;
    }
    return split;
}

std::vector<std::string> FileChooser::chooseFilesToOpen(const FileChooserRequest& request) {
    return chooserSlot().get().choose(request);
}

void FileChooser::setProvider(std::unique_ptr<FileChooserProvider> provider) {
    chooserSlot().set(std::move(provider));
}

}  // namespace platform
}  // namespace brim
