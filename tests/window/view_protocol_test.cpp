/*
 * Tests the window-independent half of a view: how a design area is fitted into a frame, and how
 * raw touch arrays turn into touches. A view converts frame pixels to view coordinates and hands
 * ids and points to the one installed InputSink. TouchSlotTest leaves the sink that is already
 * there in place and watches the touch events at the far end, while RecordingSink replaces it to
 * see just what the view hands over. The installed sink and the touch slots are shared by the
 * whole process, so a test that changes them has to put them back.
 */
#include "platform/GLViewProtocol.h"

#include "../events/running_scene.h"
#include "director/EventListenerTouch.h"
#include "director/EventTouch.h"
#include "director/Touch.h"
#include "platform/InputSink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace brim {
namespace {

// The protocol alone, without a window.
class PlainView : public GLViewProtocol {
public:
    // No window or context stands behind this view, so only the arithmetic and the input path
    // inherited from the protocol are exercised.
    void end() override {}
    bool isOpenGLReady() override { return false; }
    void swapBuffers() override {}
    void setIMEKeyboardState(bool) override {}
};

// Allows an absolute error, since an origin is half the difference of two large numbers, and
// rounding errors in those weigh heavily on a small result such as -0.125.
void expectRect(const Rect& actual, float x, float y, float w, float h)
{
    EXPECT_NEAR(actual.origin.x, x, 1e-3f);
    EXPECT_NEAR(actual.origin.y, y, 1e-3f);
    EXPECT_NEAR(actual.size.width, w, 1e-3f);
    EXPECT_NEAR(actual.size.height, h, 1e-3f);
}

TEST(ResolutionPolicyTest, EachPolicyFitsTheDesignAreaIntoTheFrame)
{
    struct Case {
        ResolutionPolicy policy;
        float scaleX, scaleY;
        Size design;
        Rect viewport;
        Rect visible;
    };
    // The frame is 1280 by 720, so the raw scales are 1280/960 = 1.3333 and 720/640 = 1.125. COVER
    // takes the larger: 640 * 1.3333 = 853.33 is taller than the frame, the origin is (720 -
    // 853.33) / 2 = -66.67, and 720 / 1.3333 = 540 units stay visible from y 50. CONTAIN takes the
    // smaller and centres 1080 pixels, leaving 100 on either side. FIT_HEIGHT widens the design to
    // 1280 / 1.125 = 1137.78, made whole as 1138, so its viewport is 0.25 pixels wider than the
    // frame.
    const Case cases[] = {
        {ResolutionPolicy::STRETCH, 1.3333334f, 1.125f, Size(960, 640), Rect(0, 0, 1280, 720), Rect(0, 0, 960, 640)},
        {ResolutionPolicy::COVER, 1.3333334f, 1.3333334f, Size(960, 640), Rect(0, -66.666687f, 1280, 853.33337f),
         Rect(0, 50, 960, 540)},
        {ResolutionPolicy::CONTAIN, 1.125f, 1.125f, Size(960, 640), Rect(100, 0, 1080, 720), Rect(0, 0, 960, 640)},
        {ResolutionPolicy::FIT_HEIGHT, 1.125f, 1.125f, Size(1138, 640), Rect(-0.125f, 0, 1280.25f, 720),
         Rect(0, 0, 1138, 640)},
        {ResolutionPolicy::FIT_WIDTH, 1.3333334f, 1.3333334f, Size(960, 540), Rect(0, 0, 1280, 720),
         Rect(0, 0, 960, 540)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.policy));
        PlainView view;
        view.setFrameSize(1280, 720);
        view.setDesignResolutionSize(960, 640, c.policy);
        EXPECT_FLOAT_EQ(view.getScaleX(), c.scaleX);
        EXPECT_FLOAT_EQ(view.getScaleY(), c.scaleY);
        EXPECT_EQ(view.getDesignResolutionSize(), c.design);
        expectRect(view.getViewPortRect(), c.viewport.origin.x, c.viewport.origin.y, c.viewport.size.width,
                   c.viewport.size.height);
        expectRect(view.getVisibleRect(), c.visible.origin.x, c.visible.origin.y, c.visible.size.width,
                   c.visible.size.height);
    }
}

TEST(ResolutionPolicyTest, ZeroSizesChangeNothing)
{
    PlainView view;
    view.setFrameSize(1280, 720);
    view.setDesignResolutionSize(0, 640, ResolutionPolicy::CONTAIN);
    EXPECT_EQ(view.getResolutionPolicy(), ResolutionPolicy::UNSET);

    PlainView frameless;
    // With no frame set there is nothing to fit the design into, so scale and viewport keep their
    // initial values.
    frameless.setDesignResolutionSize(960, 640, ResolutionPolicy::CONTAIN);
    EXPECT_EQ(frameless.getScaleX(), 1.0f);
    EXPECT_TRUE(frameless.getViewPortRect().equals(Rect::ZERO));
}

// A game that never chooses a resolution draws on the whole frame: the
// viewport says so, and follows the frame until a policy is chosen.
TEST(ResolutionPolicyTest, WithoutAPolicyTheViewportIsTheFrame)
{
    PlainView view;
    view.setFrameSize(1280, 720);
    expectRect(view.getViewPortRect(), 0, 0, 1280, 720);
    view.setFrameSize(640, 360);
    expectRect(view.getViewPortRect(), 0, 0, 640, 360);
    // The scale is the smaller of 640/320 and 360/240, so 1.5; 320 * 1.5 = 480 leaves 80 pixels on
    // each side.
    view.setDesignResolutionSize(320, 240, ResolutionPolicy::CONTAIN);
    expectRect(view.getViewPortRect(), 80, 0, 480, 360);
    // With a policy the viewport waits for the next update.
    view.setFrameSize(1280, 720);
    expectRect(view.getViewPortRect(), 80, 0, 480, 360);
}

class TouchSlotTest : public testing::RunningSceneTest {
protected:
    void SetUp() override
    {
        RunningSceneTest::SetUp();
        view.setFrameSize(1280, 720);
        view.setDesignResolutionSize(960, 640, ResolutionPolicy::CONTAIN);  // viewport (100, 0), scale 1.125
        auto* listener = EventListenerTouchAllAtOnce::create();
        auto record = [this](const char* what) {
            return [this, what](const std::vector<Touch*>& touches, Event*) {
                for (Touch* touch : touches) {
                    journal.push_back(what + std::to_string(touch->getId()));
                    last = touch->getLocationInView();
                }
            };
        };
        listener->onTouchesBegan = record("began");
        listener->onTouchesMoved = record("moved");
        listener->onTouchesEnded = record("ended");
        listener->onTouchesCancelled = record("cancelled");
        dispatcher->addEventListenerWithFixedPriority(listener, 1);
    }

    void TearDown() override
    {
        // Cancelling still dispatches events, so it has to happen while the base class's scene and
        // dispatcher are up.
        endAll();
        RunningSceneTest::TearDown();
    }

    // Frees every slot the test may have left taken: the slots are process-wide.
    void endAll()
    {
        // Cancels ids 0 to 63 whether or not they were begun, since unknown ids are ignored. A
        // test that begins an id of 64 or more would leave its slot taken for the next one.
        std::vector<intptr_t> ids(64);
        for (std::size_t i = 0; i < ids.size(); ++i) {
            ids[i] = static_cast<intptr_t>(i);
        }
        std::vector<float> zeros(ids.size(), 0.0f);
        view.handleTouchesCancel(static_cast<int>(ids.size()), ids.data(), zeros.data(), zeros.data());
    }

    std::vector<std::string> begin(std::vector<intptr_t> ids, float x = 0, float y = 0)
    {
        journal.clear();
        std::vector<float> xs(ids.size(), x);
        std::vector<float> ys(ids.size(), y);
        view.handleTouchesBegin(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
        return journal;
    }

    PlainView view;
    Vec2 last;
};

TEST_F(TouchSlotTest, PlatformIdsTakeTheLowestFreeSlotsUpToFive)
{
    EXPECT_EQ(begin({7, 7}), std::vector<std::string>{"began0"}) << "one touch for an id begun twice";
    EXPECT_TRUE(begin({7}).empty()) << "a begin of known ids dispatches nothing";
    // Slot 0 is held by id 7, so four of the five ids get slots 1 to 4 and 14 finds none free.
    EXPECT_EQ(begin({10, 11, 12, 13, 14}), (std::vector<std::string>{"began1", "began2", "began3", "began4"}));

    intptr_t freed = 11;
    float x = 0;
    journal.clear();
    view.handleTouchesEnd(1, &freed, &x, &x);
    EXPECT_EQ(journal, std::vector<std::string>{"ended2"});
    EXPECT_EQ(begin({20}), std::vector<std::string>{"began2"}) << "the freed slot is handed out first";
}

TEST_F(TouchSlotTest, PositionsArriveInViewCoordinatesAndUnknownIdsAreIgnored)
{
    // (212.5 - 100) / 1.125 = 100 and 90 / 1.125 = 80: the viewport's origin is taken off before
    // the scale.
    begin({3}, 212.5f, 90.0f);
    EXPECT_FLOAT_EQ(last.x, 100.0f);
    EXPECT_FLOAT_EQ(last.y, 80.0f);

    // Skipping the unknown first id must not shift the coordinates: id 3 still gets 325, which
    // gives (325 - 100) / 1.125 = 200.
    intptr_t ids[] = {99, 3};
    float xs[] = {0, 325};
    float ys[] = {0, 180};
    journal.clear();
    view.handleTouchesMove(2, ids, xs, ys);
    EXPECT_EQ(journal, std::vector<std::string>{"moved0"});
    EXPECT_FLOAT_EQ(last.x, 200.0f);

    intptr_t unknown = 42;
    journal.clear();
    view.handleTouchesEnd(1, &unknown, xs, ys);
    view.handleTouchesMove(1, &unknown, xs, ys);
    EXPECT_TRUE(journal.empty());
}

// Writes down the touches a view hands it; keeps the director's sink away
// while it is installed.
class RecordingSink : public InputSink {
public:
    RecordingSink() : _previous(InputSink::installed()) { InputSink::install(this); }
    ~RecordingSink() { InputSink::install(_previous); }

    void touches(TouchPhase phase, int count, const intptr_t ids[], const Vec2 points[]) override
    {
        lastPhase = phase;
        // The arrays belong to the caller, so their contents are copied for checks made after the
        // call.
        lastIds.assign(ids, ids + count);
        lastPoints.assign(points, points + count);
    }
    void mouseButton(int, bool, const Vec2&) override {}
    void mouseMove(int, const Vec2&) override {}
    void mouseScroll(float, float, const Vec2&) override {}
    void key(int, bool) override {}
    void insertText(const char*, std::size_t) override {}
    void deleteBackward() override {}

    InputSink* previous() const { return _previous; }

    TouchPhase lastPhase = TouchPhase::kBegan;
    std::vector<intptr_t> lastIds;
    std::vector<Vec2> lastPoints;

private:
    InputSink* _previous;
};

TEST(InputSinkTest, AViewHandsEachTouchPhaseToTheInstalledSinkInViewCoordinates)
{
    using Handle = void (GLViewProtocol::*)(int, const intptr_t[], const float[], const float[]);
    struct Case {
        Handle handle;
        InputSink::TouchPhase phase;
    };
    const Case cases[] = {
        {&GLViewProtocol::handleTouchesBegin, InputSink::TouchPhase::kBegan},
        {&GLViewProtocol::handleTouchesMove, InputSink::TouchPhase::kMoved},
        {&GLViewProtocol::handleTouchesEnd, InputSink::TouchPhase::kEnded},
        {&GLViewProtocol::handleTouchesCancel, InputSink::TouchPhase::kCancelled},
    };
    RecordingSink sink;
    ASSERT_NE(sink.previous(), nullptr) << "the director's sink is there before a test installs one";
    PlainView view;
    view.setFrameSize(1280, 720);
    view.setDesignResolutionSize(960, 640, ResolutionPolicy::CONTAIN);  // viewport (100, 0), scale 1.125
    const intptr_t ids[] = {4, 9};
    const float xs[] = {212.5f, 325.0f};
    const float ys[] = {90.0f, 180.0f};
    // Cancel comes after End for the same ids and both points still get through, so the view
    // itself does not filter by which touches are down.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.phase));
        sink.lastPoints.clear();
        (view.*c.handle)(2, ids, xs, ys);
        EXPECT_EQ(sink.lastPhase, c.phase);
        EXPECT_EQ(sink.lastIds, (std::vector<intptr_t>{4, 9}));
        ASSERT_EQ(sink.lastPoints.size(), 2u);
        EXPECT_FLOAT_EQ(sink.lastPoints[0].x, 100.0f);
        EXPECT_FLOAT_EQ(sink.lastPoints[0].y, 80.0f);
        EXPECT_FLOAT_EQ(sink.lastPoints[1].x, 200.0f);
        EXPECT_FLOAT_EQ(sink.lastPoints[1].y, 160.0f);
    }
    // A negative count from a careless caller reads no array.
    view.handleTouchesBegin(-1, ids, xs, ys);
    // The list held 4 and 9 before, so an empty one means that the sink was called with a count of
    // zero.
    EXPECT_TRUE(sink.lastIds.empty());

    // With no sink the input goes nowhere, quietly.
    InputSink::install(nullptr);
    view.handleTouchesBegin(2, ids, xs, ys);
}

TEST(TouchTest, PointsMoveOnAndTheStartStays)
{
    Touch touch;
    // The first call fixes the start and moves the initial (0, 0) into the previous point; the
    // second call shifts (10, 20) there and leaves the start alone.
    touch.setTouchInfo(2, 10, 20);
    EXPECT_EQ(touch.getId(), 2);
    EXPECT_EQ(touch.getStartLocationInView(), Vec2(10, 20));
    EXPECT_EQ(touch.getLocationInView(), Vec2(10, 20));
    EXPECT_EQ(touch.getPreviousLocationInView(), Vec2(0, 0));
    touch.setTouchInfo(2, 15, 25);
    EXPECT_EQ(touch.getPreviousLocationInView(), Vec2(10, 20));
    EXPECT_EQ(touch.getStartLocationInView(), Vec2(10, 20));
    EXPECT_EQ(touch.getLocationInView(), Vec2(15, 25));
}

}  // namespace
}  // namespace brim
