/*
 * Checks the matrices a node builds from its properties, the conversions between spaces, and the
 * traversal that hands model-view matrices and dirty flags down a tree. The first group reads the
 * matrices directly and compares mapped points within a tolerance. The second calls
 * processParentFlags() by hand, which returns the pending flags and uses them up, so the order and
 * number of calls matter. The last runs visit() on probes that journal their names and keep what
 * draw() received. Elements 12, 13 and 14 of a matrix hold its x, y and z translation.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "2d/Node.h"
#include "director/Director.h"
#include "foundation/AutoreleasePool.h"

namespace brim {
namespace {

constexpr float kTolerance = 1e-4f;

// Treats the point as lying at depth zero. transformPoint() writes its result into its argument,
// so a copy is mapped and its depth dropped.
Vec2 apply(const Mat4& m, const Vec2& p) {
    Vec3 v(p.x, p.y, 0.0f);
    m.transformPoint(&v);
    return Vec2(v.x, v.y);
}

// Copies both arguments once, so an expression passed in is evaluated a single time. The do-while
// makes the macro one statement, and y is still checked when x has failed.
#define EXPECT_VEC2_NEAR(expected, actual)               \
    do {                                                 \
        const Vec2 e_ = (expected);                      \
        const Vec2 a_ = (actual);                        \
        EXPECT_NEAR(e_.x, a_.x, kTolerance) << "x";      \
        EXPECT_NEAR(e_.y, a_.y, kTolerance) << "y";      \
    } while (0)

class NodeTransformTest : public ::testing::Test {
protected:
    AutoreleasePool pool;
    Node* node = Node::create();
};

TEST_F(NodeTransformTest, NodeToParentMapsLocalPoints) {
    struct Case {
        const char* what;
        std::function<void(Node*)> setup;
        Vec2 local;
        Vec2 expectedInParent;
    };
    const std::vector<Case> cases = {
        {"anchor offsets the position",
         [](Node* n) {
             // The anchor is at (50, 25) in local points and is what lands on the position, so the
             // local origin goes to (10 - 50, 20 - 25) = (-40, -5).
             n->setPosition(10, 20);
             n->setContentSize(Size(100, 50));
             n->setAnchorPoint(Vec2(0.5f, 0.5f));
         },
         Vec2(0, 0), Vec2(-40, -5)},
        {"ignoring the anchor places the origin",
         [](Node* n) {
             n->setPosition(10, 20);
             n->setContentSize(Size(100, 50));
             n->setAnchorPoint(Vec2(0.5f, 0.5f));
             // With the anchor left out of the placement, the same numbers put the local origin
             // itself at (10, 20).
             n->ignoreAnchorPointForPosition(true);
         },
         Vec2(0, 0), Vec2(10, 20)},
        {"positive rotation turns clockwise", [](Node* n) { n->setRotation(90); }, Vec2(1, 0),
         Vec2(0, -1)},
        {"rotation pivots on the anchor",
         [](Node* n) {
             // Anchor and position are both (5, 5). The half turn takes the origin from (-5, -5)
             // off the anchor to (5, 5) off it, which is (10, 10) in the parent.
             n->setContentSize(Size(10, 10));
             n->setAnchorPoint(Vec2(0.5f, 0.5f));
             n->setPosition(5, 5);
             n->setRotation(180);
         },
         Vec2(0, 0), Vec2(10, 10)},
        {"rotation skew X turns the Y axis", [](Node* n) { n->setRotationSkewX(30); },
         Vec2(0, 1), Vec2(0.5f, 0.8660254f)},
        {"rotation skew X leaves the X axis", [](Node* n) { n->setRotationSkewX(30); },
         Vec2(1, 0), Vec2(1, 0)},
        {"rotation skew Y turns the X axis", [](Node* n) { n->setRotationSkewY(30); },
         Vec2(1, 0), Vec2(0.8660254f, -0.5f)},
        {"skew X shears x into y", [](Node* n) { n->setSkewX(45); }, Vec2(1, 0), Vec2(1, 1)},
        {"skew X keeps the Y axis", [](Node* n) { n->setSkewX(45); }, Vec2(0, 1), Vec2(0, 1)},
        {"skew pivots on the anchor",
         [](Node* n) {
             // The tested point is the anchor itself, 0.5 * 10 = 5 on both axes. The skew must
             // leave it in place, so it lands on the untouched position (0, 0).
             n->setContentSize(Size(10, 10));
             n->setAnchorPoint(Vec2(0.5f, 0.5f));
             n->setSkewX(45);
         },
         Vec2(5, 5), Vec2(0, 0)},
        {"scale about the anchor",
         [](Node* n) {
             // The tested point is (5, 5) away from the anchor; doubled, that is (10, 10) from the
             // position (0, 0).
             n->setContentSize(Size(10, 10));
             n->setAnchorPoint(Vec2(0.5f, 0.5f));
             n->setScale(2);
         },
         Vec2(10, 10), Vec2(10, 10)},
        {"additional transform comes after the node's own",
         [](Node* n) {
             // The node's own matrix moves the origin to (1, 0), then shift lifts it to (1, 3).
             n->setPosition(1, 0);
             Mat4 shift;
             Mat4::createTranslation(0, 3, 0, &shift);
             n->setAdditionalTransform(&shift);
         },
         Vec2(0, 0), Vec2(1, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new node for each case, so no setup leaks into the next one.
        Node* subject = Node::create();
        c.setup(subject);
        EXPECT_VEC2_NEAR(c.expectedInParent, apply(subject->getNodeToParentTransform(), c.local));
        // The affine form keeps the same 2D map.
        EXPECT_VEC2_NEAR(c.expectedInParent,
                         PointApplyAffineTransform(c.local,
                                                   subject->getNodeToParentAffineTransform()));
    }
}

TEST_F(NodeTransformTest, PositionZIsTheDepthAndTheGlobalOrder) {
    node->setPositionZ(5);
    EXPECT_EQ(5.0f, node->getGlobalZOrder());
    EXPECT_EQ(5.0f, node->getNodeToParentTransform().m[14]);
    EXPECT_EQ(Vec3(0, 0, 5), node->getPosition3D());
}

TEST_F(NodeTransformTest, InverseFollowsTheLatestProperties) {
    node->setPosition(10, 0);
    // Asking for the inverse here gives a cached copy the chance to go stale before the next move.
    // A node at x = 10 sees its parent's origin at x = -10.
    EXPECT_VEC2_NEAR(Vec2(-10, 0), apply(node->getParentToNodeTransform(), Vec2(0, 0)));

    // No forward rebuild in between: the inverse must not answer for the old position.
    node->setPosition(30, 0);
    EXPECT_VEC2_NEAR(Vec2(-30, 0), apply(node->getParentToNodeTransform(), Vec2(0, 0)));

    Mat4 explicitTransform;
    Mat4::createTranslation(0, 7, 0, &explicitTransform);
    node->setNodeToParentTransform(explicitTransform);
    EXPECT_VEC2_NEAR(Vec2(0, -7), apply(node->getParentToNodeTransform(), Vec2(0, 0)));
    // The set matrix stays until a property changes.
    EXPECT_VEC2_NEAR(Vec2(0, 7), apply(node->getNodeToParentTransform(), Vec2(0, 0)));
    // A property change discards the set matrix and rebuilds from the properties, so the x of 30
    // from earlier returns.
    node->setSkewY(0.5f);
    EXPECT_NEAR(30.0f, node->getNodeToParentTransform().m[12], kTolerance);
}

TEST_F(NodeTransformTest, ConversionsRoundTripThroughAChain) {
    Node* parent = Node::create();
    parent->setPosition(100, 50);
    parent->setRotation(30);
    // Uneven scale on top of rotation and skew makes the order of the steps matter, so an inverse
    // that undoes them in the wrong order cannot pass.
    parent->setScale(2, 0.5f);
    parent->addChild(node);
    node->setContentSize(Size(20, 10));
    node->setAnchorPoint(Vec2(0.25f, 0.75f));
    node->setPosition(-5, 8);
    node->setSkewY(10);
    node->setRotationSkewX(-20);

    for (const Vec2& p : {Vec2(0, 0), Vec2(3, -4), Vec2(250, 90)}) {
        EXPECT_VEC2_NEAR(p, node->convertToWorldSpace(node->convertToNodeSpace(p)));
        EXPECT_VEC2_NEAR(p, node->convertToWorldSpaceAR(node->convertToNodeSpaceAR(p)));
        EXPECT_VEC2_NEAR(
            PointApplyAffineTransform(p, node->getNodeToWorldAffineTransform()),
            node->convertToWorldSpace(p));
    }
    // The AR forms measure from the anchor, here (0.25 * 20, 0.75 * 10) = (5, 7.5), so their zero
    // is that point in the plain form.
    EXPECT_VEC2_NEAR(node->convertToWorldSpace(node->getAnchorPointInPoints()),
                     node->convertToWorldSpaceAR(Vec2::ZERO));
}

TEST_F(NodeTransformTest, BoundingBoxIsInTheParentsSpace) {
    node->setContentSize(Size(10, 20));
    node->setPosition(5, 5);
    node->setRotation(90);
    // The clockwise quarter turn takes the corner (10, 0) to (5, -5) and (0, 20) to (25, 5). The
    // box therefore spans x from 5 to 25 and y from -5 to 5, with width and height swapped.
    const Rect box = node->getBoundingBox();
    EXPECT_NEAR(5, box.origin.x, kTolerance);
    EXPECT_NEAR(-5, box.origin.y, kTolerance);
    EXPECT_NEAR(20, box.size.width, kTolerance);
    EXPECT_NEAR(10, box.size.height, kTolerance);
}

class VisitFlagsTest : public NodeTransformTest {
protected:
    // Visits under an unmoved parent that passes no flags, so the result shows what the node
    // itself had pending. The call has a side effect: repeated without a change in between, it
    // returns zero.
    uint32_t flags() { return node->processParentFlags(Mat4::IDENTITY, 0); }
};

TEST_F(VisitFlagsTest, SettersRaiseFlagsOnlyForRealChanges) {
    node->setContentSize(Size(4, 4));
    EXPECT_EQ(Node::FLAGS_TRANSFORM_DIRTY | Node::FLAGS_CONTENT_SIZE_DIRTY, flags());
    EXPECT_EQ(0u, flags());

    node->setPosition(1e-8f, -1e-8f);  // within epsilon of (0, 0)
    node->setContentSize(Size(4, 4 + 1e-8f));
    node->setScale(1);
    EXPECT_EQ(0u, flags());

    node->setVisible(false);
    EXPECT_EQ(0u, flags());
    // Hiding leaves nothing to report, but showing the node again marks its transform, so the next
    // visit recomputes the model-view.
    node->setVisible(true);
    EXPECT_EQ(Node::FLAGS_TRANSFORM_DIRTY, flags());

    // Flags handed in by the parent are part of the result even when the node has none of its own.
    EXPECT_EQ(Node::FLAGS_CONTENT_SIZE_DIRTY,
              node->processParentFlags(Mat4::IDENTITY, Node::FLAGS_CONTENT_SIZE_DIRTY));
}

TEST_F(VisitFlagsTest, ModelViewIsRecomputedOnlyWhenFlagged) {
    node->setPosition(3, 0);
    Mat4 parent;
    Mat4::createTranslation(0, 10, 0, &parent);
    // Uses up the flag raised by the move. The model-view now holds (3, 0), and the calls below
    // start from a node with nothing pending.
    flags();
    node->processParentFlags(parent, 0);  // nothing changed: the old model-view stays
    EXPECT_EQ(0.0f, node->getModelViewTransform().m[13]);
    node->processParentFlags(parent, Node::FLAGS_TRANSFORM_DIRTY);
    EXPECT_EQ(3.0f, node->getModelViewTransform().m[12]);
    EXPECT_EQ(10.0f, node->getModelViewTransform().m[13]);
}

TEST_F(VisitFlagsTest, NormalizedPositionFollowsTheParentSize) {
    Node* parent = Node::create();
    parent->setContentSize(Size(200, 100));
    parent->addChild(node);
    // Both nodes are visited to use up their pending flags, so the placement below can only come
    // from the new normalized position.
    parent->processParentFlags(Mat4::IDENTITY, 0);
    node->processParentFlags(Mat4::IDENTITY, 0);

    // Already visited and no size change pending: still placed at the next visit.
    node->setNormalizedPosition(Vec2(0.5f, 0.5f));
    node->processParentFlags(Mat4::IDENTITY, 0);
    EXPECT_EQ(Vec2(100, 50), node->getPosition());

    parent->setContentSize(Size(40, 20));
    // The parent goes first, because its returned flags carry the size change on to the child: 0.5
    // * (40, 20) gives (20, 10).
    const uint32_t parentFlags = parent->processParentFlags(Mat4::IDENTITY, 0);
    node->processParentFlags(Mat4::IDENTITY, parentFlags);
    EXPECT_EQ(Vec2(20, 10), node->getPosition());

    node->setPosition(1, 1);  // turns the normalized position off
    parent->setContentSize(Size(400, 400));
    node->processParentFlags(Mat4::IDENTITY, parent->processParentFlags(Mat4::IDENTITY, 0));
    EXPECT_EQ(Vec2(1, 1), node->getPosition());
}

// --- visiting -------------------------------------------------------------------

// Records the order of draws; with a parent, reads the model-view it was handed.
class DrawProbe : public Node {
public:
    static DrawProbe* create(const std::string& name, std::vector<std::string>* journal) {
        auto* node = new DrawProbe();
        node->setName(name);
        node->_journal = journal;
        node->autorelease();
        return node;
    }
    void draw(Renderer*, const Mat4& transform, uint32_t flags) override {
        _journal->push_back(getName());
        lastTransform = transform;
        lastFlags = flags;
        // Has to be read during the draw, since the visit puts the stack back before it returns.
        stackTop = Director::getInstance()->getMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
    }

    Mat4 lastTransform;
    Mat4 stackTop;
    uint32_t lastFlags = 0;

private:
    std::vector<std::string>* _journal = nullptr;
};

class VisitTest : public NodeTransformTest {
protected:
    // The renderer is null, which works because a probe's draw() never touches it; a node that
    // really draws would need one.
    void visitRoot() { root->visit(nullptr, Mat4::IDENTITY, 0); }

    // As a member of the derived fixture it is destroyed before the base's pool releases the
    // nodes, so a probe must not write to it while dying.
    std::vector<std::string> journal;
    DrawProbe* root = DrawProbe::create("root", &journal);
};

TEST_F(VisitTest, NegativeZChildrenDrawBeforeTheParent) {
    // Added in descending z, so the journal can only come out right if the children are sorted.
    root->addChild(DrawProbe::create("plus", &journal), 1);
    root->addChild(DrawProbe::create("zero", &journal), 0);
    root->addChild(DrawProbe::create("minus", &journal), -1);
    visitRoot();
    EXPECT_EQ((std::vector<std::string>{"minus", "root", "zero", "plus"}), journal);
}

TEST_F(VisitTest, InvisibleSubtreeIsSkipped) {
    DrawProbe* hidden = DrawProbe::create("hidden", &journal);
    hidden->addChild(DrawProbe::create("inner", &journal));
    root->addChild(hidden);
    hidden->setVisible(false);
    visitRoot();
    EXPECT_EQ(std::vector<std::string>{"root"}, journal);
}

TEST_F(VisitTest, ModelViewIsHandedDownAndMirroredOnTheStack) {
    Director* director = Director::getInstance();
    // Kept to show that the visit leaves the stack as it found it.
    const Mat4 before = director->getMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
    DrawProbe* child = DrawProbe::create("child", &journal);
    root->addChild(child);
    root->setPosition(10, 0);
    child->setPosition(0, 5);

    visitRoot();
    EXPECT_TRUE(child->lastFlags & Node::FLAGS_TRANSFORM_DIRTY);
    // Root's (10, 0) and the child's own (0, 5) add up to (10, 5).
    EXPECT_EQ(10.0f, child->lastTransform.m[12]);
    EXPECT_EQ(5.0f, child->lastTransform.m[13]);
    EXPECT_EQ(child->lastTransform, child->stackTop);
    EXPECT_EQ(before, director->getMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW));

    // A still tree is not flagged; a moved parent flags its children.
    visitRoot();
    EXPECT_EQ(0u, child->lastFlags);
    root->setPosition(20, 0);
    visitRoot();
    // The child has not moved itself, so this flag was handed down from root.
    EXPECT_EQ(Node::FLAGS_TRANSFORM_DIRTY, child->lastFlags);
    EXPECT_EQ(20.0f, child->lastTransform.m[12]);
}

}  // namespace
}  // namespace brim
