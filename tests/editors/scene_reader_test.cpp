// The scene reader: file forms, game objects and their properties, how
// render components attach, the component callback, tag lookup, and what
// broken files give. Most cases run on the same scene in both forms.

#include "SceneFileFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "../support/LogCapture.h"
#include "2d/Sprite.h"
#include "editors/brimstudio/ComAttribute.h"
#include "editors/brimstudio/ComRender.h"
#include "editors/brimstudio/NodeLifeWatch.h"

namespace brim {
namespace testing {
namespace {

using brimstudio::ComAttribute;
using brimstudio::ComRender;
using brimstudio::SceneReader;

// The cases share three small files: a red a.png, a green b.png and stats.json with hp 9. c.jpg is
// not written, so cases use it as the sprite entry that fails to load.
class SceneReading : public SceneFormTest {
protected:
    void SetUp() override
    {
        SceneFormTest::SetUp();
        image("a.png", {255, 0, 0, 255});
        image("b.png", {0, 255, 0, 255});
        folder.write("stats.json", R"({"hp": 9})");
    }

    // The game object's components, the reader's life watch left out.
    static std::vector<std::string> componentNames(Node* node, const std::vector<std::string>& asked)
    {
        // Returns the names in the order they were asked, not in the node's order, so an expected
        // list is stable. A component whose name was not asked for stays unseen.
        std::vector<std::string> found;
        for (const std::string& name : asked) {
            if (node->getComponent(name)) found.push_back(name);
        }
        return found;
    }
};

TEST_P(SceneReading, GameObjectsCarryTheirProperties)
{
    Properties placed;
    placed.x = "12.5";
    placed.y = "-3";
    placed.visible = "0";
    placed.tag = "7";
    placed.zorder = "4";
    placed.scalex = "2";
    placed.scaley = "0.5";
    placed.rotation = "90";
    Properties bare;
    bare.writeVisible = false;
    bare.writeTag = false;
    Node* root = readScene(sceneRoot({gameObject(placed), gameObject(bare)}), form());
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildrenCount(), 2);

    Node* node = root->getChildByTag(7);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getPosition(), Vec2(12.5f, -3));
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getLocalZOrder(), 4);
    EXPECT_FLOAT_EQ(node->getScaleX(), 2);
    EXPECT_FLOAT_EQ(node->getScaleY(), 0.5f);
    EXPECT_FLOAT_EQ(node->getRotation(), 90);

    // Picked by index since it has no tag to look up; this relies on the children being listed in
    // the file's order.
    Node* plain = root->getChildren().at(1);
    EXPECT_TRUE(plain->isVisible()) << "without \"visible\" an object is shown";
    EXPECT_EQ(plain->getTag(), -1) << "without \"objecttag\"";
}

TEST_P(SceneReading, OnlyNodeObjectsAreBuiltAndTheirChildrenWithThem)
{
    // The same child text, tag 3, is placed under an accepted object and under a refused one. The
    // CCSprite object is skipped with its whole subtree, while the object after it is still built:
    // three are written, tags 1, 2 and 4, and two arrive.
    const std::string grandchild = gameObject(tagged(3));
    Node* root = readScene(sceneRoot({gameObject(tagged(1), {}, {grandchild}),
                                      gameObject(tagged(2), {}, {grandchild}, "CCSprite"), gameObject(tagged(4))}),
                           form());
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildrenCount(), 2);
    EXPECT_NE(root->getChildByTag(1), nullptr);
    EXPECT_EQ(root->getChildByTag(1)->getChildByTag(3)->getParent(), root->getChildByTag(1));
    EXPECT_EQ(root->getChildByTag(2), nullptr);
    EXPECT_NE(root->getChildByTag(4), nullptr);
}

TEST_P(SceneReading, AttachTypeDecidesWhetherTheSpriteIsTheObject)
{
    Properties placed = tagged(5);
    placed.x = "10";
    const std::string scene = sceneRoot({gameObject(placed, {spriteEntry("a.png")})});

    // The scene text is read twice and only the attach type differs. With an empty node, the
    // object is a plain node and the sprite its child; with the render node, the sprite takes the
    // object's place, tag and position included.
    Node* holder = readScene(scene, form(), SceneReader::kAttachEmptyNode)->getChildByTag(5);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(dynamic_cast<Sprite*>(holder), nullptr);
    EXPECT_EQ(holder->getPosition().x, 10);
    ASSERT_EQ(holder->getChildrenCount(), 1);
    EXPECT_NE(dynamic_cast<Sprite*>(holder->getChildren().at(0)), nullptr) << "the render component added its sprite";
    EXPECT_NE(holder->getComponent("CCSprite"), nullptr);

    auto* sprite = dynamic_cast<Sprite*>(readScene(scene, form(), SceneReader::kAttachRenderNode)->getChildByTag(5));
    ASSERT_NE(sprite, nullptr) << "the sprite itself carries the tag";
    EXPECT_EQ(sprite->getPosition().x, 10);
    EXPECT_EQ(sprite->getChildrenCount(), 0);
    EXPECT_EQ(sprite->getComponent("CCSprite"), nullptr) << "the render component is not used further";
    EXPECT_EQ(reader->getAttachComponentType(), 0) << "reading does not change the field";
}

TEST_P(SceneReading, LastRenderComponentThatLoadedIsUsed)
{
    // Three render entries compete: two load and the third, c.jpg, fails. The failure does not
    // displace "second", and "first" is dropped although it loaded, so the object ends with one
    // sprite showing b.png.
    const std::string object =
        gameObject(tagged(1), {spriteEntry("a.png", "first"), spriteEntry("b.png", "second"), spriteEntry("c.jpg")});
    Node* root = readScene(sceneRoot({object}), form());
    ASSERT_NE(root, nullptr);
    Node* node = root->getChildByTag(1);
    EXPECT_EQ(componentNames(node, {"first", "second", "CCSprite"}), std::vector<std::string>{"second"});
    ASSERT_EQ(node->getChildrenCount(), 1);
    EXPECT_EQ(dynamic_cast<Sprite*>(node->getChildren().at(0))->getTexture(), textureOf("b.png"));
}

TEST_P(SceneReading, OtherComponentsAreAttachedBesideTheRenderOne)
{
    // "stats" stands before the sprite entry in the list and still ends up on the sprite, so
    // components cannot be attached until the whole list is read and the object's node is settled.
    const std::string object = gameObject(tagged(1), {componentEntry("CCComAttribute", {"stats.json"}, "stats"),
                                                      spriteEntry("a.png"), componentEntry("CCComController", {"x"})});
    Node* root = readScene(sceneRoot({object}, {spriteEntry("b.png"), componentEntry("CCComAttribute", {"stats.json"})}),
                           form(), SceneReader::kAttachRenderNode);
    ASSERT_NE(root, nullptr);
    Node* sprite = root->getChildByTag(1);
    ASSERT_NE(dynamic_cast<Sprite*>(sprite), nullptr);
    auto* stats = dynamic_cast<ComAttribute*>(sprite->getComponent("stats"));
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->getInt("hp"), 9);
    EXPECT_NE(sprite->getComponent("CCComController"), nullptr);

    EXPECT_NE(root->getComponent("CCComAttribute"), nullptr);
    EXPECT_EQ(root->getComponent("CCSprite"), nullptr) << "the root uses no render component";
    EXPECT_EQ(root->getChildrenCount(), 1);
}

TEST_P(SceneReading, ComponentCallbackSeesEveryEntry)
{
    std::vector<std::string> seen;
    reader->setTarget([&seen, this](Ref* component, void* data) {
        std::string entry = component ? typeid(*component).name() : "null";
        if (auto* render = dynamic_cast<ComRender*>(component)) entry += render->getNode() ? " loaded" : " failed";
        // The data pointer is expected in binary and not in JSON. A suffix is added just when that
        // is violated, so the expected entries carry none.
        entry += form() == SceneForm::kJson ? (data ? " with data" : "") : (data ? "" : " without data");
        seen.push_back(entry);
    });
    // Five entries give five calls in order: a sprite that loads, a class that makes no component,
    // a sprite that fails, a second such class, and an attribute component.
    const std::string object = gameObject(tagged(1), {spriteEntry("a.png"), componentEntry("CCLabel", {"a.png"}),
                                                      spriteEntry("c.jpg"), componentEntry("CCScene", {"a.png"}),
                                                      componentEntry("CCComAttribute", {"stats.json"})});
    ASSERT_NE(readScene(sceneRoot({object}), form()), nullptr);
    // A JSON entry's callback is handed the failed component itself; a binary entry's a null.
    const std::string failed = form() == SceneForm::kJson ? typeid(ComRender).name() + std::string(" failed") : "null";
    EXPECT_EQ(seen, (std::vector<std::string>{typeid(ComRender).name() + std::string(" loaded"), "null", failed,
                                              "null", typeid(ComAttribute).name()}));
}

TEST_P(SceneReading, NodesAreFoundByTagDepthFirst)
{
    Properties rootTag = tagged(1);
    // Tag 5 occurs twice: three levels down under 2 and 3, and directly under the root. The search
    // goes down the first child's subtree before it looks at the second child, so the deep one
    // wins.
    const std::string deep = gameObject(tagged(5));
    Node* root = readScene(
        sceneRoot({gameObject(tagged(2), {}, {gameObject(tagged(3), {}, {deep})}), gameObject(tagged(5))}, {}, rootTag),
        form());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(reader->getNodeByTag(1), root);
    Node* found = reader->getNodeByTag(5);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->getParent()->getTag(), 3) << "the deeper node of the first subtree comes first";
    EXPECT_EQ(reader->getNodeByTag(9), nullptr);
}

TEST_P(SceneReading, LookupAfterTheSceneDiedFindsNothing)
{
    Node* root = readScene(sceneRoot({gameObject(tagged(2))}, {}, tagged(1)), form());
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(reader->getNodeByTag(2)->getParent(), root);
    // Drops the references that kept the scene alive. The reader has to notice the root's death,
    // since a remembered bare pointer would make the next lookup read freed memory.
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(reader->getNodeByTag(1), nullptr);
    EXPECT_EQ(reader->getNodeByTag(2), nullptr);

    Node* next = readScene(sceneRoot({}, {}, tagged(1)), form());
    EXPECT_EQ(reader->getNodeByTag(1), next) << "each read remembers its own root";
}

TEST_P(SceneReading, RootComponentsAndPropertiesApply)
{
    Properties rootProperties = tagged(8);
    rootProperties.x = "4";
    Node* root =
        readScene(sceneRoot({}, {componentEntry("CCComAttribute", {"stats.json"}, "stats")}, rootProperties), form());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getTag(), 8);
    EXPECT_EQ(root->getPosition().x, 4);
    EXPECT_NE(root->getComponent("stats"), nullptr);
}

TEST_P(SceneReading, SceneFromMemoryReadsAsFromAFile)
{
    // writeScene() gives back the file name, which is passed along with the bytes read from that
    // file; the call has no other hint about which form it gets.
    const std::string name = writeScene(sceneRoot({gameObject(tagged(3), {spriteEntry("a.png")})}), form());
    Node* root = reader->createNodeWithSceneData(folder.read(name), name, SceneReader::kAttachRenderNode);
    ASSERT_NE(root, nullptr);
    EXPECT_NE(dynamic_cast<Sprite*>(root->getChildByTag(3)), nullptr);
    EXPECT_EQ(reader->getNodeByTag(3), root->getChildByTag(3));
    // Empty bytes give null even with the name of a file that exists and reads well, so the name
    // is not a fallback to the disk.
    EXPECT_EQ(reader->createNodeWithSceneData("", name), nullptr);
}

// Each level is a frame of recursion: past the node reader's depth the
// objects are left out with one line for the whole read.
TEST_P(SceneReading, GameObjectsNestedPastTheLimitAreLeftOutWithOneLine)
{
    // Built from the inside out: the innermost object has tag 300 and each turn wraps the text so
    // far in its parent, so an object's tag is its depth under the root.
    std::string chain = gameObject(tagged(300));
    for (int level = 299; level >= 1; --level) chain = gameObject(tagged(level), {}, {chain});
    brim::testing::LogCapture log;
    Node* root = readScene(sceneRoot({chain}), form());
    const std::vector<std::string> lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    if (form() == SceneForm::kBinary) {
        // The container itself refuses records nested this deep.
        EXPECT_EQ(root, nullptr);
        return;
    }
    EXPECT_NE(lines[0].find("nested more than 256 deep"), std::string::npos) << lines[0];
    ASSERT_NE(root, nullptr);
    int depth = 0;
    // Follows first children down from the root, which itself is not counted, so 256 is the number
    // of nested game objects that were built.
    for (Node* node = root; node->getChildrenCount() > 0; node = node->getChildren().at(0)) ++depth;
    EXPECT_EQ(depth, 256);
}

INSTANTIATE_TEST_SUITE_P(Forms, SceneReading, ::testing::Values(SceneForm::kJson, SceneForm::kBinary), formLabel);

TEST_F(SceneFileTest, VersionAndFileForms)
{
    EXPECT_STREQ(SceneReader::sceneReaderVersion(), "1.0.0.0");
    // Odd casing on purpose: both forms are recognized by an extension compared without regard to
    // case.
    folder.write("upper.Json", sceneRoot({}));
    folder.write("mixed.CsB", brimtest::writeCsb(brimtest::csbTreeFromJson(sceneRoot({}).c_str())));
    EXPECT_NE(reader->createNodeWithSceneFile("upper.Json"), nullptr);
    EXPECT_NE(reader->createNodeWithSceneFile("mixed.CsB"), nullptr);

    folder.write("x.txt", sceneRoot({}));
    for (const char* name : {"x.txt", "noextension"}) {
        // A new capture per name, as the comparison is with the complete list: exactly one line,
        // naming the file. x.txt holds a valid scene and is refused for its name alone.
        LogCapture log;
        EXPECT_EQ(reader->createNodeWithSceneFile(name), nullptr);
        EXPECT_EQ(log.take(), std::vector<std::string>{"read file [" + std::string(name) + "] error!\n\n"});
    }
}

TEST_F(SceneFileTest, BrokenFilesGiveNull)
{
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The failures run from text that does not parse to a well-formed container with nothing in
    // it. The zero byte is made with std::string(1, '\0') because a plain literal would end there.
    const Case cases[] = {
        {"unparsable.json", "{ \"classname\": "},
        {"wrongroot.json", R"({"classname": "CCSprite"})"},
        {"empty.csb", ""},
        {"zero.csb", std::string(1, '\0') + "rest"},
        {"garbage.csb", "not a studio container at all"},
        {"array.csb", brimtest::writeCsb(brimtest::csbTreeFromJson("[1, 2]"))},
        {"memberless.csb", brimtest::writeCsb(brimtest::csbTreeFromJson("{}"))},
    };
    // Each refusal is named: the file in one line at least.
    LogCapture log;
    auto namesTheFile = [&log](const std::string& name) {
        const std::vector<std::string> lines = log.take();
        return std::any_of(lines.begin(), lines.end(),
                           [&name](const std::string& line) { return line.find(name) != std::string::npos; });
    };
    for (const Case& c : cases) {
        folder.write(c.name, c.bytes);
        EXPECT_EQ(reader->createNodeWithSceneFile(c.name), nullptr) << c.name;
        // -1 is the tag of a node that was given none, so this lookup would find a root left
        // behind by the failed read.
        EXPECT_EQ(reader->getNodeByTag(-1), nullptr) << c.name;
        EXPECT_TRUE(namesTheFile(c.name)) << c.name;
    }
    EXPECT_EQ(reader->createNodeWithSceneFile("missing.json"), nullptr);
    EXPECT_TRUE(namesTheFile("missing.json"));
    EXPECT_EQ(reader->createNodeWithSceneFile("missing.csb"), nullptr);
    EXPECT_TRUE(namesTheFile("missing.csb"));
}

// JSON arrays can hold null: the list ends there (binary records have no such element).
TEST_F(SceneFileTest, NullElementsEndTheirList)
{
    image("a.png");
    image("b.png");
    // Both lists have a null in the middle, with a valid element after it. Those later elements,
    // b.png and the object with tag 2, must not appear, although both images exist.
    Node* root = readScene(sceneRoot({gameObject(tagged(1), {spriteEntry("a.png"), "null", spriteEntry("b.png")}),
                                      "null", gameObject(tagged(2))}),
                           SceneForm::kJson);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getChildrenCount(), 1);
    Node* node = root->getChildByTag(1);
    ASSERT_EQ(node->getChildrenCount(), 1);
    EXPECT_EQ(dynamic_cast<Sprite*>(node->getChildren().at(0))->getTexture(), textureOf("a.png"));
}

// Binary records shorter than the positions the reader looks at: a child
// that is not there is absent.
TEST_F(SceneFileTest, ShortBinaryRecordsReadAsAbsentParts)
{
    using namespace brimtest;
    // Three members, at positions 0 to 2, end long before the reader's position for components.
    // The tag at position 2 is still read: the first child has tag 6.
    const CsbNode shortObject = csbObject("GameObject", {csbMember("name", csbString("o")),
                                                         csbMember("classname", csbString("CCNode")),
                                                         csbMember("objecttag", csbNumber("6"))});
    const CsbNode shortComponent = csbObject("Component", {csbMember("__type", csbString("c")),
                                                           csbMember("classname", csbString("CCSprite"))});
    std::vector<CsbNode> objectMembers = shortObject.children;
    // Padding fills positions 3 to 12, so "components" lands at 13; the eleven pads in the root
    // put "gameobjects" at 11 in the same way. Changing a count shifts the list away from where
    // the reader looks.
    for (int i = 3; i < 13; ++i) objectMembers.push_back(csbMember("_pad" + std::to_string(i), csbNumber("0")));
    objectMembers.push_back(csbMember("components", csbArray({shortComponent, csbObject("Component", {})})));
    std::vector<CsbNode> rootMembers;
    for (int i = 0; i < 11; ++i) rootMembers.push_back(csbMember("_pad" + std::to_string(i), csbNumber("0")));
    rootMembers.push_back(csbMember("gameobjects", csbArray({shortObject, csbObject("GameObject", objectMembers),
                                                             csbObject("GameObject", {})})));
    folder.write("short.csb", writeCsb(csbObject("Scene", rootMembers)));

    int entries = 0;
    // Expects a null component for both entries, one that lacks its file data and one that is
    // empty. The counter shows that the callback ran, which the check inside the lambda cannot.
    reader->setTarget([&entries](Ref* component, void*) {
        EXPECT_EQ(component, nullptr);
        ++entries;
    });
    Node* root = reader->createNodeWithSceneFile("short.csb");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildrenCount(), 2) << "the record without class name yields nothing";
    EXPECT_EQ(root->getChildren().at(0)->getTag(), 6);
    EXPECT_EQ(entries, 2) << "both component entries were reported, neither made a component";
}

}  // namespace
}  // namespace testing
}  // namespace brim
