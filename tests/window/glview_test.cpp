/*
 * Runs GLView against a real GLFW window and checks what comes out: window sizes, GL boxes, key
 * codes, typed text, touches and mouse events. The fixture builds a fresh view for each test and
 * gives it to the shared Director. Input tests call GLView's static callbacks directly, and
 * listeners on the director's dispatcher write down what arrives; text tests attach a Typing
 * delegate and read the string it collects. As the Director and the autorelease pool outlive a
 * test, TearDown ends the one and empties the other before the next test starts.
 */
#include "platform/GLView.h"

#include "2d/Scene.h"
#include "director/Director.h"
#include "director/EventDispatcher.h"
#include "director/EventKeyboard.h"
#include "director/EventListenerKeyboard.h"
#include "director/EventListenerMouse.h"
#include "director/EventListenerTouch.h"
#include "director/EventMouse.h"
#include "director/IMEDelegate.h"
#include "director/Touch.h"
#include "foundation/AutoreleasePool.h"
#include "../support/LogCapture.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <climits>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace brim {
namespace {

// A text field that agrees to attach and detach at any time. A local instance gives up the input
// focus when it is destroyed at the end of its test.
class Typing : public IMEDelegate {
public:
    std::string text;
    int deletions = 0;

protected:
    bool canAttachWithIME() override { return true; }
    bool canDetachWithIME() override { return true; }
    void insertText(const char* bytes, std::size_t length) override { text.append(bytes, length); }
    // Counts the call even when there is nothing to remove. pop_back() drops one byte, which is
    // one character only for ASCII, such as the letters the Backspace test types.
    void deleteBackward() override
    {
        ++deletions;
        if (!text.empty()) {
            text.pop_back();
        }
    }
};

// One real window under the test display, installed in the Director.
class GLViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        director = Director::getInstance();
        // TearDown and some tests still use this pointer after end() and mainLoop(), so the
        // fixture holds its own reference.
        director->retain();
        view = GLView::createWithRect("brim2d test", Rect(0, 0, 480, 320), 1.0f);
        // A fatal failure leaves SetUp here, but gtest still runs TearDown, which is why that
        // method checks view for null.
        ASSERT_NE(view, nullptr);
        view->retain();
        director->setOpenGLView(view);
        dispatcher = director->getEventDispatcher();
    }

    void TearDown() override
    {
        if (director->getOpenGLView()) {
            director->end();
            // end() is followed by one more mainLoop(); the run loop test finds the view no longer
            // ready after this pair of calls.
            director->mainLoop();
        }
        director->release();
        // This need not be the view SetUp made: the zoom test replaces it and retains the
        // replacement, so the release still balances.
        if (view) {
            view->release();
        }
        PoolManager::getInstance()->getCurrentPool()->clear();
    }

    // Both listeners write to one journal, so a test can check the order between touch and mouse
    // events. Mouse entries end in the button, such as down0 or move-1; of the touch entries only
    // began carries an id.
    void listenToMouse()
    {
        auto* mouse = EventListenerMouse::create();
        auto record = [this](const char* what) {
            // what is copied as a bare pointer into the handler, which outlives this call; that
            // works because the names passed in are string literals.
            return [this, what](EventMouse* event) {
                journal.push_back(std::string(what) + std::to_string(event->getMouseButton()));
                cursor = Vec2(event->getCursorX(), event->getCursorY());
                cursors.push_back(cursor);
                scroll = Vec2(event->getScrollX(), event->getScrollY());
            };
        };
        mouse->onMouseDown = record("down");
        mouse->onMouseUp = record("up");
        mouse->onMouseMove = record("move");
        mouse->onMouseScroll = record("scroll");
        dispatcher->addEventListenerWithFixedPriority(mouse, 1);

        auto* touches = EventListenerTouchOneByOne::create();
        touches->onTouchBegan = [this](Touch* touch, Event*) {
            journal.push_back("began" + std::to_string(touch->getId()));
            touchPoint = touch->getLocationInView();
            touchLocation = touch->getLocation();
            return true;
        };
        touches->onTouchMoved = [this](Touch*, Event*) { journal.push_back("moved"); };
        touches->onTouchEnded = [this](Touch*, Event*) { journal.push_back("ended"); };
        dispatcher->addEventListenerWithFixedPriority(touches, 1);
    }

    GLFWwindow* window() const { return view->getWindow(); }

    Director* director = nullptr;
    GLView* view = nullptr;
    EventDispatcher* dispatcher = nullptr;
    std::vector<std::string> journal;
    Vec2 cursor;
    Vec2 scroll;
    Vec2 touchPoint;
    Vec2 touchLocation;
    std::vector<Vec2> cursors;
};

// The window gets frame times zoom, cut to whole pixels: 1000 * 1.5 = 1500 and 700.9 * 1.5 =
// 1051.35, hence 1051. The frame size itself keeps its fraction and stays unzoomed.
TEST_F(GLViewTest, WindowSidesAreTheZoomedRectangleTruncated)
{
    director->end();
    director->mainLoop();
    view->release();
    view = GLView::createWithRect("zoomed", Rect(0, 0, 1000, 700.9f), 1.5f);
    ASSERT_NE(view, nullptr);
    view->retain();
    int width = 0;
    int height = 0;
    glfwGetWindowSize(view->getWindow(), &width, &height);
    EXPECT_EQ(width, 1500);
    EXPECT_EQ(height, 1051);
    EXPECT_EQ(view->getFrameSize(), Size(1000, 700.9f));
    EXPECT_EQ(GLView::getCurrent(), view);
}

TEST_F(GLViewTest, ASecondViewGoingLeavesGlfwAndTheFirstWindowAlive)
{
    testing::LogCapture logs;
    GLView* second = GLView::create("second");
    ASSERT_NE(second, nullptr);
    // The retain and release cancel out, so the pool holds the last reference and clearing it
    // destroys the view.
    second->retain();
    second->release();
    PoolManager::getInstance()->getCurrentPool()->clear();  // the second view dies here

    EXPECT_EQ(GLView::getCurrent(), view);
    EXPECT_EQ(glfwGetCurrentContext(), window()) << "the first window draws again";
    EXPECT_FALSE(glfwWindowShouldClose(window()));
    // Starting from 0 keeps a size query that GLFW rejects from passing as the expected 480.
    int width = 0;
    int height = 0;
    glfwGetWindowSize(window(), &width, &height);
    EXPECT_EQ(width, 480) << "GLFW still knows the window";
    view->pollEvents();
    director->mainLoop();
    for (const std::string& line : logs.take()) {
        EXPECT_EQ(line.find("GLFW"), std::string::npos) << line;
    }
}

TEST_F(GLViewTest, FramesAreFittedToTheDisplayAndNonsenseSizesRefused)
{
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    ASSERT_NE(monitor, nullptr);
    int x = 0, y = 0, areaWidth = 0, areaHeight = 0;
    glfwGetMonitorWorkarea(monitor, &x, &y, &areaWidth, &areaHeight);

    testing::LogCapture logs;
    // 2147483648 is 2^31, one more than the largest int, so the size has to be limited before it
    // is converted to whole pixels.
    view->setFrameSize(100000, 2147483648.0f);
    EXPECT_EQ(view->getFrameSize(), Size(static_cast<float>(areaWidth), static_cast<float>(areaHeight)));
    // take() also empties the capture, so the count of seven below starts from zero.
    EXPECT_FALSE(logs.take().empty()) << "the fitting is logged";

    const Size fitted = view->getFrameSize();
    // NaN makes any ordering comparison false, so a check for sides of zero or less would not
    // catch it.
    for (Size nonsense : {Size(NAN, 100), Size(100, -5), Size(0, 0)}) {
        view->setFrameSize(nonsense.width, nonsense.height);
        EXPECT_EQ(view->getFrameSize(), fitted) << nonsense.width << " x " << nonsense.height;
    }
    for (float zoom : {0.0f, -1.0f, NAN, INFINITY}) {
        view->setFrameZoomFactor(zoom);
        EXPECT_EQ(view->getFrameZoomFactor(), 1.0f) << zoom;
    }
    EXPECT_EQ(logs.take().size(), 7u) << "each refusal is logged";
    EXPECT_EQ(GLView::createWithRect("huge", Rect(0, 0, NAN, 10), 1.0f), nullptr);

    view->setFrameZoomFactor(4.0f);  // the fitted frame no longer fits: it shrinks with the zoom
    int width = 0;
    int height = 0;
    glfwGetWindowSize(window(), &width, &height);
    EXPECT_LE(width, areaWidth);
    EXPECT_LE(height, areaHeight);
}

// A script's viewport or scissor box in points becomes whole pixels: NaN is
// no box and leaves GL's as it was (said once, though a clipping node asks
// every frame); a box past an int's range is clamped to it.
TEST_F(GLViewTest, ViewportAndScissorBoxesOfEdgeNumbersAreIgnoredOrClamped)
{
    view->setViewPortInPoints(1, 2, 30, 40);
    view->setScissorInPoints(3, 4, 50, 60);
    std::array<GLint, 4> viewport{}, scissor{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    glGetIntegerv(GL_SCISSOR_BOX, scissor.data());

    testing::LogCapture logs;
    // Six bad calls in all, while the capture may end up with just two lines.
    for (int frame = 0; frame < 3; ++frame) {
        view->setViewPortInPoints(NAN, 0, 10, 10);
        view->setScissorInPoints(0, 0, 10, NAN);
    }
    std::array<GLint, 4> after{};
    glGetIntegerv(GL_VIEWPORT, after.data());
    EXPECT_EQ(after, viewport);
    glGetIntegerv(GL_SCISSOR_BOX, after.data());
    EXPECT_EQ(after, scissor);
    EXPECT_EQ(logs.take().size(), 2u) << "one line for each call";

    // 4294967296 is 2^32 and would become 0 if cut to 32 bits, so INT_MAX as the height shows a
    // clamp and not a wrap.
    view->setScissorInPoints(-1e20f, 0, 1e20f, 4294967296.0f);
    glGetIntegerv(GL_SCISSOR_BOX, after.data());
    EXPECT_EQ(after, (std::array<GLint, 4>{INT_MIN, 0, INT_MAX, INT_MAX}));
}

TEST_F(GLViewTest, KeysGoThroughTheTableAndRepeatsAreDropped)
{
    std::vector<std::pair<int, bool>> keys;
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [&](EventKeyboard::KeyCode code, Event*) { keys.emplace_back(static_cast<int>(code), true); };
    listener->onKeyReleased = [&](EventKeyboard::KeyCode code, Event*) { keys.emplace_back(static_cast<int>(code), false); };
    dispatcher->addEventListenerWithFixedPriority(listener, 1);

    GLView::onKey(window(), GLFW_KEY_A, 0, GLFW_PRESS, 0);
    GLView::onKey(window(), GLFW_KEY_A, 0, GLFW_REPEAT, 0);
    GLView::onKey(window(), GLFW_KEY_A, 0, GLFW_RELEASE, 0);
    EXPECT_EQ(keys, (std::vector<std::pair<int, bool>>{{121, true}, {121, false}}));

    struct Row {
        int glfwKey;
        int code;
    };
    // The codes are plain numbers, so a reordered KeyCode enumeration fails here. Keys without a
    // counterpart, such as F13, and numbers that are no GLFW key, such as 12345, give 0.
    const Row rows[] = {
        {GLFW_KEY_ESCAPE, 6},      {GLFW_KEY_BACKSPACE, 7}, {GLFW_KEY_KP_5, 78},  {GLFW_KEY_RIGHT_SHIFT, 12},
        {GLFW_KEY_F12, 55},        {GLFW_KEY_F13, 0},       {GLFW_KEY_WORLD_2, 0}, {GLFW_KEY_MENU, 0},
        {GLFW_KEY_WORLD_1, 120},   {GLFW_KEY_Z, 146},       {GLFW_KEY_KP_EQUAL, 86}, {12345, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(GLView::keyCodeOf(row.glfwKey), row.code) << "GLFW key " << row.glfwKey;
    }
}

// The character callback brings no control characters: Backspace (held,
// it repeats) deletes and Enter ends the entry, while keyboard listeners
// hear the keys as before (one press, one release).
TEST_F(GLViewTest, BackspaceDeletesAndEnterEndsTheEntryOfTheAttachedField)
{
    std::vector<std::pair<int, bool>> keys;
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [&](EventKeyboard::KeyCode code, Event*) { keys.emplace_back(static_cast<int>(code), true); };
    listener->onKeyReleased = [&](EventKeyboard::KeyCode code, Event*) { keys.emplace_back(static_cast<int>(code), false); };
    dispatcher->addEventListenerWithFixedPriority(listener, 1);

    // Nothing attached: the keys reach the listeners and edit nothing.
    GLView::onKey(window(), GLFW_KEY_BACKSPACE, 0, GLFW_PRESS, 0);
    GLView::onKey(window(), GLFW_KEY_ENTER, 0, GLFW_PRESS, 0);

    Typing field;
    ASSERT_TRUE(field.attachWithIME());
    for (unsigned int codePoint : {'A', 'B', 'C', 'D', 'E'}) {
        GLView::onCharacter(window(), codePoint);
    }
    // The press and the repeat take off E and D.
    GLView::onKey(window(), GLFW_KEY_BACKSPACE, 0, GLFW_PRESS, 0);
    GLView::onKey(window(), GLFW_KEY_BACKSPACE, 0, GLFW_REPEAT, 0);
    GLView::onKey(window(), GLFW_KEY_BACKSPACE, 0, GLFW_RELEASE, 0);
    EXPECT_EQ(field.text, "ABC");
    EXPECT_EQ(field.deletions, 2) << "the press and its repeat, not the release";

    GLView::onKey(window(), GLFW_KEY_ENTER, 0, GLFW_PRESS, 0);
    GLView::onKey(window(), GLFW_KEY_ENTER, 0, GLFW_REPEAT, 0);
    GLView::onKey(window(), GLFW_KEY_ENTER, 0, GLFW_RELEASE, 0);
    // The keypad Enter shares code 32 with the main one and counts as a press of its own, so it
    // adds the second newline.
    GLView::onKey(window(), GLFW_KEY_KP_ENTER, 0, GLFW_PRESS, 0);
    EXPECT_EQ(field.text, "ABC\n\n") << "one newline per press of either Enter";

    // In order: Backspace and Enter with nothing attached, Backspace down and up, Enter down and
    // up, keypad Enter down. Repeats leave no entry.
    EXPECT_EQ(keys, (std::vector<std::pair<int, bool>>{
                        {7, true}, {32, true}, {7, true}, {7, false}, {32, true}, {32, false}, {32, true}}));
}

TEST_F(GLViewTest, TypedCharactersReachTheIMEAsUtf8)
{
    Typing field;
    ASSERT_TRUE(field.attachWithIME());
    // One code point for each UTF-8 length from 1 to 4 bytes, then 0xD800, half of a surrogate
    // pair, which has no UTF-8 form.
    for (unsigned int codePoint : {0x41u, 0xE9u, 0x20ACu, 0x1F600u, 0xD800u}) {
        GLView::onCharacter(window(), codePoint);
    }
    EXPECT_EQ(field.text, "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80") << "a lone surrogate inserts nothing";
}

TEST_F(GLViewTest, LeftButtonIsTouchZeroAndEveryButtonAMouseEvent)
{
    view->setDesignResolutionSize(240, 160, ResolutionPolicy::CONTAIN);  // scale 2, viewport (0, 0, 480, 320)
    // A flat projection: scene points are plain design units.
    director->setProjection(Director::Projection::_2D);
    listenToMouse();

    // At scale 2, pixel (100, 60) is (50, 30) from the top left in design units; measured from the
    // bottom, y is 160 - 30 = 130.
    GLView::onCursorPosition(window(), 100, 60);
    GLView::onMouseButton(window(), GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    EXPECT_FLOAT_EQ(cursor.x, 50);
    EXPECT_FLOAT_EQ(cursor.y, 130) << "mouse y grows upward in design units";
    EXPECT_EQ(touchPoint, Vec2(50, 30)) << "touches stay in view coordinates";
    GLView::onCursorPosition(window(), 120, 60);
    GLView::onMouseButton(window(), GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
    GLView::onMouseButton(window(), GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS, 0);
    GLView::onScroll(window(), 1, 2);
    // The real pointer never pressed a button, so the move reports none.
    EXPECT_EQ(journal, (std::vector<std::string>{"move-1", "began0", "down0", "moved", "move-1", "ended", "up0",
                                                 "down1", "scroll-1"}));
    // GLFW's vertical offset changes sign on its way into the event; the horizontal one does not.
    EXPECT_EQ(scroll, Vec2(1, -2));
    EXPECT_FLOAT_EQ(cursor.x, 60) << "the scroll cursor is a scene point like the others";
    EXPECT_FLOAT_EQ(cursor.y, 130);
}

// One click, with no design resolution and under each policy, on a frame
// whose shape differs from the design's, under the default projection: each
// mouse event names the scene point the click's touch names.
TEST_F(GLViewTest, MouseEventsNameTheScenePointOfTheTouch)
{
    director->setProjection(Director::Projection::DEFAULT);
    listenToMouse();
    struct Case {
        const char* name;
        bool setsPolicy;
        ResolutionPolicy policy;
    };
    // The case without a policy has to come first: the cases share one view, and a policy stays
    // set once chosen.
    const Case cases[] = {
        {"no design resolution", false, ResolutionPolicy::UNSET},
        {"STRETCH", true, ResolutionPolicy::STRETCH},
        {"COVER", true, ResolutionPolicy::COVER},
        {"CONTAIN", true, ResolutionPolicy::CONTAIN},
        {"FIT_HEIGHT", true, ResolutionPolicy::FIT_HEIGHT},
        {"FIT_WIDTH", true, ResolutionPolicy::FIT_WIDTH},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.setsPolicy) {
            view->setDesignResolutionSize(320, 240, c.policy);
        } else {
            EXPECT_TRUE(view->getViewPortRect().equals(Rect(0, 0, 480, 320))) << "the viewport is the frame";
        }
        cursors.clear();
        // This pixel is inside the viewport in each case; CONTAIN, the narrowest, spans x from
        // about 26.7 to 453.3. Outside it no touch would begin and touchLocation would keep the
        // previous case's point.
        GLView::onCursorPosition(window(), 300, 100);
        GLView::onMouseButton(window(), GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
        GLView::onScroll(window(), 0, 1);
        GLView::onMouseButton(window(), GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
        ASSERT_EQ(cursors.size(), 4u) << "move, down, scroll, up";
        for (const Vec2& seen : cursors) {
            EXPECT_FLOAT_EQ(seen.x, touchLocation.x);
            EXPECT_FLOAT_EQ(seen.y, touchLocation.y);
        }
        if (!c.setsPolicy) {
            // 100 px below the top of 320: about 220 up, less the default
            // projection's slight enlargement around the centre.
            EXPECT_NEAR(touchLocation.y, 220, 0.5f);
        }
    }
}

TEST_F(GLViewTest, PressOutsideTheViewportStartsNoTouchButStillCaptures)
{
    view->setFrameSize(480, 320);
    view->setDesignResolutionSize(480, 160, ResolutionPolicy::CONTAIN);  // viewport (0, 80, 480, 160)
    listenToMouse();
    // Scale is the smaller of 480/480 and 320/160, so 1, which leaves bars of 80 pixels above and
    // below. A press at y 10 lands in the upper bar.
    GLView::onCursorPosition(window(), 10, 10);
    GLView::onMouseButton(window(), GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    GLView::onCursorPosition(window(), 12, 12);
    GLView::onMouseButton(window(), GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"move-1", "down0", "move-1", "up0"}));
}

TEST_F(GLViewTest, RunLoopDrawsAndSwapsUntilTheWindowIsAskedToClose)
{
    director->runWithScene(Scene::create());
    const unsigned int framesBefore = director->getTotalFrames();
    int frames = 0;
    while (!view->windowShouldClose()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        director->mainLoop();
        view->pollEvents();
        // The flag is read at the top of the loop, so setting it in the fifth pass makes that pass
        // the last.
        if (++frames == 5) {
            glfwSetWindowShouldClose(window(), 1);
        }
    }
    EXPECT_EQ(frames, 5);
    // Only the difference counts, as the total may not start at zero; the bound lets one of the
    // five passes go uncounted.
    EXPECT_GE(director->getTotalFrames() - framesBefore, 4u);

    director->end();
    director->mainLoop();
    EXPECT_FALSE(view->isOpenGLReady());
    EXPECT_TRUE(view->windowShouldClose());
}

}  // namespace
}  // namespace brim
