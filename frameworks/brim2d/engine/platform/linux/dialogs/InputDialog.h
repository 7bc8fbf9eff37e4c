#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace brim {
namespace platform {

/** What a modal text-input dialog is asked to show. */
struct InputDialogRequest {
    std::string title;
    std::string prompt;
    /** UTF-8, already cut to fit the answer's limit. */
    std::string initialText;
    bool multiline = false;
    /** The entry is masked, the pre-filled text included. */
    bool password = false;
    /** The game window the dialog stays above (an X11 window id), 0 when unknown. */
    unsigned long ownerWindow = 0;
};

struct InputDialogResult {
    /** True for OK; cancelling, Escape and closing the window give false. */
    bool accepted = false;
    /** UTF-8; meaningful only when accepted. */
    std::string text;
};

/** Who actually asks the user: GTK by default, a scripted answerer in tests. */
class InputDialogProvider {
public:
    virtual ~InputDialogProvider() = default;
    virtual InputDialogResult ask(const InputDialogRequest& request) = 0;
};

/**
 * The modal text-input dialog of the edit box. It runs on the main thread
 * and returns only when the user has answered: no frame is drawn meanwhile.
 */
class InputDialog {
public:
    /**
     * Asks for a text of at most maxBytes - 1 UTF-8 bytes: the initial text
     * and the answer are both cut to that many bytes on a character
     * boundary.
     */
    static InputDialogResult run(const std::string& title, const std::string& prompt,
                                 const std::string& initialUtf8, std::size_t maxBytes, bool multiline,
                                 bool password, unsigned long ownerWindow = 0);

    /** Replaces the provider; null brings the GTK dialog back. */
    static void setProvider(std::unique_ptr<InputDialogProvider> provider);
};

/** The longest prefix of at most maxBytes bytes that ends on a UTF-8 character boundary. */
std::string cutUtf8(const std::string& text, std::size_t maxBytes);

}  // namespace platform
}  // namespace brim
