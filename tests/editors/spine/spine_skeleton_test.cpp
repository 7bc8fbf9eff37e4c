/*
 * Checks both halves of the skeleton runtime: reading JSON into SkeletonData, and posing a
 * Skeleton built on that data. The data holds the setup pose and the skins, while a Skeleton has
 * its own bones, slots and draw order that can be changed and reset. Region attachments are looked
 * up in an atlas while reading, so the atlas comes first. A changed bone shows in world values
 * after updateWorldTransform, and vertices are computed from those values on request. The last
 * tests feed the reader spoiled files and match its error text.
 */
#include "SpineFixture.h"

#include "editors/spine/runtime/Animation.h"
#include "editors/spine/runtime/Skeleton.h"

namespace spine_test {
namespace {

// Returns four (x, y) corners in the order bottom-left, top-left, top-right, bottom-right. The
// slot must exist and show a region, since both the index and the cast rely on it.
std::vector<float> worldVertices(const Skeleton& skeleton, const std::string& slotName)
{
    const Slot& slot = skeleton.slots[size_t(skeleton.findSlotIndex(slotName))];
    const auto& region = static_cast<const RegionAttachment&>(*slot.attachment);
    float vertices[8];
    region.computeWorldVertices(skeleton.x, skeleton.y, *slot.bone, vertices);
    return {vertices, vertices + 8};
}

// A size mismatch ends just this helper, before the loop could read past the shorter list. The
// tolerance absorbs the rounding of sines and cosines in rotated bones.
void expectNear(const std::vector<float>& actual, const std::vector<float>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t index = 0; index < actual.size(); ++index) {
        EXPECT_NEAR(actual[index], expected[index], 1e-4f) << "value " << index;
    }
}

// Each test gets a freshly read atlas and data, so changes made in one cannot reach another.
class SpineSkeletonTest : public ::testing::Test {
protected:
    std::unique_ptr<Atlas> _atlas = parseAtlas();
    // Declared after the atlas because it is read from it. Members are destroyed in reverse, so
    // the data, whose attachments point to atlas regions, goes first.
    std::unique_ptr<SkeletonData> _data = readSkeleton(*_atlas);
};

TEST_F(SpineSkeletonTest, ReadsTheSetupPose)
{
    ASSERT_TRUE(_data);
    ASSERT_EQ(_data->bones.size(), 2u);
    const BoneData& arm = *_data->bones[1];
    // Parents are plain pointers to entries of the same list, whose unique pointers own the bones.
    EXPECT_EQ(arm.parent, _data->bones[0].get());
    EXPECT_FLOAT_EQ(arm.length, 20);
    EXPECT_FLOAT_EQ(arm.rotation, 90);
    EXPECT_FLOAT_EQ(arm.scaleX, 2);
    EXPECT_FLOAT_EQ(arm.scaleY, 1);

    const SlotData& hand = *_data->findSlot("hand");
    EXPECT_TRUE(hand.additiveBlending);
    EXPECT_FALSE(_data->findSlot("body")->additiveBlending);
    // A colour byte is divided by 255, so 128 reads as about 0.502.
    EXPECT_FLOAT_EQ(hand.g, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(hand.a, 128.0f / 255.0f);

    const EventData& step = *_data->findEvent("step");
    EXPECT_EQ(step.intValue, 1);
    // The text is optional: an event that was given none holds no value, which differs from
    // holding some text.
    EXPECT_EQ(step.stringValue, std::optional<std::string>("left"));
    EXPECT_EQ(_data->findEvent("quiet")->stringValue, std::nullopt);

    // The mesh is read past: no attachment, but naming it is no error.
    EXPECT_EQ(_data->defaultSkin->getAttachment(hand.index, "hook"), nullptr);
    EXPECT_TRUE(_data->findAnimation("walk"));
    EXPECT_FLOAT_EQ(_data->findAnimation("walk")->duration, 2);
}

TEST_F(SpineSkeletonTest, ANewSkeletonStandsInItsSetupPoseWithTheRootFirst)
{
    // Construction alone must leave the bones placed in the world, as no updateWorldTransform call
    // follows.
    Skeleton skeleton(*_data);
    ASSERT_EQ(skeleton.bones.size(), 2u);
    EXPECT_EQ(skeleton.bones[0].data->name, "root");
    // The parent is the skeleton's own bone, not the shared data's, so that a pose set on this
    // skeleton reaches the child.
    EXPECT_EQ(skeleton.bones[1].parent, &skeleton.bones[0]);
    EXPECT_FLOAT_EQ(skeleton.bones[1].worldX, 10);
    EXPECT_FLOAT_EQ(skeleton.bones[1].worldY, 5);
    ASSERT_EQ(skeleton.drawOrder.size(), 2u);
    // The draw order holds pointers into the slots, so it can be rearranged while slot indices
    // stay as they are.
    EXPECT_EQ(skeleton.drawOrder[0], &skeleton.slots[0]);
    EXPECT_EQ(skeleton.slots[1].attachment->name, "turned");
    EXPECT_EQ(skeleton.slots[1].attachment->type, AttachmentType::kRegion);
    EXPECT_FLOAT_EQ(skeleton.slots[1].g, 128.0f / 255.0f);
}

TEST_F(SpineSkeletonTest, WorldVerticesFollowARotatedStretchedChildBoneAndTheSkeletonPosition)
{
    Skeleton skeleton(*_data);
    // The position is passed to the vertex computation and is not part of the bones, so it counts
    // without a world update.
    skeleton.x = 100;
    skeleton.y = 50;
    // The arm maps (x, y) to (10 - y, 5 + 2x); the attachment spans -4..12 by -4..4.
    expectNear(worldVertices(skeleton, "hand"), {114, 47, 106, 47, 106, 79, 114, 79});
    // On the unturned root the 16 × 8 region lies around (100, 50): x from 92 to 108, y from 46 to
    // 54.
    expectNear(worldVertices(skeleton, "body"), {92, 46, 92, 54, 108, 54, 108, 46});

    // A parent's pose reaches the child at the next world update.
    skeleton.bones[0].rotation = 90;
    skeleton.updateWorldTransform();
    // A quarter turn of the root takes the arm's place (10, 5) to (-5, 10).
    EXPECT_NEAR(skeleton.bones[1].worldX, -5, 1e-4f);
    EXPECT_NEAR(skeleton.bones[1].worldY, 10, 1e-4f);
    // The arm's own 90 degrees and the root's 90 make 180. With the arm's scaleX of 2, m00 is 2 ·
    // cos 180° = -2.
    EXPECT_NEAR(skeleton.bones[1].m00, -2, 1e-4f);
}

TEST_F(SpineSkeletonTest, AScaleOfAHalfHalvesLengthsAndPositions)
{
    // The scale is applied while reading, so this is a second set of data over the same atlas.
    auto halved = readSkeleton(*_atlas, 0.5f);
    ASSERT_TRUE(halved);
    EXPECT_FLOAT_EQ(halved->bones[1]->length, 10);
    EXPECT_FLOAT_EQ(halved->bones[1]->x, 5);
    EXPECT_FLOAT_EQ(halved->bones[1]->y, 2.5f);
    Skeleton full(*_data);
    Skeleton half(*halved);
    std::vector<float> expected = worldVertices(full, "hand");
    for (float& value : expected) {
        // Halving the full-size corners works as the expectation because just lengths and
        // positions shrink. If the arm's scaleX were halved too, its stretched side would come out
        // at a quarter.
        value /= 2;
    }
    expectNear(worldVertices(half, "hand"), expected);
}

TEST_F(SpineSkeletonTest, SetupPoseCallsRestoreBonesSlotsOrBoth)
{
    Skeleton skeleton(*_data);
    // Upsets one bone value and three slot-side things, colour, attachment and draw order, so each
    // reset shows what it restores and what it leaves.
    auto disturb = [&] {
        skeleton.bones[1].rotation = 7;
        skeleton.slots[1].r = 0;
        skeleton.slots[1].attachment = nullptr;
        std::swap(skeleton.drawOrder[0], skeleton.drawOrder[1]);
    };
    disturb();
    skeleton.setBonesToSetupPose();
    EXPECT_FLOAT_EQ(skeleton.bones[1].rotation, 90);
    // The bone reset must leave the slots alone, so the disturbed red stays 0.
    EXPECT_FLOAT_EQ(skeleton.slots[1].r, 0);

    skeleton.setSlotsToSetupPose();
    EXPECT_FLOAT_EQ(skeleton.slots[1].r, 1);
    EXPECT_TRUE(skeleton.slots[1].attachment);
    // The draw order belongs to the slot side and returns together with colours and attachments.
    EXPECT_EQ(skeleton.drawOrder[0], &skeleton.slots[0]);

    disturb();
    skeleton.setToSetupPose();
    EXPECT_FLOAT_EQ(skeleton.bones[1].rotation, 90);
    EXPECT_TRUE(skeleton.slots[1].attachment);
}

TEST_F(SpineSkeletonTest, SkinsAndAttachmentsAreFoundByName)
{
    Skeleton skeleton(*_data);
    EXPECT_EQ(skeleton.findBone("arm"), &skeleton.bones[1]);
    EXPECT_EQ(skeleton.findBone("leg"), nullptr);
    EXPECT_EQ(skeleton.findSlot("hand"), &skeleton.slots[1]);
    EXPECT_EQ(skeleton.findSlot("foot"), nullptr);

    // Remembered before the skin changes, to show that the slot gets another attachment of the
    // same name.
    Attachment* plain = skeleton.slots[0].attachment;
    // An unknown skin is refused by the return value.
    EXPECT_FALSE(skeleton.setSkin("blue"));
    ASSERT_TRUE(skeleton.setSkin("red"));
    // The red skin's "plain" shows the turned image; the default one stays behind it.
    const auto* red = static_cast<RegionAttachment*>(skeleton.getAttachment("body", "plain"));
    ASSERT_TRUE(red);
    EXPECT_NE(red, plain);
    EXPECT_EQ(red->rendererObject, _atlas->findRegion("turned"));
    // Choosing a skin also swaps what the slots already show for the new skin's attachment of that
    // name.
    EXPECT_EQ(skeleton.slots[0].attachment, red);
    // The red skin has nothing for this slot, so the lookup falls back to the default skin. The 1
    // is the index of "hand".
    EXPECT_EQ(skeleton.getAttachment("hand", "turned"), _data->defaultSkin->getAttachment(1, "turned"));
    EXPECT_EQ(skeleton.getAttachment("hand", "absent"), nullptr);
    EXPECT_EQ(skeleton.getAttachment("foot", "plain"), nullptr);

    // Taking the attachment off counts as success, unlike the two refused names below.
    EXPECT_TRUE(skeleton.setAttachment("hand", ""));
    EXPECT_EQ(skeleton.slots[1].attachment, nullptr);
    EXPECT_TRUE(skeleton.setAttachment("hand", "turned"));
    EXPECT_TRUE(skeleton.slots[1].attachment);
    // "hook" is the mesh the reader passed over, so it can be named in a file but never shown.
    EXPECT_FALSE(skeleton.setAttachment("hand", "hook"));
    EXPECT_FALSE(skeleton.setAttachment("foot", "turned"));
}

TEST_F(SpineSkeletonTest, UpdatingAdvancesTheSkeletonTime)
{
    Skeleton skeleton(*_data);
    skeleton.update(0.25f);
    skeleton.update(0.5f);
    EXPECT_FLOAT_EQ(skeleton.time, 0.75f);
}

TEST(SpineSkeletonJsonTest, SkinsMayAlsoComeAsAList)
{
    auto atlas = parseAtlas();
    auto data = readSkeleton(*atlas, 1.0f, R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root",
        "attachment": "plain"}], "skins": [{"name": "default", "attachments": {"s": {"plain": {"width": 4,
        "height": 4}}}}, {"name": "empty"}], "animations": {}})");
    ASSERT_TRUE(data);
    // The second entry has no "attachments" at all and still counts as a skin.
    EXPECT_EQ(data->skins.size(), 2u);
    Skeleton skeleton(*data);
    // The attachment gives no "path", so its own name "plain" finds the region.
    EXPECT_TRUE(skeleton.slots[0].attachment);
}

TEST(SpineSkeletonJsonTest, BadFilesGiveNullAndAnErrorText)
{
    struct Case {
        const char* json;
        const char* problem;
    };
    // Each case spoils one thing of a small valid skeleton.
    const std::string bones = R"("bones": [{"name": "root"}, {"name": "b", "parent": "root"}])";
    const std::string slot = R"("slots": [{"name": "s", "bone": "b", "attachment": "a"}])";
    const std::string skins = R"("skins": {"default": {"s": {"a": {"path": "plain", "width": 4, "height": 4}}}})";
    // Left without its closing brace, so that the next helper can append one more member and close
    // the object.
    const std::string valid = "{" + bones + "," + slot + "," + skins;
    const auto with = [&](const std::string& rest) { return valid + "," + rest + "}"; };
    // Pairs a document with a part of the expected message. 1e300 is a valid JSON number but too
    // large for a float, so it is out of range. An attachment without "path" is looked up under
    // its own name, hence "shows 'a'". In a list of one slot an offset of 3 leaves the list, and
    // 0.5 is no whole step.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{\"bones\": [", "skeleton: "},
        {"[]", "the document is no object"},
        {R"({"bones": []})", "no root bone"},
        {R"({"bones": [{"name": "b", "parent": "root"}]})", "bone 'b' has an unknown parent 'root'"},
        {R"({"bones": [{"name": "root", "length": -1}]})", "\"length\" of bone 'root' is negative"},
        {R"({"bones": [{"name": "root", "x": 1e300}]})", "\"x\" of bone 'root' is out of range"},
        {R"({"bones": [{"name": "root", "x": "1"}]})", "\"x\" of bone 'root' is no number"},
        {"{" + bones + R"(, "slots": [{"name": "s", "bone": "leg"}]})", "slot 's' names an unknown bone 'leg'"},
        {"{" + bones + R"(, "slots": [{"name": "s", "bone": "b", "color": "red"}]})", "is no colour"},
        {"{" + bones + "," + slot + R"(, "skins": {"default": {"t": {}}}})", "names an unknown slot 't'"},
        {"{" + bones + "," + slot + R"(, "skins": {"default": {"s": {"a": {"width": 4}}}}})",
         "attachment 'a' shows 'a', which the atlas lacks"},
        {"{" + bones + "," + slot + R"(, "skins": {"default": {"s": {"a": {"path": "plain", "width": -4}}}}})",
         "\"width\" of attachment 'a' is negative"},
        {"{" + bones + "," + slot + "}", "slot 's' shows an unknown attachment 'a'"},
        {with(R"("animations": {"x": {"bones": {"leg": {}}}})"), "animation 'x' names an unknown bone 'leg'"},
        {with(R"("animations": {"x": {"slots": {"t": {}}}})"), "names an unknown slot 't'"},
        {with(R"("animations": {"x": {"slots": {"s": {"attachment": [{"name": "z"}]}}}})"),
         "animation 'x' shows an unknown attachment 'z'"},
        {with(R"("animations": {"x": {"events": [{"name": "boom"}]}})"), "fires an unknown event 'boom'"},
        {with(R"("animations": {"x": {"bones": {"b": {"rotate": [{"time": 1}, {"time": 0.5}]}}}})"),
         "out of time order"},
        {with(R"("animations": {"x": {"bones": {"b": {"rotate": [{"time": -1}]}}}})"), "out of time order"},
        {with(R"("animations": {"x": {"bones": {"b": {"rotate": [{"curve": "wobbly"}]}}}})"), "unknown: 'wobbly'"},
        {with(R"("animations": {"x": {"bones": {"b": {"rotate": [{"curve": [0, 1]}]}}}})"), "neither a kind"},
        {with(R"("animations": {"x": {"drawOrder": [{"offsets": [{"slot": "s", "offset": 3}]}]}})"),
         "moves a slot outside the list"},
        {with(R"("animations": {"x": {"drawOrder": [{"offsets": [{"slot": "s", "offset": 0.5}]}]}})"),
         "moves a slot outside the list"},
        {with(R"("animations": {"x": {"bones": {"b": {"rotate": {}}}}})"), "is no list"},
    };
    auto atlas = parseAtlas();
    for (const auto& [json, problem] : cases) {
        // A new reader for each document, so an error text cannot come from the case before.
        SkeletonJson reader(atlas.get());
        EXPECT_EQ(reader.readSkeletonData(json), nullptr) << json;
        EXPECT_NE(reader.error().find(problem), std::string::npos) << reader.error();
    }
    SkeletonJson reader(atlas.get());
    // The counter-check: the shared base is accepted with a harmless addition, so the cases above
    // fail through their own spoiled part.
    EXPECT_TRUE(reader.readSkeletonData(with(R"("animations": {})"))) << reader.error();
}

TEST(SpineSkeletonJsonTest, RegionAttachmentsNeedAnAtlas)
{
    // Without an atlas no region can be found, so reading must end in the same error as an unknown
    // region, not in a null access.
    SkeletonJson reader(nullptr);
    EXPECT_EQ(reader.readSkeletonData(kSkeleton), nullptr);
    EXPECT_NE(reader.error().find("which the atlas lacks"), std::string::npos);
}

TEST(SpineSkeletonJsonTest, AMissingFileGivesNullAndNamesIt)
{
    // Starts without files, so the first read fails. The same name is added below for the second.
    StubHooks hooks;
    auto atlas = parseAtlas();
    SkeletonJson reader(atlas.get());
    EXPECT_EQ(reader.readSkeletonDataFile("hero.json"), nullptr);
    EXPECT_EQ(reader.error(), "cannot read skeleton file hero.json");

    hooks.files["hero.json"] = kSkeleton;
    EXPECT_TRUE(reader.readSkeletonDataFile("hero.json"));
    // The reader is used again after a failure, and a success must clear the old text.
    EXPECT_EQ(reader.error(), "");
}

} // namespace
} // namespace spine_test
