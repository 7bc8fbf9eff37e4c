// A transition given to a Director that runs no scene yet: its outgoing
// scene is an empty one, so the transition still runs and hands over.

#include "transition_test_context.h"
#include "2d/actions/TransitionMotions.h"

namespace brim {
namespace testing {
namespace {

using TransitionFirstSceneTest = TransitionTestContext;

TEST_F(TransitionFirstSceneTest, MovesInOverAnEmptySceneWhenNothingRunsYet)
{
    Director* director = Director::getInstance();
    ASSERT_EQ(director->getRunningScene(), nullptr);
    auto* transition = TransitionMoveInL::create(1.0f, incoming);
    ASSERT_NE(transition, nullptr);
    Scene* empty = transition->getOutgoingScene();
    ASSERT_NE(empty, nullptr);
    EXPECT_NE(empty, incoming);
    EXPECT_EQ(empty->getChildrenCount(), 0u);

    director->runWithScene(transition);
    drawFrame();
    frame();
    advanceTo(0.5f);
    EXPECT_TRUE(near(pixelAt(0.05f, 0.6f), kBlue, 6));
    EXPECT_TRUE(near(pixelAt(0.9f, 0.6f), kBlack, 6)) << "the empty scene shows nothing";

    runToIncoming();
    EXPECT_EQ(director->getRunningScene(), incoming);
    EXPECT_EQ(incoming->enters, 1);
    EXPECT_EQ(incoming->enterFinishes, 1);
}

}  // namespace
}  // namespace testing
}  // namespace brim
