/*
 * Checks how opacity and colour set on a parent combine with a child's own values into the
 * displayed ones. A displayed value is the own value times the parent's displayed value over 255,
 * truncated, and a node passes it down only while the matching cascade is on. The child's own
 * value must survive this, which is why several tests read both.
 */
#include <gtest/gtest.h>

#include "2d/Node.h"
#include "2d/NodeRGBA.h"
#include "foundation/AutoreleasePool.h"

namespace brim {
namespace {

class CascadeTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order before this body runs, so the pool and both
    // nodes exist by now.
    CascadeTest() { parent->addChild(child); }

    AutoreleasePool pool;
    Node* parent = Node::create();
    Node* child = Node::create();
};

TEST_F(CascadeTest, OpacityMultipliesDownAndTruncates) {
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    child->setOpacity(128);
    EXPECT_EQ(64, child->getDisplayedOpacity());  // 64.25 truncated
    EXPECT_EQ(128, child->getOpacity());
}

TEST_F(CascadeTest, NewChildTakesTheCascadedValuesAtOnce) {
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    parent->setOpacity(100);
    parent->setColor(Color3B(255, 0, 128));
    Node* late = Node::create();
    parent->addChild(late);
    // 255 * 100 / 255 leaves 100. The add itself has to apply it, since no setter follows.
    EXPECT_EQ(100, late->getDisplayedOpacity());
    EXPECT_EQ(Color3B(255, 0, 128), late->getDisplayedColor());
    EXPECT_EQ(Color3B::WHITE, late->getColor());
}

TEST_F(CascadeTest, CascadeReachesGrandchildrenOnlyThroughCascadingNodes) {
    Node* grandChild = Node::create();
    child->addChild(grandChild);
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(51);
    EXPECT_EQ(51, child->getDisplayedOpacity());
    EXPECT_EQ(255, grandChild->getDisplayedOpacity());

    // Switching the cascade on passes down the 51 already displayed, without another setOpacity().
    child->setCascadeOpacityEnabled(true);
    EXPECT_EQ(51, grandChild->getDisplayedOpacity());
}

TEST_F(CascadeTest, DisablingOpacityResetsNodeAndChildren) {
    Node* top = Node::create();
    top->addChild(parent);
    top->setCascadeOpacityEnabled(true);
    top->setOpacity(128);
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(200);
    // 200 * 128 / 255 is 100.39, truncated to 100; the child's 255 then keeps that 100.
    ASSERT_EQ(100, parent->getDisplayedOpacity());
    ASSERT_EQ(100, child->getDisplayedOpacity());

    parent->setCascadeOpacityEnabled(false);
    // The node falls back to its own 200 although top still cascades 128.
    EXPECT_EQ(200, parent->getDisplayedOpacity());
    EXPECT_EQ(255, child->getDisplayedOpacity());
}

TEST_F(CascadeTest, DisablingColourResetsOnlyTheChildren) {
    Node* top = Node::create();
    top->addChild(parent);
    top->setCascadeColorEnabled(true);
    top->setColor(Color3B(128, 255, 255));
    parent->setCascadeColorEnabled(true);
    ASSERT_EQ(Color3B(128, 255, 255), child->getDisplayedColor());

    parent->setCascadeColorEnabled(false);
    // Unlike opacity, the node keeps the colour it received from top; what it had passed down is
    // what goes back to white.
    EXPECT_EQ(Color3B(128, 255, 255), parent->getDisplayedColor());
    EXPECT_EQ(Color3B::WHITE, child->getDisplayedColor());
}

TEST_F(CascadeTest, ColourChannelsScaleSeparately) {
    parent->setCascadeColorEnabled(true);
    parent->setColor(Color3B(128, 64, 0));
    child->setColor(Color3B(128, 255, 200));
    // Red is 128 * 128 / 255 = 64.25, so 64; green is 255 * 64 / 255 = 64; blue is 200 * 0 = 0.
    EXPECT_EQ(Color3B(64, 64, 0), child->getDisplayedColor());
    EXPECT_EQ(Color3B(128, 255, 200), child->getColor());
}

// Subclasses that own vertices rewrite them on every displayed change.
class ColorCounter : public Node {
public:
    static ColorCounter* create() {
        auto* node = new ColorCounter();
        node->autorelease();
        return node;
    }
    int updates = 0;

protected:
    void updateColor() override { ++updates; }
};

TEST_F(CascadeTest, DisplayedChangesReachTheVertexHook) {
    ColorCounter* counted = ColorCounter::create();
    parent->addChild(counted);
    parent->setCascadeOpacityEnabled(true);
    // How often enabling calls the hook is left open, so the count serves as a baseline; one
    // setOpacity() must then add exactly one call.
    const int afterEnable = counted->updates;
    EXPECT_GT(afterEnable, 0);
    parent->setOpacity(10);
    EXPECT_EQ(afterEnable + 1, counted->updates);
}

TEST_F(CascadeTest, OldColourInterfaceReachesTheSameNode) {
    __NodeRGBA* old = __NodeRGBA::create();
    parent->addChild(old);
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    __RGBAProtocol* rgba = old;
    // Written through the old interface and read back through both types, which must agree on 128
    // * 128 / 255, truncated to 64.
    rgba->setOpacity(128);
    EXPECT_EQ(64, rgba->getDisplayedOpacity());
    EXPECT_EQ(64, static_cast<Node*>(old)->getDisplayedOpacity());
}

}  // namespace
}  // namespace brim
