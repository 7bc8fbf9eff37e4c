/*
 * Runs a callback as an action step. update leads to the virtual execute, which the subclasses
 * override to pass the target node, a data pointer or an object along with the call. They share
 * the retained callback target of CallFunc but keep their own selector fields, so the selector of
 * the base class plays no part in their calls. Cloning copies the callback settings, and reverse
 * relies on the virtual clone.
 */
#include "2d/actions/CallFuncActions.h"

#include "2d/actions/ActionSupport.h"

namespace brim {

// --- CallFunc ---------------------------------------------------------------

CallFunc* CallFunc::create(const std::function<void()>& function) {
    auto* action = new CallFunc();
    return autoreleasedIfInitialised(action, action->initWithFunction(function));
}

CallFunc* CallFunc::create(Ref* target, SEL_CallFunc selector) {
    auto* action = new CallFunc();
    const bool initialised = action->initWithTarget(target);
    // initWithTarget takes only the target, so the selector is stored separately. A null target is
    // accepted here and makes execute do nothing.
    action->_selector = selector;
    return autoreleasedIfInitialised(action, initialised);
}

bool CallFunc::initWithFunction(const std::function<void()>& function) {
    _callback = function;
    return true;
}

bool CallFunc::initWithTarget(Ref* target) {
    // The reference taken here is the one that the destructor releases, so subclasses need not
    // release the target themselves.
    assignRetained(_callbackTarget, target);
    return true;
}

CallFunc::~CallFunc() {
    if (_callbackTarget) _callbackTarget->release();
}

void CallFunc::execute() {
    if (_selector) {
        // The object must really be of the class whose member was turned into the selector: the
        // macros cast to a Ref member with static_cast, which checks nothing at run time.
        if (_callbackTarget) (_callbackTarget->*_selector)();
    } else if (_callback) {
        _callback();
    }
}

// The progress value is ignored, so every call to update runs the callback once more, whatever the
// time.
void CallFunc::update(float) { execute(); }

CallFunc* CallFunc::clone() const {
    // Target, selector and function are all copied: a function action that
    // was given a target keeps calling its function in the copy too.
    auto* copy = new CallFunc();
    copy->initWithTarget(_callbackTarget);
    copy->_selector = _selector;
    return autoreleasedIfInitialised(copy, copy->initWithFunction(_callback));
}

// clone is virtual, so a subclass that does not override reverse still yields a copy of its own
// type.
CallFunc* CallFunc::reverse() const { return clone(); }

// --- CallFuncN --------------------------------------------------------------

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& function) {
    auto* action = new CallFuncN();
    return autoreleasedIfInitialised(action, action->initWithFunction(function));
}

CallFuncN* CallFuncN::create(Ref* target, SEL_CallFuncN selector) {
    auto* action = new CallFuncN();
    return autoreleasedIfInitialised(action, action->initWithTarget(target, selector));
}

bool CallFuncN::initWithFunction(const std::function<void(Node*)>& function) {
    _nodeCallback = function;
    return true;
}

bool CallFuncN::initWithTarget(Ref* target, SEL_CallFuncN selector) {
    // Names the base version because the overload with a selector hides it in this class.
    if (!CallFunc::initWithTarget(target)) return false;
    _nodeSelector = selector;
    return true;
}

// GCC's run-time type check (-fsanitize=vptr) misreads this member-function
// pointer call through the base `Ref*` and reports an object that is not
// there; the call itself is clean under valgrind and ASan. Only that check is
// switched off here.
__attribute__((no_sanitize("vptr"))) void CallFuncN::execute() {
    // As in CallFunc, a set selector wins over the function, even when the target is null and
    // nothing gets called.
    if (_nodeSelector) {
        if (_callbackTarget) (_callbackTarget->*_nodeSelector)(_target);
    } else if (_nodeCallback) {
        _nodeCallback(_target);
    }
}

CallFuncN* CallFuncN::clone() const {
    auto* copy = new CallFuncN();
    // Only the node selector and node function are carried over. The base class's own selector and
    // function stay empty in the copy, and execute of this class does not read them.
    copy->initWithTarget(_callbackTarget, _nodeSelector);
    return autoreleasedIfInitialised(copy, copy->initWithFunction(_nodeCallback));
}

// --- __CCCallFuncND ---------------------------------------------------------

__CCCallFuncND* __CCCallFuncND::create(Ref* target, SEL_CallFuncND selector, void* data) {
    auto* action = new __CCCallFuncND();
    return autoreleasedIfInitialised(action, action->initWithTarget(target, selector, data));
}

bool __CCCallFuncND::initWithTarget(Ref* target, SEL_CallFuncND selector, void* data) {
    if (!CallFunc::initWithTarget(target)) return false;
    _dataSelector = selector;
    // The bare pointer is stored with no reference taken, so the caller has to keep the data alive
    // for as long as this action or a clone of it may run.
    _data = data;
    return true;
}

void __CCCallFuncND::execute() {
    // There is no function to fall back on here: without both a selector and a target the step
    // passes silently.
    if (_dataSelector && _callbackTarget) (_callbackTarget->*_dataSelector)(_target, _data);
}

__CCCallFuncND* __CCCallFuncND::clone() const {
    auto* copy = new __CCCallFuncND();
    // The clone shares the data pointer, not a copy of the data. Without a target the copy stays
    // empty, so its selector and data are null too.
    if (_callbackTarget) copy->initWithTarget(_callbackTarget, _dataSelector, _data);
    return autoreleasedIfInitialised(copy, true);
}

// --- __CCCallFuncO ----------------------------------------------------------

__CCCallFuncO* __CCCallFuncO::create(Ref* target, SEL_CallFuncO selector, Ref* object) {
    auto* action = new __CCCallFuncO();
    return autoreleasedIfInitialised(action, action->initWithTarget(target, selector, object));
}

bool __CCCallFuncO::initWithTarget(Ref* target, SEL_CallFuncO selector, Ref* object) {
    if (!CallFunc::initWithTarget(target)) return false;
    // The object is retained apart from the callback target, and the destructor of this class
    // gives it back before the base destructor releases the target.
    assignRetained(_object, object);
    _objectSelector = selector;
    return true;
}

__CCCallFuncO::~__CCCallFuncO() {
    if (_object) _object->release();
}

void __CCCallFuncO::execute() {
    // The object may be null and is then passed on as null; only the selector and the target are
    // checked.
    if (_objectSelector && _callbackTarget) (_callbackTarget->*_objectSelector)(_object);
}

__CCCallFuncO* __CCCallFuncO::clone() const {
    auto* copy = new __CCCallFuncO();
    // Both actions refer to the same object, each with its own reference, so either may be
    // destroyed first.
    if (_callbackTarget) copy->initWithTarget(_callbackTarget, _objectSelector, _object);
    return autoreleasedIfInitialised(copy, true);
}

}  // namespace brim
