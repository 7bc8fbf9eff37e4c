#pragma once

#include <string>

#include "2d/actions/CallFuncActions.h"
#include "foundation/Ref.h"

namespace brim {

/** A menu item's handler: a member of the target called with the item. */
using SEL_MenuHandler = SEL_CallFuncO;
/** A control's handler: a member of the target called with the control and the event bit. */
using SEL_CCControlHandler = void (Ref::*)(Ref* sender, int controlEvent);

/**
 * Implemented by owners, document roots or helpers that turn the callback
 * names of a ".ccbi" document into member functions. None means "not mine".
 */
class CCBSelectorResolver {
public:
    virtual ~CCBSelectorResolver() = default;
    virtual SEL_MenuHandler resolveMenuHandler(Ref* target, const std::string& selectorName) = 0;
    virtual SEL_CallFuncN resolveCallFuncHandler(Ref* target, const std::string& selectorName)
    {
        (void)target;
        (void)selectorName;
        return nullptr;
    }
    virtual SEL_CCControlHandler resolveControlHandler(Ref* target, const std::string& selectorName) = 0;
};

}  // namespace brim
