/*
 * Builds node trees from JSON through NodeReader and checks the nodes, their properties and what
 * is left out. Helpers compose the text of nodes and files; a test passes it to read(), or writes
 * it to the temp folder and calls createNode when the file's own folder or nested files matter.
 * Relative names in a file are looked up through the reader's JSON path, which is shared state
 * that createNode changes and some tests set by hand. Each node carries an action tag in its user
 * object, and the timelines from ActionTimelineCache find their targets by it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../sprites/sprite_test_context.h"
#include "../support/LogCapture.h"
#include "2d/ParticleSystemQuad.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/actions/ActionManager.h"
#include "editors/brimstudio/ActionTimelineCache.h"
#include "editors/brimstudio/GUIReader.h"
#include "editors/brimstudio/NodeReader.h"
#include "ui/Layout.h"
#include "ui/Text.h"

using namespace brim;
using namespace brim::brimstudio::timeline;
using brim::testing::LogCapture;
using brim::testing::Rgba;
using brim::testing::rgba;

namespace {

// One node object of a timeline file.
std::string nodeJson(const std::string& className, const std::string& options, const std::string& children = "")
{
    // Options and children are pasted in as they are. Empty strings give {} and [], so the JSON
    // stays valid without either.
    return "{\"classname\": \"" + className + "\", \"options\": {" + options + "}, \"children\": [" + children +
           "]}";
}

std::string fileJson(const std::string& nodeTree, const std::string& extra = "")
{
    // The extra keys come first and bring their own comma only when present. An extra of "action":
    // {} gives {"action": {}, "nodeTree": ...}.
    return "{" + extra + (extra.empty() ? "" : ", ") + "\"nodeTree\": " + nodeTree + "}";
}

int actionTagOf(const Node* node)
{
    // The cast gives null for a missing user object as well as for one of another class. Both
    // become -1, which stays distinct from the 0 of a node whose file has no "actionTag".
    const auto* data = dynamic_cast<const ActionTimelineData*>(node->getUserObject());
    return data ? data->getActionTag() : -1;
}

// Looks for a part of a line, so the tests depend on the file name or key in a message and not on
// its full wording.
bool logged(const std::vector<std::string>& lines, const std::string& part)
{
    for (const std::string& line : lines) {
        if (line.find(part) != std::string::npos) return true;
    }
    return false;
}

// Files written into a temp folder, read back as a game reads them.
class TimelineNodeReaderTest : public brim::testing::SpriteTestContext {
protected:
    void TearDown() override
    {
        // Dropping the reader also drops its JSON path and record flag, so settings made by one
        // test do not reach the next.
        NodeReader::destroyInstance();
        ActionTimelineCache::destroyInstance();
        brim::brimstudio::GUIReader::destroyInstance();
        SpriteTestContext::TearDown();
    }

    static NodeReader* reader() { return NodeReader::getInstance(); }

    // Loads from text, so there is no file name to take a folder from. Tests that use relative
    // names call setJsonPath first.
    Node* read(const std::string& content) { return reader()->loadNodeWithContent(content); }

    // A 16 x 8 sheet of two frames, "left.png" (red) and "right.png" (blue), under "art/".
    void writeSheet()
    {
        // The whole sheet is filled red, then the right 8 x 8 half is painted blue.
        Rgba pixels = solid(16, 8, rgba({255, 0, 0, 255}));
        paint(pixels, 16, 8, 0, 8, 8, rgba({0, 0, 255, 255}));
        savePng(folder.path() + "art/sheet.png", 16, 8, pixels);
        ValueMap frames;
        for (int index : {0, 1}) {
            // The frames sit side by side: index 0 starts at x 0 and index 1 at x 8, so
            // "right.png" covers Rect(8, 0, 8, 8).
            frames[index == 0 ? "left.png" : "right.png"] =
                Value(ValueMap{{"x", Value(index * 8)}, {"y", Value(0)}, {"width", Value(8)}, {"height", Value(8)},
                               {"originalWidth", Value(8)}, {"originalHeight", Value(8)}});
        }
        savePlist(folder.path() + "art/sheet.plist", ValueMap{{"frames", Value(frames)}});
    }

    // A particle plist of the given pool size, without an image.
    std::string writeParticles(const std::string& relative, int maxParticles)
    {
        // The full path is returned so that a test can name the plist without setting a JSON path.
        const std::string path = folder.path() + relative;
        savePlist(path, ValueMap{{"maxParticles", Value(maxParticles)},
                                 {"emitterType", Value(0)},
                                 {"duration", Value(-1.0f)},
                                 {"particleLifespan", Value(1.0f)},
                                 {"configName", Value("")},
                                 {"textureFileName", Value("")},
                                 {"textureImageData", Value("")}});
        return path;
    }
};

TEST_F(TimelineNodeReaderTest, CommonPropertiesAndTheActionTagLandOnTheNode)
{
    // Nearly every value differs from the others, so a key read into the wrong property shows up.
    // Opacity 384 is 256 + 128 and blue 286 is 256 + 30, which leaves 128 and 30.
    Node* node = read(fileJson(nodeJson(
        "Node", "\"width\": 30, \"height\": 40, \"x\": 5, \"y\": 6, \"scaleX\": 2, \"scaleY\": 3, \"skewX\": 4,"
                "\"skewY\": 7, \"anchorPointX\": 0, \"anchorPointY\": 1, \"opacity\": 384, \"colorR\": 10,"
                "\"colorG\": 20, \"colorB\": 286, \"ZOrder\": 3, \"tag\": 11, \"actionTag\": 42, \"visible\": true")));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getPosition(), Vec2(5, 6));
    EXPECT_FLOAT_EQ(node->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 3.0f);
    EXPECT_FLOAT_EQ(node->getSkewX(), 4.0f);
    EXPECT_FLOAT_EQ(node->getSkewY(), 7.0f);
    EXPECT_EQ(node->getAnchorPoint(), Vec2(0, 1));
    EXPECT_EQ(node->getContentSize(), Size(30, 40));
    EXPECT_EQ(node->getLocalZOrder(), 3);
    EXPECT_EQ(node->getOpacity(), 128);  // low bytes only
    EXPECT_EQ(node->getColor(), Color3B(10, 20, 30));
    EXPECT_EQ(node->getTag(), 11);
    EXPECT_EQ(actionTagOf(node), 42);
    EXPECT_TRUE(node->isVisible());

    // With both keys present, "rotation" gives the X part and "rotationSkewY" the Y part; neither
    // value replaces the other.
    Node* rotated = read(fileJson(nodeJson("Node", "\"rotation\": 30, \"rotationSkewY\": 50")));
    EXPECT_FLOAT_EQ(rotated->getRotationSkewX(), 30.0f);
    EXPECT_FLOAT_EQ(rotated->getRotationSkewY(), 50.0f);

    // Only a JSON true shows a plain node. A missing key, false and the number 1 all leave it
    // hidden.
    for (const char* visibility : {"", "\"visible\": false", "\"visible\": 1"}) {
        Node* hidden = read(fileJson(nodeJson("Node", visibility)));
        ASSERT_NE(hidden, nullptr);
        EXPECT_FALSE(hidden->isVisible()) << visibility;
        // The action data is attached even when the file gives no tag, hence 0 and not -1.
        EXPECT_EQ(actionTagOf(hidden), 0);
    }
}

TEST_F(TimelineNodeReaderTest, ChildrenKeepFileOrderAndUnknownClassesAreLeftOutWithTheirChildren)
{
    // The second child has an unknown class and the third has none. The unknown one has a child
    // with tag 21, which must vanish with it and not move up to the root.
    const std::string children = nodeJson("Node", "\"tag\": 1") + "," +
                                 nodeJson("Gadget", "\"tag\": 2", nodeJson("Node", "\"tag\": 21")) + "," +
                                 "{\"options\": {\"tag\": 3}}," +
                                 nodeJson("Node", "\"tag\": 4", nodeJson("Node", "\"tag\": 41")) + "," +
                                 nodeJson("Node", "\"tag\": 5");
    Node* root = read(fileJson(nodeJson("Node", "", children)));
    ASSERT_NE(root, nullptr);
    std::vector<int> tags;
    for (Node* child : root->getChildren()) tags.push_back(child->getTag());
    EXPECT_EQ(tags, std::vector<int>({1, 4, 5}));
    // Skipped children leave no gap: the node with tag 4 was fourth in the file and is now at
    // index 1.
    ASSERT_EQ(root->getChildren().at(1)->getChildrenCount(), 1u);
    EXPECT_EQ(root->getChildren().at(1)->getChildren().at(0)->getTag(), 41);

    // The root is left autoreleased: the pool owns it alone.
    EXPECT_EQ(root->getReferenceCount(), 1u);
    // The same rule applies to the root, where leaving the node out means returning null.
    EXPECT_EQ(read(fileJson(nodeJson("Gadget", ""))), nullptr);
}

TEST_F(TimelineNodeReaderTest, UnreadableOrMalformedContentGivesNullWithALogLine)
{
    // In order: no text, cut-off JSON, an array as the root, a node tree that is a number, and a
    // class name that is a number.
    for (const char* content : {"", "{\"nodeTree\": ", "[1, 2]", "{\"nodeTree\": 5}", "{\"nodeTree\": {\"classname\": 3}}"}) {
        SCOPED_TRACE(content);
        EXPECT_EQ(read(content), nullptr);
    }
    // The capture starts after the loop, so what it holds comes from the missing file alone.
    LogCapture log;
    EXPECT_EQ(reader()->createNode(folder.path() + "missing.json"), nullptr);
    EXPECT_TRUE(logged(log.take(), "missing.json"));
}

TEST_F(TimelineNodeReaderTest, SpritesUseAKnownFrameThenAFileInTheFolderThenNothing)
{
    writeSheet();
    // The second plist is never written and has no matching entry in "texturesPng". The sprites
    // must load all the same.
    const std::string sheets = "\"textures\": [\"art/sheet.plist\", \"art/extra.plist\"], \"texturesPng\": [\"art/sheet.png\"]";
    // One sprite for each way a name can resolve: a frame of the sheet, an image file, a file that
    // does not exist, and no name at all.
    const std::string sprites = nodeJson("Sprite", "\"fileName\": \"right.png\", \"flipX\": true") + "," +
                                nodeJson("Sprite", "\"fileName\": \"art/sheet.png\", \"flipY\": true") + "," +
                                nodeJson("Sprite", "\"fileName\": \"art/none.png\", \"tag\": 3") + "," +
                                nodeJson("Sprite", "\"tag\": 4");
    // Has to come before read(), since both the sheets and the image file are named relative to
    // this folder.
    reader()->setJsonPath(folder.path());
    Node* root = read(fileJson(nodeJson("Node", "", sprites), sheets));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildrenCount(), 4u);

    auto* framed = dynamic_cast<Sprite*>(root->getChildren().at(0));
    ASSERT_NE(framed, nullptr);
    // The rect is the second frame of the sheet, which shows that the name was found among the
    // frames and not as a file.
    EXPECT_EQ(framed->getSpriteFrame()->getRect(), Rect(8, 0, 8, 8));
    EXPECT_TRUE(framed->isFlippedX());
    auto* whole = dynamic_cast<Sprite*>(root->getChildren().at(1));
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->getContentSize(), Size(16, 8));
    EXPECT_TRUE(whole->isFlippedY());
    EXPECT_FALSE(whole->isFlippedX());
    // A sprite whose image cannot be found is still a node: it has no size but keeps its other
    // properties. The tags were chosen as index + 1, so index 2 has tag 3.
    for (int index : {2, 3}) {
        auto* empty = dynamic_cast<Sprite*>(root->getChildren().at(index));
        ASSERT_NE(empty, nullptr) << index;
        EXPECT_EQ(empty->getContentSize(), Size::ZERO) << index;
        EXPECT_EQ(empty->getTag(), index + 1);
    }
}

TEST_F(TimelineNodeReaderTest, ParticlesLoadFromTheirPlistOrGiveNoNode)
{
    // The plist asks for 40 particles and the node for 12; the node's number is the one that
    // counts.
    const std::string plist = writeParticles("fx/spark.plist", 40);
    // The second child names no plist and the third names one that does not exist. Both give no
    // node, unlike a sprite without its image, and the plain node after them must still be read.
    const std::string children = nodeJson("Particle", "\"plistFile\": \"" + plist + "\", \"particleNum\": 12") + "," +
                                 nodeJson("Particle", "\"particleNum\": 12") + "," +
                                 nodeJson("Particle", "\"plistFile\": \"fx/absent.plist\"") + "," +
                                 nodeJson("Node", "\"tag\": 9");
    LogCapture log;
    Node* root = read(fileJson(nodeJson("Node", "", children)));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildrenCount(), 2u);
    auto* particles = dynamic_cast<ParticleSystemQuad*>(root->getChildren().at(0));
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->getTotalParticles(), 12);
    EXPECT_EQ(root->getChildren().at(1)->getTag(), 9);
    const auto lines = log.take();
    EXPECT_TRUE(logged(lines, "fx/absent.plist"));
}

TEST_F(TimelineNodeReaderTest, TheJsonPathFollowsTheRecordFlag)
{
    folder.write("scenes/hero.json", fileJson(nodeJson("Node", "\"tag\": 1")));
    // Lets the bare name "hero.json" be found, which the second case needs.
    FileUtils::getInstance()->addSearchPath(folder.path() + "scenes/", true);
    struct Case {
        bool record;
        std::string fileName;
        std::string jsonPath;
    };
    // A folder is recorded only when the flag is on and the name has one. A bare name gives an
    // empty path even though the file was found in a folder.
    const Case cases[] = {
        {true, folder.path() + "scenes/hero.json", folder.path() + "scenes/"},
        {true, "hero.json", ""},
        {false, folder.path() + "scenes/hero.json", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        reader()->setRecordJsonPath(c.record);
        // A leftover value is planted before each load, so an empty result shows that createNode
        // clears the path and does not just leave it alone, even with recording off.
        reader()->setJsonPath("stale/");
        Node* node = reader()->createNode(c.fileName);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getTag(), 1);
        EXPECT_EQ(reader()->getJsonPath(), c.jsonPath);
        // The GUI reader keeps a file path of its own, which must follow the node reader's for
        // widgets to look in the same folder.
        EXPECT_EQ(brim::brimstudio::GUIReader::getInstance()->getFilePath(), c.jsonPath);
    }
    // FileUtils is shared and TearDown above does not reset it, so the search path is taken out
    // here.
    FileUtils::getInstance()->setSearchPaths({});
}

TEST_F(TimelineNodeReaderTest, WidgetNodesAreMadeAndReadByTheirClassesReaders)
{
    // A widget node names its class twice. The outer "classname" marks the node as a widget, and
    // the one inside the options picks the widget to make; the Button lacks the inner one and the
    // Widget's has no usable class, so both are left out.
    const std::string children =
        nodeJson("Panel", "\"classname\": \"Panel\", \"actionTag\": 9, \"name\": \"panel\", \"x\": 12, \"y\": 7,"
                          "\"ignoreSize\": false, \"width\": 50, \"height\": 30") +
        "," + nodeJson("Label", "\"classname\": \"Label\", \"actionTag\": 3") + "," +
        nodeJson("Widget", "\"classname\": \"Widget\"") + "," + nodeJson("Button", "\"actionTag\": 4") + "," +
        nodeJson("Node", "\"tag\": 6");
    LogCapture log;
    Node* root = read(fileJson(nodeJson("Node", "", children)));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildrenCount(), 3u);

    auto* panel = dynamic_cast<ui::Layout*>(root->getChildren().at(0));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getName(), "panel");
    EXPECT_EQ(panel->getPosition(), Vec2(12, 7));
    EXPECT_EQ(panel->getContentSize(), Size(50, 30));
    // Widgets get the action data as well, so timelines can target them like other nodes.
    EXPECT_EQ(actionTagOf(panel), 9);
    // The node properties are the reader's business: no "visible" key does not hide a widget.
    EXPECT_TRUE(panel->isVisible());

    auto* label = dynamic_cast<ui::Text*>(root->getChildren().at(1));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(actionTagOf(label), 3);
    EXPECT_EQ(root->getChildren().at(2)->getTag(), 6);
    const auto lines = log.take();
    // Each of the two dropped nodes has to leave its own message.
    EXPECT_TRUE(logged(lines, "\"Widget\""));
    EXPECT_TRUE(logged(lines, "without \"classname\""));
}

TEST_F(TimelineNodeReaderTest, SubGraphsNestTheirFileOrAreAPlainNode)
{
    writeSheet();
    // The inner file has its own root tag, 70, its own image name and its own action, so each can
    // be told apart from what the outer file sets.
    folder.write("parts/arm.json",
                 fileJson(nodeJson("Node", "\"tag\": 70, \"visible\": true", nodeJson("Sprite", "\"fileName\": \"hand.png\"")),
                          "\"action\": {\"duration\": 9}"));
    // The images lie in different folders and differ in size, so a sprite's content size tells
    // which folder its name was looked up in.
    savePng(folder.path() + "parts/hand.png", 2, 2, solid(2, 2, rgba({0, 255, 0, 255})));
    savePng(folder.path() + "body.png", 4, 4, solid(4, 4, rgba({0, 255, 0, 255})));
    // The sprite comes after the sub-graph on purpose: it is read once the nested file is done and
    // needs the outer folder back.
    const std::string children =
        nodeJson("SubGraph", "\"fileName\": \"" + folder.path() + "parts/arm.json\", \"tag\": 7, \"x\": 3, \"visible\": true") +
        "," + nodeJson("SubGraph", "\"fileName\": \"\", \"tag\": 8, \"actionTag\": 80, \"y\": 2") + "," +
        nodeJson("Sprite", "\"fileName\": \"body.png\"");
    const std::string outer = folder.write("outer.json", fileJson(nodeJson("Node", "", children)));

    // createNode is needed here and not read(), because the folder is taken from the file's path.
    Node* root = reader()->createNode(outer);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildrenCount(), 3u);
    Node* arm = root->getChildren().at(0);
    // The nested root arrives with tag 70 and then gets the 7 of the node that includes it.
    EXPECT_EQ(arm->getTag(), 7);  // the sub-graph's own properties win
    EXPECT_EQ(arm->getPosition(), Vec2(3, 0));
    ASSERT_EQ(arm->getChildrenCount(), 1u);
    // The size 2 x 2 shows that "hand.png" was looked up in parts/, the nested file's folder.
    EXPECT_EQ(static_cast<Sprite*>(arm->getChildren().at(0))->getContentSize(), Size(2, 2));
    EXPECT_EQ(ActionTimelineCache::getInstance()->createAction(folder.path() + "parts/arm.json")->getDuration(), 9);

    Node* plain = root->getChildren().at(1);
    // Without a file name the sub-graph becomes an empty node that still takes the common
    // properties, including being hidden when "visible" is missing.
    EXPECT_EQ(plain->getChildrenCount(), 0u);
    EXPECT_EQ(plain->getTag(), 8);
    EXPECT_EQ(actionTagOf(plain), 80);
    EXPECT_EQ(plain->getPosition(), Vec2(0, 2));
    EXPECT_FALSE(plain->isVisible());

    // After the nested file, this file's names read against this file's folder again.
    EXPECT_EQ(static_cast<Sprite*>(root->getChildren().at(2))->getContentSize(), Size(4, 4));
    EXPECT_EQ(reader()->getJsonPath(), folder.path());
}

TEST_F(TimelineNodeReaderTest, AFileThatIncludesItselfGivesNoNodeForThatSubGraph)
{
    const std::string self = folder.path() + "loop/self.json";
    const std::string first = folder.path() + "loop/a.json";
    const std::string second = folder.path() + "loop/b.json";
    // Makes a file whose root holds a sub-graph of the given file and then a plain node tagged one
    // higher. The plain node shows that reading goes on after a sub-graph is left out.
    auto including = [](const std::string& file, int tag) {
        return fileJson(nodeJson("Node", "\"tag\": " + std::to_string(tag),
                                 nodeJson("SubGraph", "\"fileName\": \"" + file + "\"") + "," +
                                     nodeJson("Node", "\"tag\": " + std::to_string(tag + 1))));
    };
    folder.write("loop/self.json", including(self, 10));
    folder.write("loop/a.json", including(second, 20));
    folder.write("loop/b.json", including(first, 30));

    LogCapture log;
    Node* direct = reader()->createNode(self);
    ASSERT_NE(direct, nullptr);
    // Only the sub-graph is dropped, not the whole file, so the plain node with tag 11 is the
    // single child.
    ASSERT_EQ(direct->getChildrenCount(), 1u);
    EXPECT_EQ(direct->getChildren().at(0)->getTag(), 11);
    EXPECT_TRUE(logged(log.take(), "self.json"));

    // Comparing a file only with the one that directly includes it would miss this loop: a.json
    // opens b.json, and the loop closes when b.json names a.json again. The reader has to know all
    // the files it is still inside.
    Node* through = reader()->createNode(first);
    ASSERT_NE(through, nullptr);
    // The two children are the root of b.json and the plain node tagged 21.
    ASSERT_EQ(through->getChildrenCount(), 2u);
    Node* nested = through->getChildren().at(0);  // b.json, whose own sub-graph (a.json) is left out
    ASSERT_EQ(nested->getChildrenCount(), 1u);
    EXPECT_EQ(nested->getChildren().at(0)->getTag(), 31);
    EXPECT_TRUE(logged(log.take(), "a.json"));
}

TEST_F(TimelineNodeReaderTest, NestingDeeperThanTheLimitIsCutWithALogLine)
{
    // A chain of files, each holding the next: the innermost ones are beyond the limit.
    const int files = NodeReader::kMaxFileNesting + 4;
    // The last file has no sub-graph, so the chain ends by itself after kMaxFileNesting + 4 files.
    // Only the limit can make it shorter.
    for (int i = 0; i < files; ++i) {
        const std::string next = folder.path() + "chain/" + std::to_string(i + 1) + ".json";
        const std::string child = i + 1 < files ? nodeJson("SubGraph", "\"fileName\": \"" + next + "\"") : "";
        folder.write("chain/" + std::to_string(i) + ".json", fileJson(nodeJson("Node", "", child)));
    }
    LogCapture log;
    Node* node = reader()->createNode(folder.path() + "chain/0.json");
    int depth = 0;
    // Follows the first child down and counts each node, the root included. A sub-graph node is
    // the nested file's root, so every file adds one level and the count equals the number of
    // files read.
    for (; node; ++depth) node = node->getChildrenCount() ? node->getChildren().at(0) : nullptr;
    EXPECT_EQ(depth, NodeReader::kMaxFileNesting);
    EXPECT_TRUE(logged(log.take(), "nested more than"));

    // Nodes nested inside one file are cut the same way.
    std::string tree = nodeJson("Node", "");
    // The innermost node plus kMaxNodeDepth + 10 wrappers make a tree 11 levels deeper than
    // allowed.
    for (int i = 0; i < NodeReader::kMaxNodeDepth + 10; ++i) tree = nodeJson("Node", "", tree);
    node = read(fileJson(tree));
    for (depth = 0; node; ++depth) node = node->getChildrenCount() ? node->getChildren().at(0) : nullptr;
    // The tree is cut at the limit, not refused: the upper levels are still returned.
    EXPECT_EQ(depth, NodeReader::kMaxNodeDepth);
    EXPECT_TRUE(logged(log.take(), "nested more than"));
}

TEST_F(TimelineNodeReaderTest, CreateNodeThenCreateActionAnimatesTheTree)
{
    // The position timeline targets action tag 2, the child, and the visible timeline tag 1, the
    // root. The child's plain "tag" of 5 plays no part in this and only serves to find it below.
    const std::string file = folder.write(
        "anim/walker.json",
        fileJson(nodeJson("Node", "\"actionTag\": 1, \"visible\": true",
                          nodeJson("Node", "\"actionTag\": 2, \"tag\": 5, \"visible\": true")),
                 "\"action\": {\"duration\": 10, \"speed\": 1, \"timelines\": [{\"frameType\": \"PositionFrame\","
                 "\"actionTag\": 2, \"frames\": [{\"frameIndex\": 0, \"tween\": true, \"x\": 0, \"y\": 0},"
                 "{\"frameIndex\": 10, \"x\": 10, \"y\": 20}]}, {\"frameType\": \"VisibleFrame\", \"actionTag\": 1,"
                 "\"frames\": [{\"frameIndex\": 0, \"value\": true}, {\"frameIndex\": 6}]}]}"));
    Node* root = reader()->createNode(file);
    ASSERT_NE(root, nullptr);
    // The pool is the root's only owner after createNode. This reference keeps the root alive for
    // the whole test and is given back by the release at the end.
    root->retain();
    // The same file is read a second time for its other half: createNode uses "nodeTree",
    // createAction uses "action".
    ActionTimeline* action = ActionTimelineCache::getInstance()->createAction(file);
    ASSERT_NE(action, nullptr);
    // No scene holds this tree, so the test enters it by hand and has to match that with onExit.
    root->onEnter();
    root->runAction(action);
    action->gotoFrameAndPlay(0);

    ActionManager* actions = Director::getInstance()->getActionManager();
    // Five intervals at speed 1 reach frame 5, halfway between the key frames at 0 and 10, so the
    // position is half of (10, 20). The root's second visible frame is at 6 and has not been
    // reached.
    for (int i = 0; i < 5; ++i) actions->update(ActionTimeline::kDefaultFrameInterval);
    Node* walker = root->getChildByTag(5);
    EXPECT_EQ(walker->getPosition(), Vec2(5, 10));
    EXPECT_TRUE(root->isVisible());
    // Moves on to frame 6.5. Stopping past frame 6 and not exactly on it keeps float rounding from
    // deciding the result.
    actions->update(ActionTimeline::kDefaultFrameInterval * 1.5f);
    EXPECT_FALSE(root->isVisible());  // the visible frame without "value" hides

    // The action manager belongs to the shared Director, so the running action is removed before
    // the root is let go.
    actions->removeAllActions();
    root->onExit();
    root->release();
}

}  // namespace
