// Keyboard, mouse, focus and acceleration listeners: each kind of event
// reaches only its own kind's listeners and the callback its data selects,
// with the event's data; a clone routes exactly as the listener it copies.

#include "running_scene.h"

#include "director/EventAcceleration.h"
#include "director/EventFocus.h"
#include "director/EventKeyboard.h"
#include "director/EventListenerAcceleration.h"
#include "director/EventListenerFocus.h"
#include "director/EventListenerKeyboard.h"
#include "director/EventListenerMouse.h"
#include "director/EventMouse.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace brim {
namespace {

using Key = EventKeyboard::KeyCode;
using MouseType = EventMouse::MouseEventType;

// Widgets are only compared by address here; these stand in for two of them.
int widgetA;
int widgetB;
// The two addresses differ from each other and from null, which is all the tests use; neither may
// be dereferenced as a widget.
ui::Widget* const kWidgetA = reinterpret_cast<ui::Widget*>(&widgetA);
ui::Widget* const kWidgetB = reinterpret_cast<ui::Widget*>(&widgetB);

// An address that is neither widget nor null gives "?", so a garbled pointer is not mistaken for
// no widget.
std::string widgetName(ui::Widget* widget)
{
    return widget == kWidgetA ? "A" : widget == kWidgetB ? "B" : widget ? "?" : "none";
}

// Joins the values with single spaces. %g drops trailing zeros, so 7.5 and 8 become "7.5 8", the
// form the expected lines are written in.
std::string numbers(std::initializer_list<double> values)
{
    std::string text;
    for (double value : values) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%s%g", text.empty() ? "" : " ", value);
        text += buffer;
    }
    return text;
}

std::unique_ptr<EventMouse> mouseEvent(MouseType type, int button, float x, float y, float scrollX = 0,
                                       float scrollY = 0)
{
    auto event = std::make_unique<EventMouse>(type);
    event->setMouseButton(button);
    event->setCursorPosition(x, y);
    event->setScrollData(scrollX, scrollY);
    return event;
}

std::unique_ptr<EventAcceleration> accelerationEvent(double x, double y, double z, double timestamp)
{
    Acceleration sample;
    sample.x = x;
    sample.y = y;
    sample.z = z;
    sample.timestamp = timestamp;
    return std::make_unique<EventAcceleration>(sample);
}

// One event and the journal lines it should cause, in order. `make` builds the event only when its
// case runs, and an empty `expected` means that no listener may write anything.
struct RoutingCase {
    const char* what;
    std::function<std::unique_ptr<Event>()> make;
    std::vector<std::string> expected;
};

// Holds one listener of each kind, plus a second keyboard listener, all writing into one journal.
// A test files a set of them with file() and then lets expectRouting() compare the journal with a
// table, so originals and clones are held to the same lines.
class ListenerKindsTest : public testing::RunningSceneTest {
protected:
    void SetUp() override
    {
        // Runs first, because the base class sets up the dispatcher. The listeners are created
        // below but not filed, which leaves each test to choose what it files.
        RunningSceneTest::SetUp();
        keyboard = EventListenerKeyboard::create();
        keyboard->onKeyPressed = [this](Key key, Event* e) { note("keyboard pressed", int(key), e); };
        keyboard->onKeyReleased = [this](Key key, Event* e) { note("keyboard released", int(key), e); };
        // A listener without a release callback: releases pass it by.
        pressOnly = EventListenerKeyboard::create();
        pressOnly->onKeyPressed = [this](Key key, Event* e) { note("pressOnly pressed", int(key), e); };

        mouse = EventListenerMouse::create();
        // Makes one callback for each mouse action, differing only in the word it writes. An event
        // routed to the wrong callback thus shows up as a wrong word, and each line carries
        // button, position and scroll to show that the data came through.
        auto mouseNote = [this](const char* what) {
            return [this, what](EventMouse* e) {
                journal.push_back(std::string("mouse ") + what + " button " + std::to_string(e->getMouseButton()) +
                                  " at " + numbers({e->getCursorX(), e->getCursorY()}) + " scroll " +
                                  numbers({e->getScrollX(), e->getScrollY()}));
            };
        };
        mouse->onMouseDown = mouseNote("down");
        mouse->onMouseUp = mouseNote("up");
        mouse->onMouseMove = mouseNote("move");
        mouse->onMouseScroll = mouseNote("scroll");

        focus = EventListenerFocus::create();
        focus->onFocusChanged = [this](ui::Widget* lost, ui::Widget* got) {
            journal.push_back("focus lost " + widgetName(lost) + " got " + widgetName(got));
        };

        acceleration = EventListenerAcceleration::create([this](Acceleration* sample, Event*) {
            journal.push_back("acceleration " + numbers({sample->x, sample->y, sample->z, sample->timestamp}));
        });
    }

    // A missing event, or one of another kind, adds a suffix that no expected line has, so the
    // comparison fails.
    void note(const std::string& what, int key, Event* event)
    {
        journal.push_back(what + " " + std::to_string(key) +
                          (event && event->getType() == Event::Type::KEYBOARD ? "" : " (not the key event)"));
    }

    // The order is part of the test: `keyboard` stands before `pressOnly`, and both hear a key
    // press.
    std::vector<EventListener*> all() const { return {keyboard, pressOnly, mouse, focus, acceleration}; }

    // Gives the listeners rising priorities 1, 2, 3 and so on. As lower numbers run first, those
    // hearing the same event are called in list order.
    void file(const std::vector<EventListener*>& listeners)
    {
        int priority = 1;
        for (EventListener* listener : listeners) {
            dispatcher->addEventListenerWithFixedPriority(listener, priority++);
        }
    }

    // Works for any set filed in the order of all(). The label tells in a failure message whether
    // originals or clones were at work.
    void expectRouting(const char* label)
    {
        // The events without a listener callback matter as much as the rest: a key release must
        // skip `pressOnly`, and a mouse event of no type must reach none of the four mouse
        // callbacks.
        const RoutingCase cases[] = {
            {"key down", [] { return std::make_unique<EventKeyboard>(Key::KEY_A, true); },
             {"keyboard pressed " + std::to_string(int(Key::KEY_A)),
              "pressOnly pressed " + std::to_string(int(Key::KEY_A))}},
            {"key up", [] { return std::make_unique<EventKeyboard>(Key::KEY_ESCAPE, false); },
             {"keyboard released " + std::to_string(int(Key::KEY_ESCAPE))}},
            {"button down", [] { return mouseEvent(MouseType::MOUSE_DOWN, 0, 3, 4); },
             {"mouse down button 0 at 3 4 scroll 0 0"}},
            {"button up", [] { return mouseEvent(MouseType::MOUSE_UP, 1, 5, 6); },
             {"mouse up button 1 at 5 6 scroll 0 0"}},
            {"move", [] { return mouseEvent(MouseType::MOUSE_MOVE, -1, 7.5f, 8); },
             {"mouse move button -1 at 7.5 8 scroll 0 0"}},
            {"wheel", [] { return mouseEvent(MouseType::MOUSE_SCROLL, -1, 1, 2, 0, -1); },
             {"mouse scroll button -1 at 1 2 scroll 0 -1"}},
            {"mouse of no type", [] { return mouseEvent(MouseType::MOUSE_NONE, 0, 1, 1); }, {}},
            {"focus", [] { return std::make_unique<EventFocus>(kWidgetA, kWidgetB); }, {"focus lost A got B"}},
            {"focus to nothing", [] { return std::make_unique<EventFocus>(kWidgetB, nullptr); },
             {"focus lost B got none"}},
            {"acceleration", [] { return accelerationEvent(0.25, -1, 9.5, 12); }, {"acceleration 0.25 -1 9.5 12"}},
        };
        for (const RoutingCase& c : cases) {
            // Cleared for every case, so that a stray line counts against the event that caused
            // it.
            journal.clear();
            // The test owns the event and keeps it alive through the dispatch, which is given only
            // a plain pointer.
            std::unique_ptr<Event> event = c.make();
            dispatcher->dispatchEvent(event.get());
            EXPECT_EQ(journal, c.expected) << label << ": " << c.what;
        }
    }

    EventListenerKeyboard* keyboard = nullptr;
    EventListenerKeyboard* pressOnly = nullptr;
    EventListenerMouse* mouse = nullptr;
    EventListenerFocus* focus = nullptr;
    EventListenerAcceleration* acceleration = nullptr;
};

TEST_F(ListenerKindsTest, EachEventReachesItsKindsCallbackWithItsData)
{
    file(all());
    expectRouting("originals");
}

TEST_F(ListenerKindsTest, ClonesCopyTheCallbacksAndStartUnfiled)
{
    // The originals are filed before they are cloned, so the checks below show that a clone does
    // not take over its original's registration.
    file(all());
    std::vector<EventListener*> clones;
    for (EventListener* original : all()) {
        EventListener* copy = original->clone();
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, original);
        // Same type and same listener ID: the dispatcher finds listeners by ID, so a copy with
        // another one would never hear its events.
        EXPECT_EQ(copy->getType(), original->getType());
        EXPECT_EQ(copy->getListenerID(), original->getListenerID());
        EXPECT_FALSE(copy->isRegistered()) << copy->getListenerID();
        // A fresh copy is enabled but paused until it is filed, and it must already pass
        // checkAvailable(), which depends on the callbacks having been copied.
        EXPECT_TRUE(copy->isPaused()) << copy->getListenerID();
        EXPECT_TRUE(copy->isEnabled()) << copy->getListenerID();
        EXPECT_TRUE(copy->checkAvailable()) << copy->getListenerID();
        clones.push_back(copy);
    }
    // Only the clones are filed now: every line below comes from a copy.
    for (EventListener* original : all()) {
        dispatcher->removeEventListener(original);
    }
    // The clones were collected in the order of all(), so they get the same priorities and the
    // table's order of lines still holds.
    file(clones);
    expectRouting("clones");
}

TEST_F(ListenerKindsTest, ListenersWithoutCallbacksAreRefused)
{
    EventListenerKeyboard* silentKeyboard = EventListenerKeyboard::create();
    EventListenerFocus* silentFocus = EventListenerFocus::create();
    EventListenerMouse* silentMouse = EventListenerMouse::create();
    // All three go through the same call. The keyboard and focus listeners come back unregistered,
    // since nothing could be called on them.
    file({silentKeyboard, silentFocus, silentMouse});
    EXPECT_FALSE(silentKeyboard->isRegistered());
    EXPECT_FALSE(silentFocus->isRegistered());
    EXPECT_TRUE(silentMouse->isRegistered()) << "a mouse listener is taken without callbacks";

    journal.clear();
    // The fixture's own listeners are not filed here, so the journal can only stay empty. The
    // mouse move reaches the registered listener whose callbacks are unset; calling an empty
    // std::function would throw, so it has to be skipped.
    EventKeyboard key(Key::KEY_A, true);
    dispatcher->dispatchEvent(&key);
    std::unique_ptr<EventMouse> move = mouseEvent(MouseType::MOUSE_MOVE, -1, 1, 1);
    dispatcher->dispatchEvent(move.get());
    EXPECT_TRUE(journal.empty());
}

}  // namespace
}  // namespace brim
