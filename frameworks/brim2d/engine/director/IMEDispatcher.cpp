/*
 * Keeps track of the live text-entry delegates and of the one that is attached. Typed text and
 * deletions go to the attached delegate alone, while keyboard notifications go to every registered
 * one. Attaching moves the role from one delegate to another after both have agreed to it.
 */
#include "director/IMEDispatcher.h"

#include "director/IMEDelegate.h"

#include <algorithm>

namespace brim {

IMEDispatcher* IMEDispatcher::getInstance()
{
    // Built on first use, which the delegate constructor triggers; a static delegate is therefore
    // destroyed before the dispatcher it unregisters from.
    static IMEDispatcher instance;
    return &instance;
}

void IMEDispatcher::addDelegate(IMEDelegate* delegate)
{
    // Null and repeated registrations are ignored, so a single erase is enough to remove a
    // delegate.
    if (delegate && std::find(_delegates.begin(), _delegates.end(), delegate) == _delegates.end()) {
        _delegates.push_front(delegate);
    }
}

void IMEDispatcher::removeDelegate(IMEDelegate* delegate)
{
    auto found = std::find(_delegates.begin(), _delegates.end(), delegate);
    if (!delegate || found == _delegates.end()) {
        return;
    }
    // The delegate's destructor calls this, when overrides of derived classes can no longer run,
    // so the pointer is cleared without calling any hook.
    if (_attachedDelegate == delegate) {
        _attachedDelegate = nullptr;
    }
    _delegates.erase(found);
}

bool IMEDispatcher::attachDelegateWithIME(IMEDelegate* delegate)
{
    if (!delegate || std::find(_delegates.begin(), _delegates.end(), delegate) == _delegates.end()) {
        return false;
    }
    if (IMEDelegate* old = _attachedDelegate) {
        // Both sides are asked before anything changes, so a refusal leaves the old delegate
        // attached. Attaching the delegate that is already attached takes this path too and gives
        // it both the detach and the attach hook.
        if (!old->canDetachWithIME() || !delegate->canAttachWithIME()) {
            return false;
        }
        // Cleared before the hook runs, so isAttached() is already false inside
        // didDetachWithIME().
        _attachedDelegate = nullptr;
        old->didDetachWithIME();
    } else if (!delegate->canAttachWithIME()) {
        return false;
    }
    _attachedDelegate = delegate;
    delegate->didAttachWithIME();
    return true;
}

bool IMEDispatcher::detachDelegateWithIME(IMEDelegate* delegate)
{
    // Only the attached delegate can be detached, and it may refuse.
    if (!delegate || delegate != _attachedDelegate || !delegate->canDetachWithIME()) {
        return false;
    }
    _attachedDelegate = nullptr;
    delegate->didDetachWithIME();
    return true;
}

void IMEDispatcher::dispatchInsertText(const char* text, std::size_t length)
{
    if (text && length > 0 && _attachedDelegate) {
        _attachedDelegate->insertText(text, length);
    }
}

void IMEDispatcher::dispatchDeleteBackward()
{
    if (_attachedDelegate) {
        _attachedDelegate->deleteBackward();
    }
}

const std::string& IMEDispatcher::getContentText()
{
    // Gives the returned reference something lasting to refer to when nothing is attached.
    static const std::string empty;
    return _attachedDelegate ? _attachedDelegate->getContentText() : empty;
}

template <typename Notify>
void IMEDispatcher::notifyAll(Notify notify)
{
    // A delegate may unregister itself or others from inside its
    // notification: walk a copy and skip those that have gone meanwhile.
    const std::list<IMEDelegate*> delegates = _delegates;
    for (IMEDelegate* delegate : delegates) {
        // The copied pointer is only compared until it is found in the live list, so a destroyed
        // delegate is never dereferenced.
        if (delegate && std::find(_delegates.begin(), _delegates.end(), delegate) != _delegates.end()) {
            notify(delegate);
        }
    }
}

void IMEDispatcher::dispatchKeyboardWillShow(IMEKeyboardNotificationInfo& info)
{
    // All delegates share one info object, so a change made by one is seen by those after it.
    notifyAll([&info](IMEDelegate* delegate) { delegate->keyboardWillShow(info); });
}

void IMEDispatcher::dispatchKeyboardDidShow(IMEKeyboardNotificationInfo& info)
{
    notifyAll([&info](IMEDelegate* delegate) { delegate->keyboardDidShow(info); });
}

void IMEDispatcher::dispatchKeyboardWillHide(IMEKeyboardNotificationInfo& info)
{
    notifyAll([&info](IMEDelegate* delegate) { delegate->keyboardWillHide(info); });
}

void IMEDispatcher::dispatchKeyboardDidHide(IMEKeyboardNotificationInfo& info)
{
    notifyAll([&info](IMEDelegate* delegate) { delegate->keyboardDidHide(info); });
}

}  // namespace brim
