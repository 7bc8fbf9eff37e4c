// Scripts make event listeners, bind functions to them and add them to the
// dispatcher; real touches, keys, mouse, accelerometer, custom and focus
// events then reach the functions with their argument lists.

#include <functional>
#include <string>

#include "HandlerBridgeScene.h"
#include "director/EventAcceleration.h"
#include "director/EventFocus.h"
#include "director/EventKeyboard.h"
#include "director/EventListenerTouch.h"
#include "director/EventMouse.h"
#include "scripting/lua/ScriptHandlerMgr.h"

namespace brim {
namespace {

using Kind = ScriptHandlerMgr::HandlerType;

// Adds short ways to send native events and to look up handler ids to the bridge scene, which
// supplies the Lua state, the dispatcher and the record of calls.
class ListenerBindingsTest : public testing::HandlerBridgeScene {
protected:
    // Takes a temporary, which lives until the end of the calling expression. That covers the
    // whole dispatch, so its address may be passed on here.
    void dispatch(Event&& event) { dispatcher->dispatchEvent(&event); }

    void mouse(EventMouse::MouseEventType type) { dispatch(EventMouse(type)); }

    /** The handler the object has under the kind. */
    int handlerOf(const char* global, Kind kind)
    {
        // The parameter hides the inherited member template of the same name, so this-> is needed
        // to reach it. The tests below read an id of 0 as no handler.
        return ScriptHandlerMgr::getInstance()->getObjectHandler(this->global<Ref>(global), kind);
    }
};

// One row of the table below. The script must leave its listener in the global "listener", because
// the loop adds and removes it by that name.
struct ListenerCase {
    const char* name;
    const char* script;  // makes "listener" and binds recorders to it
    // Run once the listener is in the dispatcher; it sends the native events whose handler calls
    // are compared with expected.
    std::function<void()> feed;
    const char* expected;
};

// Each row goes through the same steps: make and bind the listener, add it, feed it events,
// compare the record, remove it. Engine objects are recorded as their type name, so the rows check
// which arguments arrive and in what order, not what the events contain.
TEST_F(ListenerBindingsTest, EveryKindCallsItsHandlerWithItsArguments)
{
    using Mouse = EventMouse::MouseEventType;
    const ListenerCase cases[] = {
        {"one by one",
         "listener = cc.EventListenerTouchOneByOne:create()\n"
         "listener:registerScriptHandler(recorder('began', true), 40)\n"
         "listener:registerScriptHandler(recorder('moved'), 41)\n"
         "listener:registerScriptHandler(recorder('ended'), 42)\n"
         "listener:registerScriptHandler(recorder('cancelled'), 43)",
         [this] {
             // The began handler answers true, so the touch is claimed and its move and end
             // arrive. The end finishes that touch, so a second begin is needed before there is
             // one to cancel.
             touch(&GLViewProtocol::handleTouchesBegin);
             touch(&GLViewProtocol::handleTouchesMove, 490, 330);
             touch(&GLViewProtocol::handleTouchesEnd, 490, 330);
             touch(&GLViewProtocol::handleTouchesBegin);
             touch(&GLViewProtocol::handleTouchesCancel);
         },
         "began cc.Touch cc.EventTouch;moved cc.Touch cc.EventTouch;ended cc.Touch cc.EventTouch;"
         "began cc.Touch cc.EventTouch;cancelled cc.Touch cc.EventTouch"},
        {"all at once",
         "listener = cc.EventListenerTouchAllAtOnce:create()\n"
         "listener:registerScriptHandler(recorder('began'), 44)\n"
         "listener:registerScriptHandler(recorder('moved'), 45)\n"
         "listener:registerScriptHandler(recorder('ended'), 46)\n"
         "listener:registerScriptHandler(recorder('cancelled'), 47)",
         [this] {
             // The same five steps as for one by one, but the handlers get their touches in a
             // table, which the recorder prints in braces even when it holds a single touch.
             touch(&GLViewProtocol::handleTouchesBegin);
             touch(&GLViewProtocol::handleTouchesMove, 490, 330);
             touch(&GLViewProtocol::handleTouchesEnd, 490, 330);
             touch(&GLViewProtocol::handleTouchesBegin);
             touch(&GLViewProtocol::handleTouchesCancel);
         },
         "began {cc.Touch} cc.EventTouch;moved {cc.Touch} cc.EventTouch;ended {cc.Touch} cc.EventTouch;"
         "began {cc.Touch} cc.EventTouch;cancelled {cc.Touch} cc.EventTouch"},
        {"keyboard",
         "listener = cc.EventListenerKeyboard:create()\n"
         "listener:registerScriptHandler(recorder('pressed'), 38)\n"
         "listener:registerScriptHandler(recorder('released'), 39)",
         [this] {
             // The key arrives as a plain number ahead of the event, and press and release go to
             // separate handlers with the same code.
             dispatch(EventKeyboard(EventKeyboard::KeyCode::KEY_MENU, true));
             dispatch(EventKeyboard(EventKeyboard::KeyCode::KEY_MENU, false));
         },
         "pressed 15 cc.EventKeyboard;released 15 cc.EventKeyboard"},
        {"mouse",
         "listener = cc.EventListenerMouse:create(0)\n"
         "listener:registerScriptHandler(recorder('down'), 48)\n"
         "listener:registerScriptHandler(recorder('up'), 49)\n"
         "listener:registerScriptHandler(recorder('move'), 50)\n"
         "listener:registerScriptHandler(recorder('scroll'), 51)",
         [this] {
             mouse(Mouse::MOUSE_DOWN);
             mouse(Mouse::MOUSE_UP);
             mouse(Mouse::MOUSE_MOVE);
             mouse(Mouse::MOUSE_SCROLL);
         },
         "down cc.EventMouse;up cc.EventMouse;move cc.EventMouse;scroll cc.EventMouse"},
        {"acceleration", "listener = cc.EventListenerAcceleration:create(recorder('acc'))",
         [this] {
             // All four readings have exact binary forms, so they print the same whether or not
             // they were narrowed to single precision.
             Acceleration sample;
             sample.x = 0.5;
             sample.y = -1;
             sample.z = 2;
             sample.timestamp = 7.25;
             dispatch(EventAcceleration(sample));
         },
         "acc cc.EventAcceleration 0.5 -1 2 7.25"},
        {"custom", "listener = cc.EventListenerCustom:create('ping', recorder('custom'))",
         [this] {
             // The first name does not match the listener's and must leave no line; only the
             // second may be recorded.
             dispatcher->dispatchCustomEvent("pong");
             dispatcher->dispatchCustomEvent("ping");
         },
         "custom cc.EventCustom"},
        {"custom without a name", "listener = cc.EventListenerCustom:create({}, recorder('unnamed'))",
         [this] { dispatcher->dispatchCustomEvent(""); }, "unnamed cc.EventCustom"},
        {"focus",
         "listener = cc.EventListenerFocus:create()\n"
         "listener:registerScriptHandler(recorder('focus'))",
         [this] { dispatch(EventFocus(nullptr, nullptr)); }, "focus nil nil"},
    };
    for (const ListenerCase& c : cases) {
        SCOPED_TRACE(c.name);
        run(c.script);
        run("cc.Director:getInstance():getEventDispatcher():addEventListenerWithFixedPriority(listener, 1)");
        c.feed();
        EXPECT_EQ(calls(), c.expected);
        // Without this the listener would stay in the dispatcher after the global is overwritten,
        // and would add its own lines when a later row sends the same kind of event.
        run("cc.Director:getInstance():getEventDispatcher():removeEventListener(listener)");
    }
}

TEST_F(ListenerBindingsTest, TheBeganResultClaimsTheTouchOnlyWhenTrue)
{
    // A native listener after the script's: it sees only touches left unclaimed.
    auto* probe = EventListenerTouchOneByOne::create();
    // Returns false so that the probe never claims a touch itself. Its line in the record means
    // that the script's listener let the touch through.
    probe->onTouchBegan = [this](Touch*, Event*) {
        run("calls[#calls + 1] = 'probe'");
        return false;
    };
    // Priority 2 comes after the script listener's 1, so the probe's silence can be put down to
    // the script having swallowed the touch.
    dispatcher->addEventListenerWithFixedPriority(probe, 2);
    // The dispatcher takes a one-by-one listener only once it has a began callback.
    run("listener = cc.EventListenerTouchOneByOne:create()\n"
        "listener:setSwallowTouches(true)\n"
        "listener:registerScriptHandler(recorder('placeholder'), 40)\n"
        "cc.Director:getInstance():getEventDispatcher():addEventListenerWithFixedPriority(listener, 1)");
    // The claim does not follow Lua's own notion of truth, in which 0 is true: here 1 claims and 0
    // does not. A handler that raises an error counts as not claiming, so "error" is recorded and
    // the probe still sees the touch.
    const struct {
        const char* body;
        const char* expected;
    } cases[] = {
        {"return true", "began"},
        {"return 1", "began"},
        {"return false", "began;probe"},
        {"return nil", "began;probe"},
        {"return 0", "began;probe"},
        {"error('boom')", "began;error;probe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // Kind 40 is bound anew in each round while the listener stays in the dispatcher. "began"
        // is recorded ahead of the tested body, so it appears even when that body raises an error.
        run(std::string("listener:registerScriptHandler(function() calls[#calls + 1] = 'began'; ") + c.body +
            " end, 40)");
        tap();
        EXPECT_EQ(calls(), c.expected);
    }
}

TEST_F(ListenerBindingsTest, ANewFunctionReplacesTheOldOneAndANonFunctionSilencesTheKind)
{
    run("listener = cc.EventListenerTouchOneByOne:create()\n"
        "listener:registerScriptHandler(recorder('first', true), 40)\n"
        "cc.Director:getInstance():getEventDispatcher():addEventListenerWithFixedPriority(listener, 1)");
    const int first = handlerOf("listener", Kind::EVENT_TOUCH_BEGAN);
    ASSERT_GT(first, 0);
    // The count already includes the first function, so a replacement must leave it unchanged: one
    // function is stored and one is released.
    const int stored = storedFunctions();

    // The callback made for the first function calls the second.
    run("listener:registerScriptHandler(recorder('second', true), 40)");
    // The id changes although the listener is the same, so code that keeps an old id no longer
    // refers to the handler in use.
    EXPECT_NE(handlerOf("listener", Kind::EVENT_TOUCH_BEGAN), first);
    EXPECT_EQ(storedFunctions(), stored) << "the first function was released";
    tap();
    EXPECT_EQ(calls(), "second cc.Touch cc.EventTouch");

    // Anything but a function clears the kind: the id becomes 0 and the stored function is let go.
    // The listener remains in the dispatcher, so the tap below still reaches it but calls nothing.
    run("listener:registerScriptHandler('not a function', 40)");
    EXPECT_EQ(handlerOf("listener", Kind::EVENT_TOUCH_BEGAN), 0);
    EXPECT_EQ(storedFunctions(), stored - 1);
    tap();
    EXPECT_EQ(calls(), "");
}

TEST_F(ListenerBindingsTest, KindsOfAnotherClassAreIgnored)
{
    // Taken before either binding, so that the two calls can be told apart: kind 42 must store
    // nothing and kind 46 exactly one function.
    const int stored = storedFunctions();
    run("listener = cc.EventListenerTouchAllAtOnce:create()\n"
        "listener:registerScriptHandler(recorder('one ended'), 42)\n"
        "listener:registerScriptHandler(recorder('all ended'), 46)\n"
        "cc.Director:getInstance():getEventDispatcher():addEventListenerWithFixedPriority(listener, 1)");
    EXPECT_EQ(handlerOf("listener", Kind::EVENT_TOUCH_ENDED), 0);
    EXPECT_EQ(storedFunctions(), stored + 1) << "no id is made for an ignored kind";
    // The end of the tap is delivered although no began handler is bound, unlike for a one-by-one
    // listener, which needs a began callback to be accepted at all.
    tap();
    EXPECT_EQ(calls(), "all ended {cc.Touch} cc.EventTouch");
}

// Like every other listener's, with the one ignored value older scripts pass.
TEST_F(ListenerBindingsTest, MouseCreateTakesNothingOrOneIgnoredValue)
{
    // The value's type does not matter, as the table in the third call shows; only the number of
    // arguments is checked.
    EXPECT_EQ(eval("tolua.type(cc.EventListenerMouse:create())"), "cc.EventListenerMouse");
    EXPECT_EQ(eval("tolua.type(cc.EventListenerMouse:create(0))"), "cc.EventListenerMouse");
    EXPECT_EQ(eval("tolua.type(cc.EventListenerMouse:create({}))"), "cc.EventListenerMouse");
    // select('#') counts results, so "0" means that a refused call returns nothing at all, not
    // even a nil.
    EXPECT_EQ(eval("select('#', cc.EventListenerMouse:create(0, 0))"), "0");
    EXPECT_EQ(eval("select('#', cc.EventListenerMouse.create())"), "0") << "no class table";
}

TEST_F(ListenerBindingsTest, ACloneSwallowsAndKeepsTheFunctionsUnderItsOwnIds)
{
    run("source = cc.EventListenerTouchOneByOne:create()\n"
        "source:setSwallowTouches(true)\n"
        "source:registerScriptHandler(recorder('began', true), 40)\n"
        "source:registerScriptHandler(recorder('ended'), 42)\n"
        "copy = source:clone()");
    EXPECT_EQ(eval("tolua.type(copy)"), "cc.EventListenerTouchOneByOne");
    EXPECT_EQ(eval("copy:isSwallowTouches()"), "true");
    // Ids of its own let the clone and the source be changed or cleared separately. Both kinds
    // bound on the source are checked, and the kind it never had must stay empty on the clone.
    for (Kind kind : {Kind::EVENT_TOUCH_BEGAN, Kind::EVENT_TOUCH_ENDED}) {
        EXPECT_GT(handlerOf("copy", kind), 0);
        EXPECT_NE(handlerOf("copy", kind), handlerOf("source", kind));
    }
    EXPECT_EQ(handlerOf("copy", Kind::EVENT_TOUCH_MOVED), 0);

    // Rebinds the source only after the clone was made, and adds only the clone. A clone that
    // looked up its source's current handler would record "replaced" here.
    run("source:registerScriptHandler(recorder('replaced', true), 40)\n"
        "cc.Director:getInstance():getEventDispatcher():addEventListenerWithFixedPriority(copy, 1)");
    auto* probe = EventListenerTouchOneByOne::create();
    probe->onTouchBegan = [this](Touch*, Event*) {
        run("calls[#calls + 1] = 'probe'");
        return false;
    };
    // Placed after the clone. Its missing line in the record shows that the swallow setting works
    // on the clone and is not merely reported by it.
    dispatcher->addEventListenerWithFixedPriority(probe, 2);
    tap();
    EXPECT_EQ(calls(), "began cc.Touch cc.EventTouch;ended cc.Touch cc.EventTouch")
        << "the clone calls the source's first functions and swallows the touch";

    // A listener without handlers clones to one whose callbacks stay empty.
    run("bare = cc.EventListenerKeyboard:create():clone()\n"
        "cc.Director:getInstance():getEventDispatcher():addEventListenerWithFixedPriority(bare, 1)");
    // The release reaches a listener that has no function to call, so it must pass without a line
    // or an error.
    dispatch(EventKeyboard(EventKeyboard::KeyCode::KEY_MENU, false));
    EXPECT_EQ(calls(), "");
}

TEST_F(ListenerBindingsTest, AClonedFocusListenerCallsTheFunctionUnderANewId)
{
    run("source = cc.EventListenerFocus:create()\n"
        "source:registerScriptHandler(recorder('focus'))\n"
        "copy = source:clone()\n"
        "cc.Director:getInstance():getEventDispatcher():addEventListenerWithFixedPriority(copy, 1)");
    EXPECT_NE(handlerOf("copy", Kind::EVENT_FOCUS), handlerOf("source", Kind::EVENT_FOCUS));
    // Removing the source's handler before the event shows that the clone's function does not
    // depend on it: the call still comes through the clone's id.
    run("ScriptHandlerMgr:getInstance():unregisterScriptHandler(source, 57)");
    // Focus events may carry no widgets; both null pointers arrive as nil and still count as
    // arguments.
    dispatch(EventFocus(nullptr, nullptr));
    EXPECT_EQ(calls(), "focus nil nil");
}

}  // namespace
}  // namespace brim
