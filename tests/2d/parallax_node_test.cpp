// Parallax children follow their node by their ratios: their absolute
// position is p * ratio + offset, p being the node's absolute position.

#include <gtest/gtest.h>

#include "2d/Node.h"
#include "2d/ParallaxNode.h"
#include "foundation/AutoreleasePool.h"

namespace brim {
namespace {

// Sum of the positions up to the root, as the parallax node counts them.
Vec2 absolutePosition(const Node* node) {
    Vec2 position;
    for (; node; node = node->getParent()) position += node->getPosition();
    return position;
}

// Builds the tree world > camera > parallax, with three children whose ratios tell the cases
// apart: 1 moves fully with the node, 0 stays put and 0.5 goes half as far. The nodes are created
// by the member initialisers, which run before the constructor body that links them.
class ParallaxNodeTest : public ::testing::Test {
protected:
    ParallaxNodeTest() {
        world->addChild(camera);
        camera->addChild(parallax);
        parallax->addChild(follows, 0, Vec2(1, 1), Vec2(5, 6));
        parallax->addChild(stays, 1, Vec2(0, 0), Vec2(-7, 8));
        parallax->addChild(halfSpeed, 2, Vec2(0.5f, 0.5f), Vec2(0, 0));
    }
    ~ParallaxNodeTest() override { PoolManager::getInstance()->getCurrentPool()->clear(); }

    // Starts at the root, so the parallax node is reached through its ancestors. The renderer is
    // null, as nothing here draws.
    void visit() { world->visit(nullptr, Mat4::IDENTITY, 0); }

    Node* world = Node::create();
    Node* camera = Node::create();
    ParallaxNode* parallax = ParallaxNode::create();
    Node* follows = Node::create();
    Node* stays = Node::create();
    Node* halfSpeed = Node::create();
};

TEST_F(ParallaxNodeTest, ChildrenSitAtPositionTimesRatioPlusOffsetAlsoWhenAnAncestorMoves) {
    const struct {
        const char* what;
        Vec2 worldAt;
        Vec2 cameraAt;
        Vec2 parallaxAt;
    } cases[] = {
        {"the node itself moves", Vec2(0, 0), Vec2(0, 0), Vec2(40, 10)},
        {"its parent moves", Vec2(0, 0), Vec2(-60, 30), Vec2(40, 10)},
        {"the root moves as well", Vec2(100, -200), Vec2(-60, 30), Vec2(40, 10)},
    };
    // The cases share one tree and run in order, so each sets all three positions. The sums must
    // also differ from case to case, here (40, 10), (-20, 40) and (80, -160), since an unchanged
    // absolute position places nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        world->setPosition(c.worldAt);
        camera->setPosition(c.cameraAt);
        parallax->setPosition(c.parallaxAt);
        visit();
        // In the last case p is (80, -160), which puts the children at (85, -154), (-7, 8) and
        // (40, -80). These values are exact in floats, so plain equality will do.
        const Vec2 p = c.worldAt + c.cameraAt + c.parallaxAt;
        EXPECT_EQ(absolutePosition(follows), p + Vec2(5, 6));
        EXPECT_EQ(absolutePosition(stays), Vec2(-7, 8));
        EXPECT_EQ(absolutePosition(halfSpeed), p * 0.5f);
    }
}

TEST_F(ParallaxNodeTest, PlacesTheChildrenOnlyWhenTheAbsolutePositionChanged) {
    parallax->setPosition(20, 20);
    visit();
    // Overwrites the local position (-27, -12) that the first visit gave this child, to show
    // whether the second visit places it again.
    stays->setPosition(1, 1);
    visit();
    EXPECT_EQ(stays->getPosition(), Vec2(1, 1)) << "unmoved: the child keeps what other code set";
    parallax->setPosition(30, 20);
    visit();
    EXPECT_EQ(absolutePosition(stays), Vec2(-7, 8));
}

// Placing must not depend on the node being drawn: p is (10, 0), so the offset (5, 6) gives (15,
// 6).
TEST_F(ParallaxNodeTest, InvisibleNodesStillPlaceTheirChildren) {
    parallax->setVisible(false);
    parallax->setPosition(10, 0);
    visit();
    EXPECT_EQ(absolutePosition(follows), Vec2(15, 6));
}

// The last placed position starts out as (-100, -100), so a first visit at just that spot looks
// like no movement.
TEST(ParallaxNode, AFirstVisitAtMinusOneHundredPlacesNothing) {
    ParallaxNode* parallax = ParallaxNode::create();
    Node* child = Node::create();
    parallax->addChild(child, 0, Vec2(0, 0), Vec2(3, 4));
    // Placed by addChild at the origin: relative to the node, the offset.
    EXPECT_EQ(child->getPosition(), Vec2(3, 4));
    parallax->setPosition(-100, -100);
    parallax->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(child->getPosition(), Vec2(3, 4)) << "taken for the last placed position";
    // One unit is enough to trigger placing. With ratio 0 the child belongs at (3, 4) absolute,
    // which relative to (-100, -99) is (103, 103).
    parallax->setPosition(-100, -99);
    parallax->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(child->getPosition(), Vec2(103, 103));
    PoolManager::getInstance()->getCurrentPool()->clear();
}

// A child needs a ratio and an offset to be taken in. Null, the node itself and one of its
// ancestors are refused even with them; an ancestor as child would close a loop in the tree.
TEST_F(ParallaxNodeTest, TheNodeFormsOfAddChildAddNothing) {
    const std::size_t before = parallax->getChildrenCount();
    Node* plain = Node::create();
    parallax->addChild(plain);
    parallax->addChild(plain, 1);
    parallax->addChild(plain, 1, 7);
    parallax->addChild(plain, 1, std::string("named"));
    parallax->addChild(nullptr, 1, Vec2(1, 1), Vec2(0, 0));
    parallax->addChild(parallax, 1, Vec2(1, 1), Vec2(0, 0));
    parallax->addChild(world, 1, Vec2(1, 1), Vec2(0, 0));
    EXPECT_EQ(parallax->getChildrenCount(), before);
    EXPECT_EQ(plain->getParent(), nullptr);
    EXPECT_EQ(parallax->getParallaxArray().size(), 3u);
}

TEST_F(ParallaxNodeTest, RemovingAChildDropsItsEntryAndUnregisteredChildrenAreStillRemoved) {
    // Holds a reference of the test's own, so the node can still be read after its parent lets go
    // of it.
    follows->retain();
    parallax->removeChild(follows, true);
    EXPECT_EQ(follows->getParent(), nullptr);
    // Stops the test here on a wrong size, because the two lookups below need both entries. They
    // also show that the rest keep their order.
    ASSERT_EQ(parallax->getParallaxArray().size(), 2u);
    EXPECT_EQ(parallax->getParallaxArray().at(0)->getChild(), stays);
    EXPECT_EQ(parallax->getParallaxArray().at(1)->getChild(), halfSpeed);
    // Moving the node afterwards must not reach the removed child.
    parallax->setPosition(50, 50);
    visit();
    EXPECT_EQ(follows->getPosition(), Vec2(5, 6));
    follows->release();

    // A child that reached the node another way has no entry, and is removed all the same.
    Node* stranger = Node::create();
    // The qualified call bypasses the parallax version of addChild, so the node gets a child
    // without a ratio entry.
    parallax->Node::addChild(stranger, 0, 0);
    ASSERT_EQ(stranger->getParent(), parallax);
    parallax->removeChild(stranger, true);
    EXPECT_EQ(stranger->getParent(), nullptr);
    EXPECT_EQ(parallax->getParallaxArray().size(), 2u);

    parallax->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(parallax->getChildrenCount(), 0u);
    EXPECT_TRUE(parallax->getParallaxArray().empty());
}

}  // namespace
}  // namespace brim
