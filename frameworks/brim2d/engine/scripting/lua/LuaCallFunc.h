#pragma once

#include <functional>

#include "2d/actions/Action.h"

namespace brim {

/**
 * The instant action that scripts get from the call-function binding: its
 * work is a native callable that calls the Lua handler bound to the action
 * under ScriptHandlerMgr::HandlerType::CALLFUNC. A clone binds its own
 * handler id for the same Lua function, so the end of the original (which
 * releases its handlers) leaves its clones working.
 *
 * Built on ActionInstant: the engine's plain call-function actions are not
 * there yet. Without a callable it does what a call-function action without
 * a callback does: nothing.
 */
class LuaCallFunc : public ActionInstant {
public:
    /** Called with the action itself and its target. */
    using Function = std::function<void(void* action, Node* target)>;

    static LuaCallFunc* create(const Function& function);
    /** Stores the callable; true. */
    bool initWithFunction(const Function& function);

    virtual void execute();
    /** Null when no handler is bound to this action. */
    LuaCallFunc* clone() const override;
    /** Calling a function backwards calls it: a clone. */
    LuaCallFunc* reverse() const override;
    void update(float time) override;

protected:
    LuaCallFunc() = default;

    Function _functionLua;
};

}  // namespace brim
