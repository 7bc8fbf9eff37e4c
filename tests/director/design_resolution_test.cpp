// The Director follows its view's design resolution when the view refits it,
// without going through the view's installation again.

#include "director/Director.h"

#include "director/EventCustom.h"
#include "director/EventDispatcher.h"
#include "fake_gl_view.h"
#include "foundation/AutoreleasePool.h"

#include <gtest/gtest.h>

namespace brim {
namespace {

// A window-less view whose sizes are the protocol's own, so fitting the
// design area really changes what the Director reads.
class FittingView : public testing::FakeGLView {
public:
    Size getDesignResolutionSize() const override { return GLViewProtocol::getDesignResolutionSize(); }
    Size getVisibleSize() const override { return GLViewProtocol::getVisibleSize(); }
    Vec2 getVisibleOrigin() const override { return GLViewProtocol::getVisibleOrigin(); }
};

class DesignResolutionTest : public ::testing::Test {
protected:
    // The listener is added after setProjection, so the projection change made during setup is not
    // counted and each test starts from zero.
    void SetUp() override
    {
        director = Director::getInstance();
        view = new FittingView();
        view->setFrameSize(1280, 720);
        director->setOpenGLView(view);
        director->setProjection(Director::Projection::_2D);
        projectionChanges = 0;
        director->getEventDispatcher()->addCustomEventListener(Director::EVENT_PROJECTION_CHANGED,
                                                               [this](EventCustom*) { ++projectionChanges; });
    }

    void TearDown() override
    {
        // The Director is not ended here and outlives the fixture, so the listener must go: it
        // captures this object, which is destroyed after the test. Dispatch is switched on again
        // because one test turns it off. The Director lets go of the view before the fixture gives
        // up its own reference.
        director->getEventDispatcher()->removeCustomEventListeners(Director::EVENT_PROJECTION_CHANGED);
        director->getEventDispatcher()->setEnabled(true);
        director->setOpenGLView(nullptr);
        view->release();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }

    Director* director = nullptr;
    FittingView* view = nullptr;
    int projectionChanges = 0;
};

TEST_F(DesignResolutionTest, WindowSizeAndProjectionFollowTheFittedDesignSize)
{
    // The frame is 1280 x 720 and the design 960 x 640, so the axis scales are 1280/960 = 1.333
    // and 720/640 = 1.125. FIT_HEIGHT takes 1.125 and widens the area to 1280/1.125 = 1137.8,
    // expected as 1138. FIT_WIDTH takes 1.333 and shortens it to 720/1.333 = 540. CONTAIN keeps
    // the design size.
    const struct {
        ResolutionPolicy policy;
        Size winSize;
    } cases[] = {
        {ResolutionPolicy::FIT_HEIGHT, Size(1138, 640)},
        {ResolutionPolicy::FIT_WIDTH, Size(960, 540)},
        {ResolutionPolicy::CONTAIN, Size(960, 640)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.policy));
        projectionChanges = 0;
        // The test makes no call on the Director between cases; the new size has to reach it
        // through the view's own call.
        view->setDesignResolutionSize(960, 640, c.policy);
        EXPECT_EQ(director->getWinSize(), c.winSize);
        EXPECT_EQ(director->getOpenGLView(), view) << "the view stays installed";
        EXPECT_EQ(projectionChanges, 1) << "the GL defaults are set once for the new size";
        // The flat projection now spans the new window: its top right corner
        // in window coordinates is the GL point (width, 0).
        const Vec2 corner = director->convertToGL(Vec2(c.winSize.width, c.winSize.height));
        EXPECT_NEAR(corner.x, c.winSize.width, 1e-2f);
        EXPECT_NEAR(corner.y, 0, 1e-2f);
    }
}

TEST_F(DesignResolutionTest, RefittingLeavesTheDispatcherAsTheGameSetIt)
{
    director->getEventDispatcher()->setEnabled(false);
    view->setDesignResolutionSize(960, 640, ResolutionPolicy::FIT_HEIGHT);
    EXPECT_FALSE(director->getEventDispatcher()->isEnabled());
    EXPECT_EQ(director->getWinSize(), Size(1138, 640));
}

TEST_F(DesignResolutionTest, AViewTheDirectorDoesNotHoldChangesNothing)
{
    view->setDesignResolutionSize(960, 640, ResolutionPolicy::CONTAIN);
    FittingView other;
    other.setFrameSize(1280, 720);
    // If this fit reached the Director, its window would become 569 x 320, as 1280 / (720/320) =
    // 568.9. That differs from the 960 x 640 fitted above, so a mix-up of the views would show.
    other.setDesignResolutionSize(480, 320, ResolutionPolicy::FIT_HEIGHT);
    EXPECT_EQ(director->getWinSize(), Size(960, 640));
    EXPECT_EQ(director->getOpenGLView(), view);

    director->updateDesignResolutionSize();
    EXPECT_EQ(director->getWinSize(), Size(960, 640)) << "asked again, the Director reads its own view";
}

}  // namespace
}  // namespace brim
