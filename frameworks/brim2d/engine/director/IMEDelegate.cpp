/*
 * Forwards registration and attach requests to the single dispatcher, which calls back into the
 * delegate's protected hooks.
 */
#include "director/IMEDelegate.h"

#include "director/IMEDispatcher.h"

namespace brim {

IMEDelegate::IMEDelegate()
{
    IMEDispatcher::getInstance()->addDelegate(this);
}

IMEDelegate::~IMEDelegate()
{
    IMEDispatcher::getInstance()->removeDelegate(this);
}

bool IMEDelegate::attachWithIME()
{
    return IMEDispatcher::getInstance()->attachDelegateWithIME(this);
}

bool IMEDelegate::detachWithIME()
{
    return IMEDispatcher::getInstance()->detachDelegateWithIME(this);
}

const std::string& IMEDelegate::getContentText()
{
    // Static, so the returned reference stays valid after the call.
    static const std::string empty;
    return empty;
}

}  // namespace brim
