#pragma once

#include <cstddef>
#include <list>
#include <string>

namespace brim {

class IMEDelegate;
struct IMEKeyboardNotificationInfo;

// The process-wide registry of text-entry objects. It does not own them;
// they register and unregister themselves.
class IMEDispatcher {
public:
    static IMEDispatcher* getInstance();

    void addDelegate(IMEDelegate* delegate);
    // Forgets the delegate; an attached one is detached without notification.
    void removeDelegate(IMEDelegate* delegate);
    bool attachDelegateWithIME(IMEDelegate* delegate);
    bool detachDelegateWithIME(IMEDelegate* delegate);
    bool isAttached(const IMEDelegate* delegate) const { return delegate && delegate == _attachedDelegate; }

    // UTF-8 text for the attached delegate; dropped when none is attached.
    void dispatchInsertText(const char* text, std::size_t length);
    void dispatchDeleteBackward();
    const std::string& getContentText();

    void dispatchKeyboardWillShow(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidShow(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardWillHide(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidHide(IMEKeyboardNotificationInfo& info);

private:
    IMEDispatcher() = default;
    IMEDispatcher(const IMEDispatcher&) = delete;
    IMEDispatcher& operator=(const IMEDispatcher&) = delete;

    template <typename Notify>
    void notifyAll(Notify notify);

    std::list<IMEDelegate*> _delegates;  // newest first
    IMEDelegate* _attachedDelegate = nullptr;
};

}  // namespace brim
