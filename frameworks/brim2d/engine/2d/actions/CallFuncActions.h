#pragma once

#include <functional>

#include "2d/actions/Action.h"

namespace brim {

/** Members of engine objects that call-function actions call back. */
using SEL_CallFunc = void (Ref::*)();
using SEL_CallFuncN = void (Ref::*)(Node*);
using SEL_CallFuncND = void (Ref::*)(Node*, void*);
using SEL_CallFuncO = void (Ref::*)(Ref*);

#define BRIM_CALLFUNC_SELECTOR(_SELECTOR) static_cast<brim::SEL_CallFunc>(&_SELECTOR)
#define BRIM_CALLFUNCN_SELECTOR(_SELECTOR) static_cast<brim::SEL_CallFuncN>(&_SELECTOR)
#define BRIM_CALLFUNCND_SELECTOR(_SELECTOR) static_cast<brim::SEL_CallFuncND>(&_SELECTOR)
#define BRIM_CALLFUNCO_SELECTOR(_SELECTOR) static_cast<brim::SEL_CallFuncO>(&_SELECTOR)

/**
 * Calls back into native code when it runs: a selector on a retained
 * target object, or else a function. The selector decides, not the target:
 * a function action that is given a target still calls its function. A
 * selector whose target is null calls nothing. Its reverse is a clone, so a
 * reversed sequence keeps its callbacks in the opposite order.
 */
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(const std::function<void()>& function);
    static CallFunc* create(Ref* target, SEL_CallFunc selector);
    bool initWithFunction(const std::function<void()>& function);
    /** Retains the target. */
    bool initWithTarget(Ref* target);

    /** Runs the callback. */
    virtual void execute();

    Ref* getTargetCallback() const { return _callbackTarget; }
    void setTargetCallback(Ref* target) { assignRetained(_callbackTarget, target); }

    CallFunc* clone() const override;
    CallFunc* reverse() const override;
    void update(float time) override;

    ~CallFunc() override;

protected:
    CallFunc() = default;

    Ref* _callbackTarget = nullptr;  // retained
    SEL_CallFunc _selector = nullptr;
    std::function<void()> _callback;
};

/** A call-function action whose callback receives the action's target node. */
class CallFuncN : public CallFunc {
public:
    static CallFuncN* create(const std::function<void(Node*)>& function);
    static CallFuncN* create(Ref* target, SEL_CallFuncN selector);
    bool initWithFunction(const std::function<void(Node*)>& function);
    bool initWithTarget(Ref* target, SEL_CallFuncN selector);

    void execute() override;
    CallFuncN* clone() const override;

protected:
    CallFuncN() = default;

    SEL_CallFuncN _nodeSelector = nullptr;
    std::function<void(Node*)> _nodeCallback;
};

/** Calls a selector with the target node and a data pointer that it does not own. */
class __CCCallFuncND : public CallFunc {
public:
    static __CCCallFuncND* create(Ref* target, SEL_CallFuncND selector, void* data);
    bool initWithTarget(Ref* target, SEL_CallFuncND selector, void* data);

    void execute() override;
    __CCCallFuncND* clone() const override;

protected:
    __CCCallFuncND() = default;

    SEL_CallFuncND _dataSelector = nullptr;
    void* _data = nullptr;
};

/** Calls a selector with an object that it retains. */
class __CCCallFuncO : public CallFunc {
public:
    static __CCCallFuncO* create(Ref* target, SEL_CallFuncO selector, Ref* object);
    bool initWithTarget(Ref* target, SEL_CallFuncO selector, Ref* object);

    void execute() override;
    __CCCallFuncO* clone() const override;

    ~__CCCallFuncO() override;

protected:
    __CCCallFuncO() = default;

    Ref* _object = nullptr;  // retained
    SEL_CallFuncO _objectSelector = nullptr;
};

}  // namespace brim
