/*
 * Drives widgets from the input side: touches enter at the view and travel through the dispatcher,
 * while focus moves by request, by a widget's own answer or by released directional keys. Touch
 * tests collect reports in a list and compare it whole, so a missing, extra or misplaced report
 * fails alike. Focus tests collect the (losing, getting) pair of each focus event. SetUp only
 * creates the button; each touch test puts it into the scene where it needs it. The focused widget
 * and the key navigation are static to Widget, so they can outlast the test that set them.
 */
#include "ui/Widget.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "scene_touches.h"
#include "director/EventFocus.h"
#include "director/EventKeyboard.h"
#include "director/EventListenerFocus.h"

namespace brim {
namespace ui {
namespace {

using Strings = std::vector<std::string>;
using TouchType = Widget::TouchEventType;

// The names are indexed by the enumerator's value, so their order has to follow that of the touch
// event type. The index is not checked.
const char* nameOf(TouchType type) {
    static const char* const names[] = {"began", "moved", "ended", "canceled"};
    return names[static_cast<int>(type)];
}

// A widget that notes the touches its descendants report, then passes them up.
class InterceptWidget : public Widget {
public:
    static InterceptWidget* create(std::string name, Strings* journal) {
        auto* widget = new InterceptWidget();
        widget->_name = std::move(name);
        widget->_journal = journal;
        widget->init();
        widget->autorelease();
        return widget;
    }
    // Noting comes before the base call, and the base call hands the touch on to the next widget
    // up. So the nearest ancestor is written first, and without that call the climb would end
    // here. An entry reads like "near:began:button".
    void interceptTouchEvent(TouchType event, Widget* sender, Touch* touch) override {
        _journal->push_back(_name + ":" + nameOf(event) + ":" + sender->getName());
        Widget::interceptTouchEvent(event, sender, touch);
    }

private:
    std::string _name;
    Strings* _journal = nullptr;
};

// A running scene and a 100 x 100 widget "button" centred on (200, 200),
// touched through the view's entry points in GL coordinates.
class WidgetTouchTest : public testing::SceneTouchTest {
protected:
    void SetUp() override {
        SceneTouchTest::SetUp();
        button = sizedWidget("button");
        button->setPosition(Vec2(200, 200));
        button->setTouchEnabled(true);
        // A report with another sender gets a suffix, so comparing with plain words like "began"
        // checks the sender too. The listener captures the fixture and is of use only while the
        // test lives.
        button->addTouchEventListener(
            [this](Ref* sender, TouchType type) {
                journal.push_back(std::string(nameOf(type)) + (sender == button ? "" : ":wrong sender"));
            });
    }

    static Widget* sizedWidget(const std::string& name) {
        Widget* widget = Widget::create();
        widget->setName(name);
        // Has to come before the size, or the widget would keep its renderer's size instead of 100
        // x 100.
        widget->ignoreContentAdaptWithSize(false);
        widget->setContentSize(Size(100, 100));
        return widget;
    }

    Widget* button = nullptr;
    // Centred on (200, 200), the button covers 150 to 250 on both axes. The inside point is its
    // centre and (400, 400) lies well clear of it.
    const Vec2 kInside{200, 200};
    const Vec2 kOutside{400, 400};
};

TEST_F(WidgetTouchTest, TouchSequencesReportWhatTheReleaseMeans) {
    scene->addChild(button);
    struct Case {
        const char* name;
        std::vector<std::pair<char, Vec2>> steps;  // b(egan), m(oved), e(nded)
        Strings reports;
    };
    const Vec2 in = kInside;
    const Vec2 out = kOutside;
    // The release point alone decides between ended and canceled: moves outside still report
    // "moved", and coming back before the release ends normally. A touch that began outside was
    // not claimed, so its later moves over the button report nothing. The corner case at (248,
    // 152) is 2 points inside the right and bottom edges.
    const Case cases[] = {
        {"pressAndRelease", {{'b', in}, {'m', in + Vec2(10, 0)}, {'e', in}}, {"began", "moved", "ended"}},
        {"releaseOutside", {{'b', in}, {'m', out}, {'e', out}}, {"began", "moved", "canceled"}},
        {"backInsideBeforeRelease", {{'b', in}, {'m', out}, {'m', in}, {'e', in}},
         {"began", "moved", "moved", "ended"}},
        {"beganOutside", {{'b', out}, {'m', in}, {'e', in}}, {}},
        {"nearTheCorner", {{'b', Vec2(248, 152)}, {'e', Vec2(248, 152)}}, {"began", "ended"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one button, so each has to start with an empty journal.
        journal.clear();
        for (const auto& step : c.steps) {
            if (step.first == 'b') began(step.second);
            if (step.first == 'm') moved(step.second);
            if (step.first == 'e') ended(step.second);
        }
        EXPECT_EQ(c.reports, journal);
        // The highlight must be gone after a canceled or unclaimed touch just as after a normal
        // release.
        EXPECT_FALSE(button->isHighlighted());
    }
    // The default 3D projection maps window points back within a pixel.
    began(kInside);
    moved(kOutside);
    ended(kOutside);
    EXPECT_NEAR(kInside.x, button->getTouchBeganPosition().x, 1.0f);
    EXPECT_NEAR(kOutside.y, button->getTouchMovePosition().y, 1.0f);
    EXPECT_NEAR(kOutside.x, button->getTouchEndPosition().x, 1.0f);
}

TEST_F(WidgetTouchTest, DisabledOrHiddenWidgetsAndTheirDescendantsClaimNothing) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas capture nothing. Each gets the
        // button and both ancestors and changes just one of them.
        void (*spoil)(Widget* button, Widget* ancestorWidget, Node* plainAncestor);
    };
    const Case cases[] = {
        {"disabled", [](Widget* b, Widget*, Node*) { b->setEnabled(false); }},
        {"invisible", [](Widget* b, Widget*, Node*) { b->setVisible(false); }},
        {"disabledAncestorWidget", [](Widget*, Widget* a, Node*) { a->setEnabled(false); }},
        {"invisibleAncestorWidget", [](Widget*, Widget* a, Node*) { a->setVisible(false); }},
        {"invisiblePlainAncestor", [](Widget*, Widget*, Node* p) { p->setVisible(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A disabled widget two levels up counts: a plain node lies between.
        Widget* ancestor = Widget::create();
        Node* plain = Node::create();
        scene->addChild(ancestor);
        ancestor->addChild(plain);
        // The button may still hang under the last case's plain node, and a node needs to be free
        // of its parent before it is added elsewhere.
        button->removeFromParent();
        plain->addChild(button);
        // Undoes what the first two cases did to the shared button; the ancestors are new in each
        // round.
        button->setEnabled(true);
        button->setVisible(true);
        journal.clear();
        // This tap proves that the chain works before it is spoiled, so the silence afterwards can
        // only come from the spoiling.
        tap(kInside);
        EXPECT_EQ((Strings{"began", "ended"}), journal);

        c.spoil(button, ancestor, plain);
        journal.clear();
        tap(kInside);
        EXPECT_TRUE(journal.empty());
        // Takes the whole chain out, button included, so that the next case does not have an old
        // ancestor in the scene.
        scene->removeChild(ancestor, true);
    }
}

TEST_F(WidgetTouchTest, InterceptionClimbsTheWidgetAncestorsUntilAPlainNode) {
    struct Case {
        const char* name;
        bool plainNodeBetween;
        Strings intercepted;
    };
    // For one touch event the nearest ancestor hears first, then the farther one. With a plain
    // node between them, the parent of "near" is no widget and the climb stops there, so "far"
    // hears nothing although it is still an ancestor.
    const Case cases[] = {
        {"allWidgets", false,
         {"near:began:button", "far:began:button", "near:moved:button", "far:moved:button",
          "near:ended:button", "far:ended:button"}},
        {"plainNodeStopsIt", true, {"near:began:button", "near:moved:button", "near:ended:button"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Strings intercepted;
        InterceptWidget* far = InterceptWidget::create("far", &intercepted);
        InterceptWidget* near = InterceptWidget::create("near", &intercepted);
        scene->addChild(far);
        // Without the plain node, "far" itself is the parent of "near".
        Node* between = far;
        if (c.plainNodeBetween) {
            between = Node::create();
            far->addChild(between);
        }
        between->addChild(near);
        button->removeFromParent();
        near->addChild(button);

        began(kInside);
        moved(kInside + Vec2(5, 5));
        ended(kInside);
        EXPECT_EQ(c.intercepted, intercepted);
        // The widgets write into a list that ends with this round, so they leave the scene before
        // it does.
        scene->removeChild(far, true);
    }
}

TEST_F(WidgetTouchTest, EnablingTouchTwiceRegistersOneListener) {
    scene->addChild(button);
    // SetUp has already enabled touch, so this is the second time.
    button->setTouchEnabled(true);
    tap(kInside);
    EXPECT_EQ((Strings{"began", "ended"}), journal);

    // One call has to undo both enables: a leftover registration would still report the next tap.
    button->setTouchEnabled(false);
    journal.clear();
    tap(kInside);
    EXPECT_TRUE(journal.empty());
}

TEST_F(WidgetTouchTest, TheFrontWidgetSwallowsTheTouch) {
    Widget* front = sizedWidget("front");
    front->setPosition(Vec2(200, 200));
    front->setTouchEnabled(true);
    // Both widgets write to one journal and the prefix tells them apart. The button's plain words
    // are missing from the expected list, which shows that the touch went no further.
    front->addTouchEventListener([this](Ref*, TouchType type) { journal.push_back(std::string("front:") + nameOf(type)); });
    scene->addChild(button);
    // Same place and same default order as the button, so being added later is what puts this one
    // in front.
    scene->addChild(front);
    tap(kInside);
    EXPECT_EQ((Strings{"front:began", "front:ended"}), journal);
}

TEST_F(WidgetTouchTest, WidgetsAmongProtectedChildrenTakeTouchesInDrawingOrder) {
    struct Case {
        const char* name;
        int protectedZ;
        int ordinaryZ;
        const char* first;  // the widget drawn last, which takes the touch
    };
    // The two child lists do not share one scale: a protected child at 5 still lies under an
    // ordinary one at 0. Below zero the ordinary child goes behind the protected one at 0.
    const Case cases[] = {
        {"ordinaryAtZeroOverProtectedAtFive", 5, 0, "ordinary"},
        {"protectedAtZeroOverOrdinaryBelowZero", 0, -1, "protected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProtectedNode* owner = ProtectedNode::create();
        scene->addChild(owner);
        Strings claims;
        // The protected widget is added first in both cases, so in the second case the earlier one
        // takes the touch and the order of adding cannot be the reason.
        for (const char* name : {"protected", "ordinary"}) {
            Widget* widget = sizedWidget(name);
            widget->setPosition(kInside);
            widget->setTouchEnabled(true);
            widget->addTouchEventListener([&claims, name](Ref*, TouchType type) {
                // Claiming is settled when the touch begins, so one entry per claiming widget is
                // enough.
                if (type == TouchType::BEGAN) claims.push_back(name);
            });
            // The name is a character pointer; wrapping it in a string compares the text and not
            // the addresses.
            if (std::string(name) == "protected") {
                owner->addProtectedChild(widget, c.protectedZ);
            } else {
                owner->addChild(widget, c.ordinaryZ);
            }
        }
        tap(kInside);
        EXPECT_EQ(Strings{c.first}, claims);
        // The listeners hold a reference to this round's list, so their widgets leave the scene
        // first.
        scene->removeChild(owner, true);
    }
}

// --- focus ---------------------------------------------------------------------

class WidgetFocusTest : public testing::RunningSceneTest {
protected:
    void SetUp() override {
        RunningSceneTest::SetUp();
        listener = EventListenerFocus::create();
        listener->onFocusChanged = [this](Widget* lose, Widget* get) { moves.emplace_back(lose, get); };
        // A listener with a fixed priority hangs on no node, so removing the scene's nodes would
        // not take it along; TearDown removes it by hand.
        dispatcher->addEventListenerWithFixedPriority(listener, 1);
        for (Widget*& widget : widgets) {
            widget = Widget::create();
            scene->addChild(widget);
        }
    }
    // Navigation is static and would go on into the next test. The listener goes before the base
    // teardown, since its callback writes into this fixture.
    void TearDown() override {
        Widget::enableDpadNavigation(false);
        dispatcher->removeEventListener(listener);
        RunningSceneTest::TearDown();
    }

    // The event lives on the stack for the length of the dispatch, so nothing may keep its
    // address.
    void key(EventKeyboard::KeyCode code, bool pressed) {
        EventKeyboard event(code, pressed);
        dispatcher->dispatchEvent(&event);
    }

    EventListenerFocus* listener = nullptr;
    std::vector<std::pair<Widget*, Widget*>> moves;  // (losing, getting) of each EventFocus
    // Held by the scene. In the directional test index 0 is the middle and 1 to 4 are its
    // neighbours.
    Widget* widgets[5] = {};
};

TEST_F(WidgetFocusTest, RequestFocusMovesItOnceAndOnlyWhenItChanges) {
    Widget* a = widgets[0];
    Widget* b = widgets[1];
    a->requestFocus();
    ASSERT_EQ(1u, moves.size());
    // The first request has no loser, so that side is null. The cast gives the pair the element
    // type of the list.
    EXPECT_EQ(std::make_pair(static_cast<Widget*>(nullptr), a), moves[0]);
    EXPECT_EQ(a, Widget::getCurrentFocusedWidget());

    moves.clear();
    a->requestFocus();
    EXPECT_TRUE(moves.empty());

    b->requestFocus();
    ASSERT_EQ(1u, moves.size());
    EXPECT_EQ(std::make_pair(a, b), moves[0]);
    EXPECT_FALSE(a->isFocused());
    EXPECT_TRUE(b->isFocused());
    EXPECT_EQ(b, Widget::getCurrentFocusedWidget());
}

TEST_F(WidgetFocusTest, AnUnfocusedLosingWidgetStandsForTheFocusedOne) {
    Widget* focused = widgets[0];
    Widget* bystander = widgets[1];
    Widget* target = widgets[2];
    focused->requestFocus();
    moves.clear();

    // The bystander is named as the loser but does not have the focus, so the event names the
    // widget that does: (focused, target), not (bystander, target).
    bystander->dispatchFocusEvent(bystander, target);
    ASSERT_EQ(1u, moves.size());
    EXPECT_EQ(std::make_pair(focused, target), moves[0]);
    EXPECT_FALSE(focused->isFocused());
    EXPECT_TRUE(target->isFocused());
}

TEST_F(WidgetFocusTest, ANullAnswerOfTheOverrideLeavesTheSearchToTheRules) {
    Widget* current = widgets[0];
    Widget* other = widgets[1];
    current->requestFocus();
    moves.clear();

    // A null answer counts as no answer and the usual search goes on. For this widget it finds
    // nobody else, so it returns the current one and sends no event.
    current->onNextFocusedWidget = [](Widget::FocusDirection) -> Widget* { return nullptr; };
    EXPECT_EQ(current, current->findNextFocusedWidget(Widget::FocusDirection::LEFT, current));
    EXPECT_TRUE(moves.empty());

    current->onNextFocusedWidget = [other](Widget::FocusDirection) { return other; };
    // Despite its name the search also moves the focus: a widget given by the override is focused
    // and announced before the call returns.
    EXPECT_EQ(other, current->findNextFocusedWidget(Widget::FocusDirection::LEFT, current));
    EXPECT_EQ(1u, moves.size());
    EXPECT_EQ(other, Widget::getCurrentFocusedWidget());
}

TEST_F(WidgetFocusTest, ReleasedDpadKeysMoveTheFocusWhileNavigationIsOn) {
    // widgets[0] in the middle, its neighbours by direction.
    Widget* middle = widgets[0];
    // Directions are numbered from 0 in the order left, right, up, down, so adding 1 skips the
    // middle: left gives widgets[1] and down gives widgets[4].
    middle->onNextFocusedWidget = [this](Widget::FocusDirection direction) {
        return widgets[1 + static_cast<int>(direction)];
    };
    middle->requestFocus();
    Widget::enableDpadNavigation(true);
    moves.clear();

    using Code = EventKeyboard::KeyCode;
    // GLFW has no directional pad: other keys come through the view's own entry point.
    GLView::onKey(nullptr, GLFW_KEY_LEFT, 0, GLFW_RELEASE, 0);
    // Neither the release of another key nor the press of a directional one may move the focus;
    // only the release of a directional key does.
    GLView::onKey(nullptr, GLFW_KEY_A, 0, GLFW_RELEASE, 0);
    key(Code::KEY_DPAD_LEFT, true);
    EXPECT_TRUE(moves.empty());

    const std::pair<Code, int> cases[] = {
        {Code::KEY_DPAD_LEFT, 1}, {Code::KEY_DPAD_RIGHT, 2}, {Code::KEY_DPAD_UP, 3}, {Code::KEY_DPAD_DOWN, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.first));
        // Only the middle widget has an answer for each direction, so it must hold the focus again
        // before the next key. The list is cleared afterwards because this request sends an event
        // too.
        middle->requestFocus();
        moves.clear();
        key(c.first, false);
        EXPECT_EQ(widgets[c.second], Widget::getCurrentFocusedWidget());
        EXPECT_EQ(1u, moves.size());
    }

    // With the middle focused, a handled key would certainly move the focus, so the silence shows
    // that navigation is off.
    middle->requestFocus();
    Widget::enableDpadNavigation(false);
    moves.clear();
    key(Code::KEY_DPAD_LEFT, false);
    EXPECT_TRUE(moves.empty());
}

TEST_F(WidgetFocusTest, DestroyingTheFocusedWidgetClearsTheFocusAndTheNavigation) {
    Widget* doomed = Widget::create();
    // The widget is not added to the scene, so its holders are this reference and the pool. Once
    // both are given up below it is destroyed on the spot; the other widgets survive the pool's
    // clearing because the scene holds them.
    doomed->retain();
    doomed->requestFocus();
    Widget::enableDpadNavigation(true);
    doomed->release();
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(nullptr, Widget::getCurrentFocusedWidget());

    // No controller is left to act on the keys.
    Widget* next = widgets[0];
    // A focused widget with a ready answer is in place, so a key that still reached the navigation
    // would move the focus to widgets[1]. Navigation was not switched off by hand: destroying the
    // focused widget ended it.
    next->requestFocus();
    next->onNextFocusedWidget = [this](Widget::FocusDirection) { return widgets[1]; };
    moves.clear();
    key(EventKeyboard::KeyCode::KEY_DPAD_RIGHT, false);
    EXPECT_TRUE(moves.empty());
    EXPECT_EQ(next, Widget::getCurrentFocusedWidget());
}

}  // namespace
}  // namespace ui
}  // namespace brim
