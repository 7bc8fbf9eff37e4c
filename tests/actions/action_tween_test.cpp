// An ActionTween hands each frame's value of one named property to its
// target's ActionTweenDelegate.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "2d/Node.h"
#include "2d/actions/ActionTween.h"
#include "foundation/AutoreleasePool.h"

namespace brim {
namespace {

// Notes every value it is handed with its key.
class TweenedNode : public Node, public ActionTweenDelegate {
public:
    static TweenedNode* create()
    {
        auto* node = new TweenedNode();
        node->autorelease();
        return node;
    }

    void updateTweenAction(float value, const std::string& key) override { calls.emplace_back(value, key); }

    std::vector<std::pair<float, std::string>> calls;
};

class ActionTweenTest : public ::testing::Test {
protected:
    // Starts the action on the node and updates it at each progress.
    void play(ActionInterval* action, const std::vector<float>& times)
    {
        action->startWithTarget(node);
        for (float t : times) action->update(t);
    }

    AutoreleasePool pool;
    TweenedNode* node = TweenedNode::create();
};

using Calls = std::vector<std::pair<float, std::string>>;

TEST_F(ActionTweenTest, TheDelegateGetsTheValuesFromTheStartToTheEndWithTheKey)
{
    ActionTween* tween = ActionTween::create(2, "zoomScale", 0, 2);
    play(tween, {0, 0.5f, 1});
    EXPECT_EQ(node->calls, (Calls{{0.0f, "zoomScale"}, {1.0f, "zoomScale"}, {2.0f, "zoomScale"}}));

    node->calls.clear();
    ActionTween* reversed = tween->reverse();
    EXPECT_EQ(reversed->getDuration(), 2.0f);
    play(reversed, {0, 0.5f, 1});
    EXPECT_EQ(node->calls, (Calls{{2.0f, "zoomScale"}, {1.0f, "zoomScale"}, {0.0f, "zoomScale"}}));
}

TEST_F(ActionTweenTest, ACloneCarriesTheKeyAndValuesAndWorksOutItsOwnDelta)
{
    ActionTween* tween = ActionTween::create(1, "sliderXPosition", -10, 30);
    play(tween->clone(), {0.25f, 1});
    EXPECT_EQ(node->calls, (Calls{{0.0f, "sliderXPosition"}, {30.0f, "sliderXPosition"}}));
}

TEST_F(ActionTweenTest, ANodeThatIsNoDelegateIsLeftAlone)
{
    ActionTween* tween = ActionTween::create(1, "zoomScale", 0, 2);
    Node* plain = Node::create();
    tween->startWithTarget(plain);
    tween->update(0.5f);  // an unchecked cast would call through a table the node does not have
    EXPECT_EQ(tween->getTarget(), plain);
}

}  // namespace
}  // namespace brim
