/*
 * Runs the flip actions through the director's action manager and checks the sprite's flip flags,
 * and that a plain node is left alone.
 */
#include "sprite_test_context.h"

#include "2d/Sprite.h"
#include "2d/actions/ActionManager.h"
#include "2d/actions/InstantActions.h"

namespace brim {
namespace {

class FlipActionTest : public testing::SpriteTestContext {
protected:
    // Adds the action unpaused and updates once, which is enough for an instant action to take
    // effect and finish.
    void runOnce(Action* action, Node* target)
    {
        ActionManager* manager = Director::getInstance()->getActionManager();
        manager->addAction(action, target, false);
        manager->update(0.25f);
    }
};

TEST_F(FlipActionTest, FlipsASpriteAndReversesToTheOppositeFlip)
{
    Sprite* sprite = Sprite::create();
    FlipX* flipX = FlipX::create(true);
    FlipY* flipY = FlipY::create(true);
    runOnce(flipX, sprite);
    runOnce(flipY, sprite);
    EXPECT_TRUE(sprite->isFlippedX());
    EXPECT_TRUE(sprite->isFlippedY());

    runOnce(flipX->reverse(), sprite);
    // Reversing a clone shows that the clone carries the flip value too.
    runOnce(flipY->clone()->reverse(), sprite);
    EXPECT_FALSE(sprite->isFlippedX());
    EXPECT_FALSE(sprite->isFlippedY());
}

TEST_F(FlipActionTest, LeavesATargetThatIsNotASpriteAlone)
{
    Node* node = Node::create();
    runOnce(FlipX::create(true), node);
    runOnce(FlipY::create(true), node);
    // No action remains, so both finished although they had nothing to flip.
    EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(node), 0);
}

}  // namespace
}  // namespace brim
