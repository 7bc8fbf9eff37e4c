/*
 * Checks how a bone combines rest pose, key frame, parent and display into what is shown. The pose
 * tests write straight into a bone's tween data, call update(0) on the armature, which recomputes
 * poses without letting time pass, and read the result. Displays are added at an index and appear
 * once that index is selected. Collider contours follow the same selection: an active detector
 * takes new vertices at an update, an inactive one keeps its old ones.
 */
#include "ArmatureBoneFixture.h"

#include "2d/ParticleSystemQuad.h"
#include "editors/brimstudio/ColliderDetector.h"
#include "editors/brimstudio/DecorativeDisplay.h"
#include "foundation/math/AffineTransform.h"

using namespace brim;
using namespace brim::brimstudio;
using brim::testing::rgba;

namespace {

class ArmatureBoneTest : public brim::testing::ArmatureBoneFixture {};

// From 0.3 the key scale is added to the rest scale with 1 as its neutral value: 2 + 1.5 - 1 =
// 2.5, not the product 3. At 0.2 the key's 1.5 stands alone and the rest scale of 3 is ignored.
TEST_F(ArmatureBoneTest, KeyFrameScalesComposeWithTheRestPoseFromDataVersionPointThree)
{
    struct Case {
        float dataVersion;
        float restScale;
        float keyScale;
        float worldScale;
    };
    // Below 0.3 a key frame carries the whole pose; from 0.3 it is relative to the rest pose.
    const Case cases[] = {{0.2f, 3.0f, 1.5f, 1.5f}, {0.3f, 2.0f, 1.0f, 2.0f}, {0.3f, 2.0f, 1.5f, 2.5f}};
    for (const Case& item : cases) {
        Armature* owner = armature(item.dataVersion);
        Bone* bone = addBone(owner, "arm", "", item.restScale);
        bone->getTweenData()->_scaleX = item.keyScale;
        owner->update(0);
        EXPECT_FLOAT_EQ(bone->getWorldInfo()->_scaleX, item.worldScale) << "version " << item.dataVersion;
    }
}

// The child's offset of 5 first gives 10 + 5 = 15. With the parent scaled by 2 it gives 10 + 5 * 2
// = 20, while the parent's own y scale is node times key, 2 * 3 = 6.
TEST_F(ArmatureBoneTest, NodeScaleAndParentPoseReachTheWorldPoseAtTheNextUpdate)
{
    Armature* owner = armature();
    Bone* parent = addBone(owner, "body");
    Bone* child = addBone(owner, "arm", "body");
    EXPECT_EQ(child->getParentBone(), parent);
    parent->getTweenData()->_x = 10;
    child->getTweenData()->_x = 5;
    owner->update(0);
    EXPECT_FLOAT_EQ(child->getWorldInfo()->_x, 15);

    parent->setScale(2);
    parent->getTweenData()->_scaleY = 3;
    // Writing a tween data field does not mark the bone, so after the first update the flag is set
    // by hand. Marking the parent is enough for the child to be placed anew.
    parent->setTransformDirty(true);
    owner->update(0);
    EXPECT_FLOAT_EQ(parent->getWorldInfo()->_scaleX, 2);
    EXPECT_FLOAT_EQ(parent->getWorldInfo()->_scaleY, 6);
    // The child is placed in the parent's scaled space and inherits its scale.
    EXPECT_FLOAT_EQ(child->getWorldInfo()->_x, 20);
    EXPECT_FLOAT_EQ(child->getWorldInfo()->_scaleX, 2);
    EXPECT_FALSE(child->isTransformDirty());
}

// The numbers tell the two orders apart. Armature first takes (1, 0) to (2 + 10, 0 + 20) = (12,
// 20), and the bone's offset (3, 4) makes it (15, 24); bone first would end at (18, 28).
TEST_F(ArmatureBoneTest, NodeToWorldIsTheWorldTransformTimesTheArmaturesInThatOrder)
{
    Armature* owner = armature();
    owner->setPosition(10, 20);
    owner->setScale(2);
    Bone* bone = addBone(owner, "arm");
    bone->getTweenData()->_x = 3;
    bone->getTweenData()->_y = 4;
    owner->update(0);
    // The armature's transform applies to a point first, then the bone's.
    const Vec2 mapped = PointApplyTransform(Vec2(1, 0), bone->getNodeToWorldTransform());
    EXPECT_FLOAT_EQ(mapped.x, 15);
    EXPECT_FLOAT_EQ(mapped.y, 24);
}

// Below 0.3 the key's z order of 3 replaces the rest value; from 0.3 they add up to 5 + 3 = 8.
TEST_F(ArmatureBoneTest, ZOrderAndColourFollowTheDataVersionAndIntegerRules)
{
    for (const float version : {0.2f, 0.3f}) {
        Armature* owner = armature(version);
        Bone* bone = addBone(owner, "arm");
        bone->getBoneData()->_zOrder = 5;
        bone->getTweenData()->_zOrder = 3;
        bone->updateZOrder();
        EXPECT_EQ(bone->getLocalZOrder(), version < 0.3f ? 3 : 8);
    }

    addFrame("tint.png", 4, 4, rgba({255, 255, 255, 255}));
    Armature* owner = armature();
    Bone* bone = addBone(owner, "arm");
    bone->addDisplay(spriteDisplay("tint.png"), 0);
    bone->changeDisplayWithIndex(0, false);
    Node* display = bone->getDisplayRenderNode();
    ASSERT_TRUE(display);

    // The bone's own colour never tints: only the cascade and the key frame.
    bone->setColor(Color3B(255, 0, 0));
    bone->updateDisplayedColor(Color3B(200, 100, 50));
    bone->updateDisplayedOpacity(128);
    FrameData* key = bone->getTweenData();
    key->_r = 128;
    key->_g = 255;
    key->_b = 0;
    key->_a = 255;
    // Each cascaded channel is multiplied by the key's and divided by 255 without a fraction: red
    // 200 * 128 / 255 = 100.39 becomes 100, green 100 * 255 / 255 stays 100, blue is 0.
    bone->updateColor();
    EXPECT_EQ(display->getColor(), Color3B(100, 100, 0));
    EXPECT_EQ(display->getOpacity(), 128);
}

// The chain is root, child, grandchild, leaf. With recursion each link below the removed bone is
// cut too; without it only the link from root to child goes and the rest hangs together. Each
// round needs a new chain, since removal takes it apart.
TEST_F(ArmatureBoneTest, RemovingAChildBoneTakesItsSubtreeOnlyWithRecursion)
{
    for (const bool recursion : {true, false}) {
        Armature* owner = armature();
        Bone* root = addBone(owner, "root");
        Bone* child = addBone(owner, "child", "root");
        Bone* grandchild = addBone(owner, "grandchild", "child");
        Bone* leaf = addBone(owner, "leaf", "grandchild");
        root->removeChildBone(child, recursion);
        EXPECT_TRUE(root->getChildBones().empty());
        EXPECT_EQ(child->getParentBone(), nullptr);
        EXPECT_EQ(child->getChildBones().empty(), recursion);
        EXPECT_EQ(grandchild->getParentBone(), recursion ? nullptr : child);
        EXPECT_EQ(leaf->getParentBone(), recursion ? nullptr : grandchild);
    }
}

// From a/b.jpg the frame is looked up as a/b.png and the texture record as a/b, without an
// extension. The record's pivot becomes the skin's anchor point and its contour gives the entry a
// detector.
TEST_F(ArmatureBoneTest, ADisplayNameWithAnotherExtensionFindsThePngFrameAndTheBareTextureRecord)
{
    addFrame("a/b.png", 8, 4, rgba({0, 255, 0, 255}));
    addTextureData("a/b", Vec2(0.25f, 0.75f), {Vec2(0, 0), Vec2(8, 0), Vec2(8, 4), Vec2(0, 4)});

    Armature* owner = armature();
    Bone* bone = addBone(owner, "arm");
    bone->addDisplay(spriteDisplay("a/b.jpg"), 0);
    DecorativeDisplay* entry = bone->getDisplayManager()->getDecorativeDisplayAt(0);
    auto* skin = dynamic_cast<Skin*>(entry->getDisplay());
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->getDisplayName(), "a/b.png");
    EXPECT_EQ(skin->getAnchorPoint(), Vec2(0.25f, 0.75f));
    ColliderDetector* detector = entry->getColliderDetector();
    ASSERT_TRUE(detector);
    ASSERT_EQ(detector->getColliderBodyList().size(), 1u);
    // The four vertices exist from the start but stay zero until an active detector is given a
    // transform.
    EXPECT_EQ(detector->getColliderBodyList().at(0)->getCalculatedVertexList(), std::vector<Vec2>(4, Vec2::ZERO));

    // A name without a frame gives the entry no display.
    bone->addDisplay(spriteDisplay("missing.png"), 1);
    EXPECT_EQ(bone->getDisplayManager()->getDecorativeDisplayAt(1)->getDisplay(), nullptr);
}

TEST_F(ArmatureBoneTest, SelectingDisplaysByIndexHidesKeepsAndIgnoresIndexesOutsideTheList)
{
    addFrame("a.png", 4, 4, rgba({255, 0, 0, 255}));
    addFrame("b.png", 4, 4, rgba({0, 0, 255, 255}));
    Armature* owner = armature();
    Bone* bone = addBone(owner, "arm");
    DisplayManager* manager = bone->getDisplayManager();
    bone->addDisplay(spriteDisplay("a.png"), 0);
    bone->addDisplay(spriteDisplay("b.png"), 1);

    // Visibility set before any display is shown is not remembered.
    manager->setVisible(false);
    bone->changeDisplayWithIndex(0, false);
    ASSERT_TRUE(bone->getDisplayRenderNode());
    EXPECT_TRUE(bone->getDisplayRenderNode()->isVisible());
    EXPECT_EQ(bone->getDisplayRenderNodeType(), kDisplaySprite);

    bone->changeDisplayWithIndex(-1, false);
    EXPECT_EQ(bone->getDisplayRenderNode(), nullptr);
    EXPECT_EQ(bone->getDisplayRenderNodeType(), kDisplayNone);
    EXPECT_EQ(manager->getDecorativeDisplayList().size(), 2u);
    // The index is already -1, yet the force flag is still taken over.
    bone->changeDisplayWithIndex(-1, true);
    EXPECT_TRUE(manager->isForceChangeDisplay());

    bone->changeDisplayWithName("b.png", false);
    EXPECT_EQ(manager->getCurrentDisplayIndex(), 1);
    Node* shown = bone->getDisplayRenderNode();
    bone->changeDisplayWithIndex(1, false);
    EXPECT_EQ(bone->getDisplayRenderNode(), shown);
    bone->changeDisplayWithName("nothing", false);
    EXPECT_EQ(manager->getCurrentDisplayIndex(), 1);

    // Indexes naming no entry change nothing.
    for (const int outside : {2, 99}) {
        bone->changeDisplayWithIndex(outside, false);
        EXPECT_EQ(manager->getCurrentDisplayIndex(), 1);
        EXPECT_EQ(manager->getDecorativeDisplayAt(outside), nullptr);
        bone->removeDisplay(outside);
    }
    // As a selection -1 means that nothing is shown, but it names no entry, so lookup gives null
    // and removal does nothing.
    EXPECT_EQ(manager->getDecorativeDisplayAt(-1), nullptr);
    bone->removeDisplay(-1);
    EXPECT_EQ(manager->getDecorativeDisplayList().size(), 2u);

    bone->removeDisplay(1);
    EXPECT_EQ(manager->getCurrentDisplayIndex(), -1);
    EXPECT_EQ(bone->getDisplayRenderNode(), nullptr);
    EXPECT_EQ(manager->getDecorativeDisplayList().size(), 1u);
}

// Adding at index 1 while 0 is shown changes only the stored entry. Adding at index 0 swaps the
// visible node at once, without another call to changeDisplayWithIndex.
TEST_F(ArmatureBoneTest, AddingANodeReplacesTheShownDisplayAtOnceOnlyAtTheShownIndex)
{
    Armature* owner = armature();
    Bone* bone = addBone(owner, "arm");
    auto* first = Node::create();
    auto* second = Node::create();
    auto* third = Node::create();
    bone->addDisplay(first, 0);
    bone->addDisplay(second, 1);
    bone->changeDisplayWithIndex(0, false);
    EXPECT_EQ(bone->getDisplayRenderNode(), first);
    bone->addDisplay(third, 1);
    EXPECT_EQ(bone->getDisplayRenderNode(), first);
    bone->addDisplay(third, 0);
    EXPECT_EQ(bone->getDisplayRenderNode(), third);
    EXPECT_EQ(bone->getDisplayRenderNodeType(), kDisplayNone);

    // Any other node follows the bone through its additional transform.
    bone->getTweenData()->_x = 7;
    owner->update(0);
    // Element 12 of the matrix is the x translation; the node's own position was never set, so the
    // 7 comes from the bone.
    EXPECT_FLOAT_EQ(third->getNodeToParentTransform().m[12], 7);
}

// The skin's own position (9, 9) and scale 3 are overwritten when it is added. Entry 1 already has
// a record with x 5, and the skin that replaces its display takes that value.
TEST_F(ArmatureBoneTest, ASkinAddedToABoneWithoutDisplayDataGetsTheDefaultPlacement)
{
    addFrame("a.png", 4, 4, rgba({255, 0, 0, 255}));
    Armature* owner = armature();
    Bone* bone = addBone(owner, "arm");
    Skin* skin = Skin::createWithSpriteFrameName("a.png");
    ASSERT_TRUE(skin);
    skin->setPosition(9, 9);
    skin->setScale(3);
    bone->addDisplay(skin, 0);
    EXPECT_EQ(skin->getBone(), bone);
    EXPECT_EQ(skin->getPosition(), Vec2::ZERO);
    EXPECT_FLOAT_EQ(skin->getScaleX(), 1);

    // A later skin takes the placement its entry's record carries.
    auto* placed = spriteDisplay("a.png");
    placed->_skinTransform._x = 5;
    bone->addDisplay(placed, 1);
    Skin* second = Skin::createWithSpriteFrameName("a.png");
    bone->addDisplay(second, 1);
    EXPECT_FLOAT_EQ(second->getSkinTransformData()._x, 5);
}

TEST_F(ArmatureBoneTest, AParticleDisplayTakesTheBonesColourAndRestartsWhenSelected)
{
    Armature* owner = armature();
    Bone* bone = addBone(owner, "arm");
    bone->updateDisplayedColor(Color3B(10, 20, 30));
    bone->updateDisplayedOpacity(40);
    ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(4);
    ASSERT_TRUE(system);
    // Stopped beforehand, so that isActive() after the selection proves a restart and not merely a
    // system that was still running.
    system->stopSystem();
    bone->addDisplay(system, 0);
    EXPECT_EQ(system->getParent(), owner);
    bone->changeDisplayWithIndex(0, false);
    EXPECT_TRUE(system->isActive());
    EXPECT_EQ(system->getColor(), Color3B(10, 20, 30));
    EXPECT_EQ(system->getOpacity(), 40);
    EXPECT_EQ(bone->getDisplayRenderNodeType(), kDisplayParticle);

    // A particle file that cannot be loaded leaves its entry without a display.
    auto* missing = new ParticleDisplayData();
    missing->_displayName = "no/such.plist";
    bone->addDisplay(missing, 1);
    missing->release();
    EXPECT_EQ(bone->getDisplayManager()->getDecorativeDisplayAt(1)->getDisplay(), nullptr);
}

// The same contour added twice makes two bodies, and one removal takes both. Vertex 1 is (2, 0),
// so a shift of 5 gives (7, 0) once the detector is active; the later shift of 50 finds it
// inactive and changes nothing.
TEST_F(ArmatureBoneTest, ContoursFollowTheSelectedDisplayIntoTheArmatureParentsSpace)
{
    auto* contour = new ContourData();
    contour->_vertices = {Vec2(0, 0), Vec2(2, 0), Vec2(2, 2), Vec2(0, 2)};
    auto* detector = ColliderDetector::create();
    detector->addContour(contour);
    detector->addContour(contour);
    ASSERT_EQ(detector->getColliderBodyList().size(), 2u);
    EXPECT_EQ(detector->getColliderBodyList().at(0)->getCalculatedVertexList().size(), 4u);

    Mat4 moved;
    moved.m[12] = 5;
    detector->updateTransform(moved);
    EXPECT_EQ(detector->getColliderBodyList().at(0)->getCalculatedVertexList()[1], Vec2::ZERO);
    detector->setActive(true);
    detector->updateTransform(moved);
    EXPECT_EQ(detector->getColliderBodyList().at(0)->getCalculatedVertexList()[1], Vec2(7, 0));
    detector->setActive(false);
    moved.m[12] = 50;
    detector->updateTransform(moved);
    EXPECT_EQ(detector->getColliderBodyList().at(0)->getCalculatedVertexList()[1], Vec2(7, 0));

    detector->removeContour(contour);
    EXPECT_TRUE(detector->getColliderBodyList().empty());
    contour->release();
}

// The contour corner (4, 4) is moved by the bone's 10 and the armature's 100 to (114, 4).
TEST_F(ArmatureBoneTest, ASelectedSkinsContoursAreActiveAndPlacedByBoneAndArmature)
{
    addFrame("box.png", 4, 4, rgba({255, 255, 255, 255}));
    addTextureData("box", Vec2::ZERO, {Vec2(0, 0), Vec2(4, 0), Vec2(4, 4), Vec2(0, 4)});

    Armature* owner = armature();
    owner->setPosition(100, 0);
    Bone* bone = addBone(owner, "arm");
    bone->addDisplay(spriteDisplay("box.png"), 0);
    bone->addDisplay(Node::create(), 1);
    ColliderDetector* detector = bone->getDisplayManager()->getDecorativeDisplayAt(0)->getColliderDetector();
    ASSERT_TRUE(detector);
    EXPECT_FALSE(detector->isActive());
    bone->changeDisplayWithIndex(0, false);
    EXPECT_TRUE(detector->isActive());
    EXPECT_EQ(bone->getColliderDetector(), detector);

    bone->getTweenData()->_x = 10;
    owner->update(0);
    // Kept as a reference, so the check at the end sees any change made to the list by the second
    // update.
    const std::vector<Vec2>& vertices = detector->getColliderBodyList().at(0)->getCalculatedVertexList();
    EXPECT_EQ(vertices[2], Vec2(114, 4));

    // Shown elsewhere, the detector keeps its last vertices.
    bone->changeDisplayWithIndex(1, false);
    EXPECT_FALSE(detector->isActive());
    bone->getTweenData()->_x = 20;
    // Marks the bone so that the update really recomputes it; an active detector would then give x
    // 124, so the unchanged 114 shows that the inactive one was left alone.
    bone->setTransformDirty(true);
    owner->update(0);
    EXPECT_EQ(vertices[2], Vec2(114, 4));
}

}  // namespace
