/*
 * Checks how an armature node is built from registered records and behaves as a tree, a box and an
 * animated node. Most tests register a skeleton, and movements where needed, before calling
 * Armature::create, because creation looks the records up by name. A bone belongs to the
 * armature's dictionary and child list, and is placed for updating either among the top bones or
 * under a parent bone; updates run down from the top bones. Many checks therefore compare these
 * lists after a change, while others cover bounds, hit tests, scheduling and replacing the
 * animation player.
 */
#include <algorithm>

#include "../support/LogCapture.h"
#include "2d/Scene.h"
#include "ArmatureMotionFixture.h"
#include "director/Director.h"
#include "director/Scheduler.h"

using namespace brim;
using namespace brim::brimstudio;

namespace {

class ArmatureNodeTest : public brim::testing::ArmatureMotionFixture {
protected:
    void SetUp() override
    {
        ArmatureMotionFixture::SetUp();
        // Gives "red.png" a known size of 32 x 32, from which the bounds test derives its numbers.
        addFrame("red.png", 32, 32, {255, 0, 0, 255});
    }

    // Top bones are where the armature's update begins; a bone neither here nor under a parent is
    // not updated.
    static bool isTopBone(Armature* armature, Bone* bone) { return armature->getTopBoneList().contains(bone); }

    static bool listsChild(Bone* parent, Bone* child)
    {
        // Looks at the parent's own list rather than the child's parent pointer, so a test can
        // catch the two directions disagreeing.
        const auto& children = parent->getChildBones();
        return std::find(children.begin(), children.end(), child) != children.end();
    }
};

TEST_F(ArmatureNodeTest, WithoutANameTheArmatureRegistersEmptyRecords)
{
    Armature* armature = Armature::create("");
    ASSERT_TRUE(armature);
    EXPECT_EQ(armature->getName(), "new_armature");
    EXPECT_TRUE(armature->getBoneDic().empty());
    // Compares pointers: the records registered under the fallback name are the very ones the
    // armature and its player hold.
    EXPECT_EQ(manager()->getArmatureData("new_armature"), armature->getArmatureData());
    EXPECT_EQ(manager()->getAnimationData("new_armature"), armature->getAnimation()->getAnimationData());
}

TEST_F(ArmatureNodeTest, ANameWithoutArmatureDataGivesNullAndSaysSo)
{
    brim::testing::LogCapture log;
    EXPECT_EQ(Armature::create("ghost"), nullptr);
    const std::vector<std::string> lines = log.take();
    // An assertion rather than an expectation, because the next line indexes the first entry.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"ghost\""), std::string::npos);
}

TEST_F(ArmatureNodeTest, ParentsAreBuiltFirstAndEveryBoneOnce)
{
    // "arm" and "leg" come before the parent they name, so "body" is needed before its own turn in
    // the list. It must still be built once: four entries give four bones.
    skeleton("hero", {{"arm", "body", {}}, {"leg", "body", {}}, {"body", "", {}}, {"hand", "arm", {}}});
    Armature* armature = Armature::create("hero");
    ASSERT_TRUE(armature);
    EXPECT_EQ(armature->getBoneDic().size(), 4u);
    // All four bones are direct children of the armature node, whatever their bone parents; the
    // skeleton's hierarchy is held separately in the bones.
    EXPECT_EQ(armature->getChildren().size(), 4u);
    Bone* body = armature->getBone("body");
    ASSERT_TRUE(body);
    EXPECT_EQ(armature->getTopBoneList().size(), 1u);
    EXPECT_TRUE(isTopBone(armature, body));
    EXPECT_EQ(armature->getBone("arm")->getParentBone(), body);
    EXPECT_EQ(armature->getBone("leg")->getParentBone(), body);
    EXPECT_EQ(armature->getBone("hand")->getParentBone(), armature->getBone("arm"));
    EXPECT_EQ(body->getChildBones().size(), 2u);
}

TEST_F(ArmatureNodeTest, TheInitialPoseIsFrameZeroOfTheFirstMovement)
{
    skeleton("hero", {{"shown", "", {"red.png"}}, {"unanimated", "", {"red.png"}}});
    // "idle" is registered first, so its frame 0 sets the pose at x = 12. "unanimated" has a track
    // in the second movement alone and so stays hidden at index -1.
    track(movement("hero", "idle", 10, 0, true), "shown", {{0, 12}, {9, 30}});
    track(movement("hero", "other", 10, 0, true), "unanimated", {{0, 7}});
    Armature* armature = Armature::create("hero");
    Bone* shown = armature->getBone("shown");
    EXPECT_FLOAT_EQ(shown->getTweenData()->_x, 12);
    EXPECT_FLOAT_EQ(shown->getWorldInfo()->_x, 12);
    EXPECT_TRUE(shown->getDisplayRenderNode());
    Bone* unanimated = armature->getBone("unanimated");
    EXPECT_EQ(unanimated->getDisplayManager()->getCurrentDisplayIndex(), -1);
    EXPECT_FALSE(unanimated->getDisplayRenderNode());
}

TEST_F(ArmatureNodeTest, WithoutMovementsTheBonesAreBuiltHiddenAndPlayDoesNothing)
{
    // Two ways of having nothing to play: no animation record at all, and a record that holds no
    // movements.
    for (bool withAnimationRecord : {false, true}) {
        SCOPED_TRACE(withAnimationRecord);
        // Both rounds use the name "hero", so records from the first must be gone before the
        // second registers its own.
        resetRecords();
        skeleton("hero", {{"bone", "", {"red.png"}}});
        if (withAnimationRecord) {
            animations("hero");
        }
        Armature* armature = Armature::create("hero");
        ASSERT_TRUE(armature);
        Bone* bone = armature->getBone("bone");
        ASSERT_TRUE(bone);
        EXPECT_FALSE(bone->getDisplayRenderNode());
        // Playing by name and by index both find nothing. The movement ID stays empty, and
        // stepping afterwards must cope with a player that never started.
        armature->getAnimation()->play("walk");
        armature->getAnimation()->playWithIndex(0);
        step(armature, 3);
        EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "");
    }
}

TEST_F(ArmatureNodeTest, ChangingAndRemovingParentsKeepsTheListsConsistent)
{
    skeleton("hero", {{"body", "", {}}, {"arm", "body", {}}, {"hand", "arm", {}}});
    Armature* armature = Armature::create("hero");
    Bone* body = armature->getBone("body");
    Bone* arm = armature->getBone("arm");
    Bone* hand = armature->getBone("hand");

    // Detached: neither listed nor updated.
    armature->changeBoneParent(arm, "");
    EXPECT_FALSE(isTopBone(armature, arm));
    EXPECT_FALSE(listsChild(body, arm));
    EXPECT_EQ(arm->getParentBone(), nullptr);
    arm->getTweenData()->_x = 40;
    // Writing the tween data directly cannot notify the bone, so it is marked by hand. The world x
    // still stays 0, because the update does not reach a detached bone.
    arm->setTransformDirty(true);
    armature->update(0);
    EXPECT_FLOAT_EQ(arm->getWorldInfo()->_x, 0);

    // An unknown parent makes it a top bone, once however often it is asked.
    armature->changeBoneParent(arm, "nobody");
    armature->changeBoneParent(arm, "nobody");
    // "body" and "arm". A second entry for "arm" would make three and have it updated twice.
    EXPECT_EQ(armature->getTopBoneList().size(), 2u);
    armature->update(0);
    // The 40 written while the bone was detached arrives now that the update reaches it.
    EXPECT_FLOAT_EQ(arm->getWorldInfo()->_x, 40);

    armature->changeBoneParent(arm, "body");
    EXPECT_FALSE(isTopBone(armature, arm));
    EXPECT_TRUE(listsChild(body, arm));

    // Removing "arm" cuts the link to "hand" but leaves "hand" in the armature: three children
    // less one are two.
    armature->removeBone(arm, true);
    EXPECT_EQ(armature->getBone("arm"), nullptr);
    EXPECT_EQ(arm->getArmature(), nullptr);
    EXPECT_FALSE(listsChild(body, arm));
    EXPECT_EQ(hand->getParentBone(), nullptr);
    EXPECT_EQ(armature->getChildren().size(), 2u);
    // Runs the update over the reduced tree, where "hand" no longer has a parent to read from.
    step(armature, 2);
}

// Bones update their children by recursion: a chain deeper than the
// armature walks is cut where it would grow, from a file or from a script.
TEST_F(ArmatureNodeTest, ABoneChainDeeperThanTheArmatureWalksIsCutWithOneLine)
{
    constexpr int kMax = Bone::kMaxChainDepth;
    auto name = [](int i) { return "b" + std::to_string(i); };
    // b0 at the top, then each the child of the one before, two too many.
    std::vector<BoneSpec> chain;
    // Indices 0 to kMax + 2 make kMax + 3 bones. The bone at kMax is the last that fits, the next
    // is refused, and the one after it names a parent that was never built.
    for (int i = 0; i <= kMax + 2; ++i) {
        chain.push_back({name(i), i == 0 ? "" : name(i - 1), {}});
    }
    skeleton("deep", chain);
    brim::testing::LogCapture log;
    Armature* armature = Armature::create("deep");
    ASSERT_TRUE(armature);
    // take() also empties the capture, so the count at the end covers just the two script calls.
    std::vector<std::string> lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(std::to_string(kMax + 1)), std::string::npos) << lines[0];
    // The deepest accepted bone keeps its normal parent: the cut falls after it, not on it.
    EXPECT_EQ(armature->getBone(name(kMax))->getParentBone(), armature->getBone(name(kMax - 1)));
    EXPECT_EQ(armature->getBone(name(kMax + 1)), nullptr);
    EXPECT_TRUE(isTopBone(armature, armature->getBone(name(kMax + 2)))) << "the bones below start at the top";
    step(armature, 2);

    // A script's addBone and changeBoneParent keep the same bound.
    Bone* extra = Bone::create("extra");
    armature->addBone(extra, name(kMax));
    EXPECT_EQ(armature->getBone("extra"), nullptr);
    Bone* top = armature->getBone(name(kMax + 2));
    // A refused move leaves the bone where it was, among the top bones, rather than detached. Each
    // of the two refusals logs one line.
    armature->changeBoneParent(top, name(kMax));
    EXPECT_TRUE(isTopBone(armature, top));
    EXPECT_EQ(log.take().size(), 2u);
}

TEST_F(ArmatureNodeTest, EmptyDisplaysGiveNoSizeAndKeepTheAnchor)
{
    skeleton("hero", {{"bone", "", {}}});
    Armature* armature = Armature::create("hero");
    armature->setAnchorPoint(Vec2(0.25f, 0.75f));
    // An anchor is a fraction of the content size, so a size of zero offers nothing to compute one
    // from, and the value set before must survive.
    armature->updateOffsetPoint();
    EXPECT_EQ(armature->getContentSize(), Size::ZERO);
    EXPECT_EQ(armature->getAnchorPoint(), Vec2(0.25f, 0.75f));
}

TEST_F(ArmatureNodeTest, BoundsAndHitsComeFromTheShownDisplays)
{
    skeleton("hero", {{"back", "", {"red.png"}}, {"front", "", {"red.png"}}, {"empty", "", {}}});
    MovementData* pose = movement("hero", "pose", 10, 0, true);
    // With 32-pixel frames centred on their bones, "back" spans x 84 to 116 and "front" 100 to
    // 132. Together they run from 84 to 132, the width of 48 expected below.
    track(pose, "back", {{0, 100}});
    track(pose, "front", {{0, 116}});
    Armature* armature = Armature::create("hero");
    Bone* empty = armature->getBone("empty");
    empty->addDisplay(Node::create(), 0);
    empty->changeDisplayWithIndex(0, false);
    // A child that is not a bone: code walking the children for bounds or hits has to pass over
    // it.
    armature->addChild(Node::create());

    // The empty display's zero box at the origin widens nothing.
    const Rect box = armature->getBoundingBox();
    EXPECT_EQ(box, Rect(84, -16, 48, 32));
    armature->updateOffsetPoint();
    EXPECT_EQ(armature->getContentSize(), Size(48, 32));
    // The anchor sits on the skeleton's origin: callers read it, the skeleton does not move.
    EXPECT_EQ(armature->getAnchorPointInPoints(), Vec2(-84, 16));
    EXPECT_EQ(armature->getBoundingBox(), box);

    // Where the skins overlap the later bone wins.
    Bone* later = nullptr;
    // Reads the order from the child list instead of assuming that "front" follows "back".
    // Matching by name comes first, so the cast is applied to bones and not to the plain child.
    for (Node* child : armature->getChildren()) {
        if (child->getName() == "back" || child->getName() == "front") {
            later = static_cast<Bone*>(child);
        }
    }
    Bone* earlier = armature->getBone(later->getName() == "back" ? "front" : "back");
    // x = 108 lies in both spans, 90 in "back" alone and 126 in "front" alone, so each lookup has
    // one right answer.
    EXPECT_EQ(armature->getBoneAtPoint(108, 0), later);
    EXPECT_EQ(armature->getBoneAtPoint(earlier->getName() == "back" ? 90 : 126, 0), earlier);
    EXPECT_EQ(armature->getBoneAtPoint(300, 0), nullptr);
}

TEST_F(ArmatureNodeTest, OnlyARunningArmatureAnimates)
{
    skeleton("hero", {{"bone", "", {}}});
    straightTrack("hero", "walk", {{0, 0}, {10, 100}}, true);
    Armature* armature = Armature::create("hero");
    armature->getAnimation()->play("walk");
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    // Playing is not enough: outside a running scene the armature gets no updates from the
    // scheduler, and the pose stays at 0.
    for (int i = 0; i < 3; ++i) {
        scheduler->update(kFrame);
    }
    EXPECT_FLOAT_EQ(poseX(armature), 0);

    Scene* scene = Scene::create();
    scene->addChild(armature);
    // Enters the scene by hand, without the director running it. From here three scheduler frames
    // move the pose by 10 each.
    scene->onEnter();
    for (int i = 0; i < 3; ++i) {
        scheduler->update(kFrame);
    }
    EXPECT_NEAR(poseX(armature), 30, 1e-3);

    scene->onExit();
    // After leaving, a further frame must not advance the pose, which stays at 30.
    scheduler->update(kFrame);
    EXPECT_NEAR(poseX(armature), 30, 1e-3);
}

TEST_F(ArmatureNodeTest, ANewPlayerIsHeldAndTheOldOneLetsGo)
{
    skeleton("hero", {{"bone", "", {}}});
    straightTrack("hero", "strike", {{0, 0}, {2, 20, 0, "hit"}, {10, 100}});
    Armature* armature = Armature::create("hero");
    // The pool is cleared below, which would otherwise release the armature while it is still in
    // use. The old player is retained for the same reason, so it can be questioned after its
    // replacement.
    armature->retain();
    ArmatureAnimation* old = armature->getAnimation();
    old->retain();
    auto* fresh = ArmatureAnimation::create(armature);
    // Hands over the same records, so the new player can find "strike" by name.
    fresh->setAnimationData(old->getAnimationData());
    armature->setAnimation(fresh);
    EXPECT_EQ(armature->getAnimation(), fresh);
    PoolManager::getInstance()->getCurrentPool()->clear();
    // With the pool's share gone, the one reference left is the armature's.
    EXPECT_EQ(fresh->getReferenceCount(), 1u);
    EXPECT_EQ(old->getArmature(), nullptr);
    // Without an armature the old player must ignore the request, leaving its movement ID empty.
    old->play("strike");
    EXPECT_EQ(old->getCurrentMovementID(), "");
    old->release();

    // The bones' tweens report to the new player.
    listen(fresh);
    fresh->play("strike");
    step(armature, 3);
    // The event text gives the bone, the event, its key frame and the frame being played; stepping
    // frame by frame, both numbers are 2.
    EXPECT_EQ(events, (std::vector<std::string>{"start strike", "frame bone hit 2 2"}));
    armature->release();
}

TEST_F(ArmatureNodeTest, InitAgainRebuildsAndTheOldBonesForgetTheArmature)
{
    skeleton("hero", {{"body", "", {}}, {"arm", "body", {}}});
    Armature* armature = Armature::create("hero");
    Bone* oldArm = armature->getBone("arm");
    // Keeps the old bone alive through the rebuild. It also keeps its address from being reused,
    // without which the comparison with the new "arm" would prove nothing.
    oldArm->retain();
    ASSERT_TRUE(armature->init("hero"));
    EXPECT_EQ(oldArm->getArmature(), nullptr);
    EXPECT_NE(armature->getBone("arm"), oldArm);
    EXPECT_EQ(armature->getBoneDic().size(), 2u);
    // Two and not four: the first set of bones has left the node as well as the dictionary.
    EXPECT_EQ(armature->getChildren().size(), 2u);
    oldArm->release();
}

}  // namespace
