#pragma once

#include <functional>

#include "2d/actions/CallFuncActions.h"

namespace brim {

/**
 * The instant action that scripts get from the call-function binding: its
 * work is a native callable that calls the Lua handler bound to the action
 * under ScriptHandlerMgr::HandlerType::CALLFUNC. A clone binds its own
 * handler id for the same Lua function, so the end of the original (which
 * releases its handlers) leaves its clones working.
 *
 * Without a callable it runs as the native node call-function action it is
 * built on. Its reverse, as for every call-function action, is a clone.
 */
class LuaCallFunc : public CallFuncN {
public:
    /** Called with the action itself and its target. */
    using Function = std::function<void(void* action, Node* target)>;

    static LuaCallFunc* create(const Function& function);
    /** Stores the callable; true. */
    bool initWithFunction(const Function& function);

    void execute() override;
    /** Null when no handler is bound to this action. */
    LuaCallFunc* clone() const override;

protected:
    LuaCallFunc() = default;

    Function _functionLua;
};

}  // namespace brim
