#pragma once

// An input dialog that answers from a queue instead of asking anyone, and
// notes what it was asked. Installed for the life of the object.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/linux/dialogs/InputDialog.h"

namespace brim {
namespace testing {

class ScriptedInputDialog {
public:
    struct Request {
        std::string title;
        std::string prompt;
        // Never the text of a password request.
        std::string initialText;
        bool multiline;
        bool password;
    };

    ScriptedInputDialog() {
        auto provider = std::make_unique<Provider>();
        _provider = provider.get();
        platform::InputDialog::setProvider(std::move(provider));
    }
    ~ScriptedInputDialog() { platform::InputDialog::setProvider(nullptr); }
    ScriptedInputDialog(const ScriptedInputDialog&) = delete;
    ScriptedInputDialog& operator=(const ScriptedInputDialog&) = delete;

    void willAccept(const std::string& text) { _provider->answers.push_back({true, text}); }
    void willCancel() { _provider->answers.push_back({false, ""}); }
    const std::vector<Request>& requests() const { return _provider->requests; }

private:
    struct Provider : platform::InputDialogProvider {
        platform::InputDialogResult ask(const platform::InputDialogRequest& request) override {
            requests.push_back({request.title, request.prompt, request.password ? "" : request.initialText,
                                request.multiline, request.password});
            if (answers.empty()) return {};
            platform::InputDialogResult answer = answers.front();
            answers.pop_front();
            return answer;
        }
        std::deque<platform::InputDialogResult> answers;
        std::vector<Request> requests;
    };

    Provider* _provider;
};

}  // namespace testing
}  // namespace brim
