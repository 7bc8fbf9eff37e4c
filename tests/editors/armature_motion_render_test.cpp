/*
 * Draws armatures loaded from a small editor export and reads pixels back to see where and in what
 * colour they land. SetUp writes a texture sheet, its property list and the JSON into a temporary
 * folder, points the file search there and loads the export; each test then creates an armature by
 * name, brings it to a pose and draws it. Most tests draw through drawFrame, while the contour
 * test queues its own command. The search paths belong to a process-wide singleton, so TearDown
 * must put back what SetUp replaced.
 */
#include "ArmatureMotionFixture.h"
#include "2d/DrawPrimitives.h"
#include "renderer/CustomCommand.h"
#include "renderer/Renderer.h"
#include "RenderColours.h"

using namespace brim;
using namespace brim::brimstudio;
using brim::testing::Rgba;

namespace {

// An export as the editor writes it: a sheet of three 32 x 32 frames and
//  - "walker": bone "body" shows red at (16, 32) at frame 0, then moves right
//    and switches to blue from frame 5, standing at (48, 32); the red part
//    has a 20 x 20 contour around its pivot;
//  - "rig": bone "holder" at (20, 0) shows the armature "inner", whose bone
//    "core" shows white at the origin.
constexpr const char* kExport = R"({
  "content_scale": 1,
  "armature_data": [
    {"name": "walker", "version": 1.1, "bone_data": [
      {"name": "body", "parent": "", "x": 0, "y": 0, "display_data": [
        {"name": "red.png", "displayType": 0, "skin_data": [{"x": 0, "y": 0, "kX": 0, "kY": 0}]},
        {"name": "blue.png", "displayType": 0, "skin_data": [{"x": 0, "y": 0, "kX": 0, "kY": 0}]}]}]},
    {"name": "rig", "version": 1.1, "bone_data": [
      {"name": "holder", "parent": "", "display_data": [{"name": "inner", "displayType": 1}]}]},
    {"name": "inner", "version": 1.1, "bone_data": [
      {"name": "core", "parent": "", "display_data": [
        {"name": "white.png", "displayType": 0, "skin_data": [{"x": 0, "y": 0, "kX": 0, "kY": 0}]}]}]}],
  "animation_data": [
    {"name": "walker", "mov_data": [{"name": "walk", "dr": 11, "to": 0, "drTW": 10, "lp": false, "mov_bone_data": [
      {"name": "body", "dl": 0, "frame_data": [
        {"fi": 0, "dI": 0, "x": 16, "y": 32}, {"fi": 5, "dI": 1, "x": 48, "y": 32},
        {"fi": 10, "dI": 1, "x": 48, "y": 32}]}]}]},
    {"name": "rig", "mov_data": [{"name": "hold", "dr": 2, "to": 0, "lp": true, "mov_bone_data": [
      {"name": "holder", "dl": 0, "frame_data": [{"fi": 0, "dI": 0, "x": 20, "y": 0}]}]}]},
    {"name": "inner", "mov_data": [{"name": "glow", "dr": 2, "to": 0, "lp": true, "mov_bone_data": [
      {"name": "core", "dl": 0, "frame_data": [{"fi": 0, "dI": 0, "x": 0, "y": 0}]}]}]}],
  "texture_data": [
    {"name": "red", "width": 32, "height": 32, "pX": 0.5, "pY": 0.5, "contour_data": [{"vertex": [
      {"x": -9.5, "y": -9.5}, {"x": 10.5, "y": -9.5}, {"x": 10.5, "y": 10.5}, {"x": -9.5, "y": 10.5}]}]},
    {"name": "blue", "width": 32, "height": 32, "pX": 0.5, "pY": 0.5},
    {"name": "white", "width": 32, "height": 32, "pX": 0.5, "pY": 0.5}],
  "config_file_path": ["sheet.plist"]
})";

class ArmatureMotionRenderTest : public brim::testing::ArmatureMotionFixture {
protected:
    void SetUp() override
    {
        ArmatureMotionFixture::SetUp();
        // The sheet starts all red, then the second and third 32-pixel columns are painted over,
        // so the frames at x = 0, 32 and 64 are red, blue and white.
        Rgba pixels = solid(96, 32, {255, 0, 0, 255});
        paint(pixels, 96, 32, 0, 32, 32, {0, 0, 255, 255});
        paint(pixels, 96, 64, 0, 32, 32, {255, 255, 255, 255});
        savePng(folder.path() + "sheet.png", 96, 32, pixels);
        ValueMap frames;
        const char* names[] = {"red.png", "blue.png", "white.png"};
        for (int index = 0; index < 3; ++index) {
            frames[names[index]] = Value(ValueMap{{"x", Value(index * 32)}, {"y", Value(0)}, {"width", Value(32)},
                                                  {"height", Value(32)}, {"originalWidth", Value(32)},
                                                  {"originalHeight", Value(32)}});
        }
        // The list gives frame rectangles but no image name; the image written above shares its
        // base name, "sheet".
        savePlist(folder.path() + "sheet.plist", ValueMap{{"frames", Value(frames)}});
        folder.write("hero.json", kExport);
        // Kept before the next line overwrites them. The export and the sheet it lists are both
        // given by bare file name, so they are found through the folder set here.
        _searchPaths = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->setSearchPaths({folder.path()});
        // Lookups already resolved against the earlier search paths must not answer for the names
        // loaded next.
        FileUtils::getInstance()->purgeCachedEntries();
        manager()->addArmatureFileInfo("hero.json");
        ASSERT_TRUE(manager()->getArmatureData("walker"));
        // Nothing here adds the sheet to the cache directly, so finding a frame proves that
        // loading the export also brought in the property list it names. A failure stops SetUp
        // before a test can draw with absent frames.
        ASSERT_TRUE(SpriteFrameCache::getInstance()->getSpriteFrame("white.png"));
    }

    void TearDown() override
    {
        FileUtils::getInstance()->setSearchPaths(_searchPaths);
        // Drops entries resolved inside this test's folder, so that a later test asking for the
        // same names does not receive them.
        FileUtils::getInstance()->purgeCachedEntries();
        ArmatureMotionFixture::TearDown();
    }

    static void drawFrame(Node* node)
    {
        clearScreen();
        // Resets the counters, so a batch count read after the call covers this one frame.
        renderer()->clearDrawStats();
        // Visiting queues the draw commands and render() below executes them. The dirty flag has
        // the node's transform worked out afresh, which matters when the same node is drawn again
        // after moving.
        node->visit(renderer(), Mat4(), Node::FLAGS_TRANSFORM_DIRTY);
        renderer()->render();
    }

private:
    // Search paths as they stood before SetUp; TearDown hands them back.
    std::vector<std::string> _searchPaths;
};

// Counts how often the scene graph visits it as a node.
class VisitCountingBone : public Bone {
public:
    void visit(Renderer* renderer, const Mat4& transform, uint32_t flags) override
    {
        // Counted before forwarding to the base class, so the bone otherwise behaves as usual.
        ++visits;
        Bone::visit(renderer, transform, flags);
    }
    int visits = 0;
};

TEST_F(ArmatureMotionRenderTest, AnExportedMovementIsDrawnWhereItsKeyFramesPlaceIt)
{
    Armature* walker = Armature::create("walker");
    ASSERT_TRUE(walker);
    // At frame 0 the red square is centred on (16, 32) and spans x 0 to 32, which leaves (40, 32)
    // black.
    walker->getAnimation()->play("walk");
    drawFrame(walker);
    EXPECT_EQ(pixelAt(16, 32), kRed);
    EXPECT_EQ(pixelAt(40, 32), kBlack);
    EXPECT_EQ(renderer()->getDrawnBatches(), 1);

    step(walker, 2); // x = 16 + 2 / 5 of 32: the red square spans 12.8 to 44.8.
    drawFrame(walker);
    EXPECT_EQ(pixelAt(8, 32), kBlack);
    EXPECT_EQ(pixelAt(40, 32), kRed);

    // Now at frame 6, past the key frame at 5: the display is blue and stands at x = 48, spanning
    // 32 to 64, so the place where red began is empty again.
    step(walker, 4);
    drawFrame(walker);
    EXPECT_EQ(pixelAt(48, 32), kBlue);
    EXPECT_EQ(pixelAt(16, 32), kBlack);
}

TEST_F(ArmatureMotionRenderTest, BonesAreDrawnByTheArmatureNeverVisited)
{
    Armature* walker = Armature::create("walker");
    auto* extra = new VisitCountingBone();
    extra->init("extra");
    walker->addBone(extra, "");
    // The new bone carried one reference from its creation. The armature holds it from addBone on,
    // which is why the pointer can still be used below.
    extra->release();
    extra->addDisplay(spriteDisplay("blue.png"), 0);
    extra->changeDisplayWithIndex(0, false);
    extra->getTweenData()->_x = 48;
    extra->getTweenData()->_y = 16;
    // Zero elapsed time moves no animation forward, but it carries the values just written into
    // the tween data through to the bone's transform.
    walker->update(0);
    drawFrame(walker);
    EXPECT_EQ(extra->visits, 0);
    // The extra bone's blue square spans (32, 0) to (64, 32). The walker's own red one stands at
    // (16, 32) without any play call, from the pose it was created in.
    EXPECT_EQ(pixelAt(56, 8), kBlue);
    EXPECT_EQ(pixelAt(8, 32), kRed);
}

TEST_F(ArmatureMotionRenderTest, ANestedArmatureTakesItsBonesTintAndDrawsInTheOuterSpace)
{
    Armature* rig = Armature::create("rig");
    ASSERT_TRUE(rig);
    Bone* holder = rig->getBone("holder");
    // The holder's display is itself an armature, built along with the rig; the cast fails if a
    // plain node was put there instead.
    auto* inner = dynamic_cast<Armature*>(holder->getDisplayRenderNode());
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->getParentBone(), holder);
    rig->setPosition(20, 20);
    rig->setColor(Color3B(0, 255, 0));
    rig->update(0);
    drawFrame(rig);
    // White through green, around (20 + 20, 20): the inner armature's own place does not count.
    EXPECT_EQ(pixelAt(40, 20), (Colour{0, 255, 0, 255}));

    // Full green would read 255. A green scaled by 128 / 255 once gives 128 and scaled twice gives
    // about 64, and both lie within the bounds checked below.
    rig->setOpacity(128);
    drawFrame(rig);
    const Colour faded = pixelAt(40, 20);
    EXPECT_EQ(faded[0], 0);
    EXPECT_EQ(faded[2], 0);
    EXPECT_GT(faded[1], 32);
    EXPECT_LT(faded[1], 160);
    // The square spans x 24 to 56 and y 4 to 36, so both points lie outside it. Without the
    // holder's offset of 20 it would span x 4 to 36 and cover (10, 20).
    EXPECT_EQ(pixelAt(40, 50), kBlack);
    EXPECT_EQ(pixelAt(10, 20), kBlack);
}

TEST_F(ArmatureMotionRenderTest, TheShownSkinsContourIsDrawnAroundIt)
{
    Armature* walker = Armature::create("walker");
    walker->getAnimation()->play("walk");
    clearScreen();
    // Immediate drawing belongs inside a command, as a debug overlay would run it.
    CustomCommand command;
    // The command lives on this function's stack and the renderer is given its address, so
    // render() has to run before the function returns.
    command.init(0);
    command.func = [walker] {
        DrawPrimitives::drawColor4F(1, 1, 1, 1);
        walker->drawContour();
    };
    renderer()->addCommand(&command);
    renderer()->render();
    // The outline runs from (6.5, 22.5) to (26.5, 42.5); inside it stays clear.
    EXPECT_NE(pixelAt(16, 22), kBlack);
    // The contour's half-pixel corners put the lines through pixel centres: x = 6.5 is the middle
    // of column 6, and y = 22.5 the middle of row 22. The walker itself is never visited here, so
    // no red fills the inside.
    EXPECT_NE(pixelAt(6, 32), kBlack);
    EXPECT_EQ(pixelAt(16, 32), kBlack);
    EXPECT_EQ(pixelAt(40, 32), kBlack);
}

}  // namespace
