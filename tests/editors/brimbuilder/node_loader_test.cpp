// Property records through the base node loader, and embedded documents.
#include "../../platform/TempFolder.h"
#include "CcbiTestSupport.h"
#include "editors/brimbuilder/CCBAnimationManager.h"
#include "editors/brimbuilder/CCBFile.h"
#include "editors/brimbuilder/CCBMemberVariableAssigner.h"
#include "editors/brimbuilder/CCBSelectorResolver.h"
#include "editors/brimbuilder/NodeLoader.h"

namespace brim {
namespace testing {
namespace {

using namespace brimtest;

// The type code as the plain int that ccbiProperty takes, computed once because position() and the
// tests built on it rely on it.
constexpr int kPosition = kType(CCBPropertyType::Position);

// Builds a position record: two floats plus the position type as an int. The type decides how x
// and y are measured, so (10, 20) in a 100 by 100 container ends at (10, 20) for type 0 and at
// (90, 80) for type 2. Platform 0, the default, is one whose values are applied.
CcbiProperty position(const std::string& name, float x, float y, int type, std::uint8_t platform = 0)
{
    return ccbiProperty(kPosition, name, ccbiFloats({x, y}, {type}), platform);
}

class NodeLoaderTest : public CcbiReaderTest {
protected:
    // Puts the child under a root whose contentSize record gives parentSize, so the child's
    // position and size types are worked out against a container the test chooses. Returns the
    // child as read, or null when the whole read failed, which callers must check before using it.
    Node* readWithParent(CcbiNode child, Size parentSize)
    {
        CcbiNode root;
        // Size type 0 takes the numbers as written, so the container is exactly parentSize,
        // whatever size the read itself was given.
        root.properties = {ccbiProperty(kType(CCBPropertyType::Size), "contentSize",
                                        ccbiFloats({parentSize.width, parentSize.height}, {0}))};
        root.children = {std::move(child)};
        Node* read = readRoot(root);
        return read ? read->getChildren().at(0) : nullptr;
    }
};

// Covers each position type through readWithParent, an unknown type, and then the root, which has
// no parent node to measure against.
TEST_F(NodeLoaderTest, PositionsAgainstTheContainer)
{
    struct Case {
        float x, y;
        int type;
        Size container;
        Vec2 expected;
    };
    // A scale other than 1 is needed to tell type 5 from type 0: with 2, (10, 20) becomes (20, 40)
    // for type 5 and stays (10, 20) for type 0. The other types must not change with it.
    CCBReader::setResolutionScale(2.0f);
    // Type 4: 50 percent of 101 is 50.5, cut to 50. Types 1, 2 and 3 measure from other corners of
    // the 100 by 100 container: type 1 flips y (100 - 20 = 80), type 3 flips x (100 - 10 = 90),
    // type 2 flips both. Type 9 is unknown and leaves the node at (0, 0) instead of using the raw
    // numbers.
    const Case cases[] = {
        {50, 50, 4, Size(101, 101), Vec2(50, 50)},  // percent, truncated
        {10, 20, 2, Size(100, 100), Vec2(90, 80)},  // relative top right
        {10, 20, 1, Size(100, 100), Vec2(10, 80)},  {10, 20, 3, Size(100, 100), Vec2(90, 20)},
        {10, 20, 0, Size(100, 100), Vec2(10, 20)},  {10, 20, 5, Size(100, 100), Vec2(20, 40)},
        {10, 20, 9, Size(100, 100), Vec2(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CcbiNode child;
        child.properties = {position("position", c.x, c.y, c.type)};
        Node* node = readWithParent(child, c.container);
        ASSERT_NE(nullptr, node);
        EXPECT_EQ(c.expected, node->getPosition());
    }
    // The scale is set on the class and not on one reader, so it outlives the reads above and has
    // to go back to 1 before anything else is read.
    CCBReader::setResolutionScale(1.0f);

    // The root's container is the size the read was given.
    CcbiNode root;
    root.properties = {position("position", 10, 20, 2)};
    // Type 2 measured against the size passed to the read: 200 - 10 = 190 and 100 - 20 = 80.
    EXPECT_EQ(Vec2(190, 80), readRoot(root, Size(200, 100))->getPosition());
}

TEST_F(NodeLoaderTest, SizesAgainstTheContainer)
{
    // The record is (33.3, 10) in a container of 100 by 200. Type 1 takes percents of both: 33.3
    // is cut to 33, and 10 percent of 200 is 20. Type 2 subtracts without cutting: 66.7 and 190.
    // Type 3 takes a percent for the width alone, type 4 for the height alone. Type 7 is unknown
    // and, unlike an unknown position type, keeps the stored numbers.
    const std::pair<int, Size> cases[] = {
        {0, Size(33.3f, 10)}, {1, Size(33, 20)}, {2, Size(66.7f, 190)}, {3, Size(33, 10)},
        {4, Size(33.3f, 20)}, {7, Size(33.3f, 10)},
    };
    for (const auto& [type, expected] : cases) {
        SCOPED_TRACE(type);
        CcbiNode child;
        child.properties = {
            ccbiProperty(kType(CCBPropertyType::Size), "contentSize", ccbiFloats({33.3f, 10}, {type}))};
        Node* node = readWithParent(child, Size(100, 200));
        ASSERT_NE(nullptr, node);
        EXPECT_FLOAT_EQ(expected.width, node->getContentSize().width);
        EXPECT_FLOAT_EQ(expected.height, node->getContentSize().height);
    }
    // Checked once for the whole table, after type 7 has been read: an unknown type is reported
    // but does not fail the read.
    EXPECT_TRUE(logged(logs.take(), "Unknown CCB type."));
}

// A percent of the container past what an int holds is already a whole
// number: it is kept as it is, in positions and sizes alike.
TEST_F(NodeLoaderTest, PercentsPastAnIntKeepTheirWholeValue)
{
    // With a container of 100 the percent equals the result, so the expected values are the
    // written ones. 4e9 is above the largest 32-bit int, 2147483647, and converting such a float
    // to int is undefined in C++. Floats this large have no fraction, so there is nothing to cut
    // off.
    CcbiNode placed;
    placed.properties = {position("position", 4e9f, -1e12f, 4)};
    Node* node = readWithParent(placed, Size(100, 100));
    ASSERT_NE(nullptr, node);
    EXPECT_FLOAT_EQ(4e9f, node->getPosition().x);
    EXPECT_FLOAT_EQ(-1e12f, node->getPosition().y);

    // The same for sizes of type 1, where both width and height are percents and both results lie
    // past the int range.
    CcbiNode sized;
    sized.properties = {ccbiProperty(kType(CCBPropertyType::Size), "contentSize", ccbiFloats({1e12f, 5e9f}, {1}))};
    node = readWithParent(sized, Size(100, 100));
    ASSERT_NE(nullptr, node);
    EXPECT_FLOAT_EQ(1e12f, node->getContentSize().width);
    EXPECT_FLOAT_EQ(5e9f, node->getContentSize().height);
}

// Runs one record through each kind of base handler. Names the node knows change the node; unknown
// names of the types Integer, Float, Check and String are kept as custom properties instead of
// being reported.
TEST_F(NodeLoaderTest, BaseHandlersSetTheNodeOrKeepCustomProperties)
{
    CcbiNode root;
    // The class name picks the loader that reads this node. It is fixed here because the test
    // later asks the library for the same loader by that name.
    root.className = "CCNode";
    root.properties = {
        ccbiProperty(kType(CCBPropertyType::Point), "anchorPoint", ccbiFloats({0.25f, 0.75f})),
        ccbiProperty(kType(CCBPropertyType::ScaleLock), "scale", ccbiFloats({2, 3}, {0})),
        ccbiProperty(kType(CCBPropertyType::Degrees), "rotation", ccbiFloats({30})),
        ccbiProperty(kType(CCBPropertyType::FloatXY), "skew", ccbiFloats({5, 6})),
        ccbiProperty(kType(CCBPropertyType::Integer), "tag", ccbiSigned(-7)),
        ccbiProperty(kType(CCBPropertyType::Check), "visible", ccbiBytes({0})),
        ccbiProperty(kType(CCBPropertyType::Check), "ignoreAnchorPointForPosition", ccbiBytes({1})),
        ccbiProperty(kType(CCBPropertyType::Integer), "score", ccbiSigned(12)),
        ccbiProperty(kType(CCBPropertyType::Float), "speed", ccbiFloats({1.5f})),
        ccbiProperty(kType(CCBPropertyType::Check), "hard", ccbiBytes({1})),
        ccbiProperty(kType(CCBPropertyType::String), "title", ccbiStrings({"Go"})),
    };
    Node* node = readRoot(root);
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(Vec2(0.25f, 0.75f), node->getAnchorPoint());
    EXPECT_EQ(2.0f, node->getScaleX());
    EXPECT_EQ(3.0f, node->getScaleY());
    EXPECT_EQ(30.0f, node->getRotation());
    EXPECT_EQ(5.0f, node->getSkewX());
    EXPECT_EQ(6.0f, node->getSkewY());
    EXPECT_EQ(-7, node->getTag());
    EXPECT_FALSE(node->isVisible());
    EXPECT_TRUE(node->isIgnoreAnchorPointForPosition());
    // An empty log is part of the rule: "score", "speed", "hard" and "title" are unknown to the
    // node, yet they count as custom properties and not as mistakes.
    EXPECT_TRUE(logs.take().empty());

    // Custom properties sit on the loader, not on the node, so they are fetched through the
    // library after the read. They keep the type of their record: the Check byte 1 comes back as
    // the bool true, not as a number.
    const ValueMap& custom = library->getNodeLoader("CCNode")->getCustomProperties();
    EXPECT_EQ(Value(12), custom.at("score"));
    EXPECT_EQ(Value(1.5f), custom.at("speed"));
    EXPECT_EQ(Value(true), custom.at("hard"));
    EXPECT_EQ(Value("Go"), custom.at("title"));
}

// Property types without a custom fallback report names they do not know. "anchorPoint" is a name
// the node has, but here it comes as PointLock instead of Point, so the handler for that type
// rejects it too.
TEST_F(NodeLoaderTest, UnexpectedNamesAreLoggedAndReadingGoesOn)
{
    CcbiNode root;
    root.properties = {
        ccbiProperty(kType(CCBPropertyType::Degrees), "spin", ccbiFloats({1})),
        ccbiProperty(kType(CCBPropertyType::Color3), "color", ccbiBytes({1, 2, 3})),
        ccbiProperty(kType(CCBPropertyType::PointLock), "anchorPoint", ccbiFloats({1, 1})),
        ccbiProperty(kType(CCBPropertyType::Integer), "tag", ccbiSigned(4)),
    };
    Node* node = readRoot(root);
    ASSERT_NE(nullptr, node);
    // The tag is the last record. Getting 4 shows that the three rejected records were still read
    // to their end, because a value left unread would shift everything after it.
    EXPECT_EQ(4, node->getTag());
    // Compared as a whole list: one line for each rejected name, in file order, and nothing else.
    EXPECT_EQ((std::vector<std::string>{"Unexpected property: 'spin'!\n\n", "Unexpected property: 'color'!\n\n",
                                        "Unexpected property: 'anchorPoint'!\n\n"}),
              logs.take());
}

// A record for another platform must still be parsed to reach the next one, but its value is
// dropped. Here platform 2 is the foreign one and platform 1 applies.
TEST_F(NodeLoaderTest, OtherPlatformsAreReadButNotApplied)
{
    CcbiNode root;
    root.properties = {
        ccbiProperty(kType(CCBPropertyType::Integer), "tag", ccbiSigned(9), 2),
        ccbiProperty(kType(CCBPropertyType::Degrees), "rotation", ccbiFloats({45}), 2),
        // Parsing itself sets these two.
        position("position", 10, 20, 0, 2),
        ccbiProperty(kType(CCBPropertyType::ScaleLock), "scale", ccbiFloats({2, 4}, {0}), 2),
        ccbiProperty(kType(CCBPropertyType::Integer), "score", ccbiSigned(1), 2),
        ccbiProperty(kType(CCBPropertyType::Check), "visible", ccbiBytes({0}), 1),
    };
    Node* node = readRoot(root);
    ASSERT_NE(nullptr, node);
    // -1 is the tag of a node on which none was set, so the 9 in the record was dropped.
    EXPECT_EQ(-1, node->getTag());
    EXPECT_EQ(0.0f, node->getRotation());
    EXPECT_EQ(Vec2(10, 20), node->getPosition());
    EXPECT_EQ(2.0f, node->getScaleX());
    EXPECT_EQ(4.0f, node->getScaleY());
    EXPECT_FALSE(node->isVisible()) << "platform 1 applies";
    // "score" would have become a custom property, so the platform check covers these as well as
    // values set on the node.
    EXPECT_TRUE(library->getNodeLoader("CCNode")->getCustomProperties().empty());
}

// The animation manager keeps the file's value of an animated property as its base value. A
// property must be declared in the animated list for this, and its type must be one whose handler
// records a value.
TEST_F(NodeLoaderTest, AnimatedPropertiesRecordTheirFileValues)
{
    CcbiNode root;
    // Declares a property as animated in sequence 0 with no keyframes: the declaration alone is
    // enough to have the base value recorded.
    auto keyed = [](const std::string& name, CCBPropertyType type) {
        return CcbiAnimatedProperty{0, name, kType(type), {}};
    };
    root.animated = {keyed("position", CCBPropertyType::Position), keyed("scale", CCBPropertyType::ScaleLock),
                     keyed("rotation", CCBPropertyType::Degrees), keyed("visible", CCBPropertyType::Check),
                     keyed("opacity", CCBPropertyType::Byte), keyed("color", CCBPropertyType::Color3),
                     keyed("skew", CCBPropertyType::FloatXY)};
    // Position type 4 and scale type 1 are chosen because applying them would change the numbers.
    // If the manager stored the applied values instead of the raw ones, the comparisons below
    // would fail.
    root.properties = {
        position("position", 50, 50, 4),
        ccbiProperty(kType(CCBPropertyType::ScaleLock), "scale", ccbiFloats({2, 3}, {1})),
        ccbiProperty(kType(CCBPropertyType::Degrees), "rotation", ccbiFloats({30})),
        ccbiProperty(kType(CCBPropertyType::Check), "visible", ccbiBytes({1})),
        ccbiProperty(kType(CCBPropertyType::Byte), "opacity", ccbiBytes({200})),
        ccbiProperty(kType(CCBPropertyType::Color3), "color", ccbiBytes({1, 2, 3})),
        ccbiProperty(kType(CCBPropertyType::FloatXY), "skew", ccbiFloats({5, 6})),
        // Not animated: no base value.
        ccbiProperty(kType(CCBPropertyType::Degrees), "rotationX", ccbiFloats({10})),
    };
    Node* node = readRoot(root);
    ASSERT_NE(nullptr, node);
    CCBAnimationManager* manager = reader->getActionManager();
    // As stored, before the position type or the resolution scale is applied.
    EXPECT_EQ((ValueVector{Value(50.0f), Value(50.0f), Value(4)}), manager->getBaseValue(node, "position").asValueVector());
    EXPECT_EQ((ValueVector{Value(2.0f), Value(3.0f), Value(1)}), manager->getBaseValue(node, "scale").asValueVector());
    EXPECT_EQ(Value(30.0f), manager->getBaseValue(node, "rotation"));
    EXPECT_EQ(Value(true), manager->getBaseValue(node, "visible"));
    // The casts pick the byte form of Value, the form in which opacity and the colour channels are
    // recorded. A colour is recorded as a map with an entry per channel; "g" is the second of the
    // bytes 1, 2, 3.
    EXPECT_EQ(Value((unsigned char)200), manager->getBaseValue(node, "opacity"));
    EXPECT_EQ(Value((unsigned char)2), manager->getBaseValue(node, "color").asValueMap().at("g"));
    // "skew" is declared as animated and has a record, but reading that type stores no base value.
    // Asking for a value that was not recorded gives an empty Value, not a failure.
    EXPECT_EQ(Value::Type::NONE, manager->getBaseValue(node, "skew").getType());
    EXPECT_EQ(Value::Type::NONE, manager->getBaseValue(node, "rotationX").getType());
}

// Resolves one menu and one control handler by name.
class Resolver : public Ref, public CCBSelectorResolver {
public:
    // The bodies stay empty because the tests compare what was resolved and do not call the
    // handlers.
    void onTap(Ref*) {}
    void onDrag(Ref*, int) {}
    // Null for any other name is how an unresolved handler is reported; the "onNothing" records
    // depend on it.
    SEL_MenuHandler resolveMenuHandler(Ref*, const std::string& name) override
    {
        return name == "onTap" ? static_cast<SEL_MenuHandler>(&Resolver::onTap) : nullptr;
    }
    SEL_CCControlHandler resolveControlHandler(Ref*, const std::string& name) override
    {
        return name == "onDrag" ? static_cast<SEL_CCControlHandler>(&Resolver::onDrag) : nullptr;
    }
};

// Hands its block data to the test.
class BlockLoader : public NodeLoader {
public:
    // Filled in the order the records are read, which the test compares as well.
    std::vector<std::pair<std::string, bool>> blocks;  // name, resolved
    BlockControlData control;
    int controls = 0;

protected:
    void onHandleBlock(Node*, Node*, const std::string& name, BlockData* data, CCBReader*) override
    {
        // Counts as resolved when there is data with both a handler and a target. Missing data and
        // incomplete data both give false, so the list does not tell them apart.
        blocks.emplace_back(name, data && data->selMenuHandler && data->target);
    }
    void onHandleBlockControl(Node*, Node*, const std::string&, BlockControlData* data, CCBReader*) override
    {
        // Copied so that the test can look at the values after the call has returned. The counter
        // tells one call from several, which the copy alone would hide, since a later one
        // overwrites it.
        control = *data;
        ++controls;
    }
};

// Handlers are looked up by name in the owner given to the read. The two kinds of block differ
// when that fails: a menu block still reaches the loader, a control block does not.
TEST_F(NodeLoaderTest, BlocksResolveThroughTheOwner)
{
    auto* loader = new BlockLoader();
    library->registerNodeLoader("Blocks", loader);
    // The library holds its own reference from the registration on, so the test gives up the one
    // from new. The raw pointer stays usable for as long as the loader is registered.
    loader->release();
    CcbiNode root;
    root.className = "Blocks";
    // In ccbiBlock the number after the name selects the target: 2 asks the owner, 0 names no
    // target, so "none" stays unresolved although "onTap" exists. The third number is the control
    // event mask, different in the two control records so that the result shows which one arrived.
    root.properties = {
        ccbiProperty(kType(CCBPropertyType::Block), "tap", ccbiBlock("onTap", 2)),
        ccbiProperty(kType(CCBPropertyType::Block), "unknown", ccbiBlock("onNothing", 2)),
        ccbiProperty(kType(CCBPropertyType::Block), "none", ccbiBlock("onTap", 0)),
        ccbiProperty(kType(CCBPropertyType::BlockControl), "ignored", ccbiBlock("onNothing", 2, 4)),
        ccbiProperty(kType(CCBPropertyType::BlockControl), "drag", ccbiBlock("onDrag", 2, 8)),
    };
    // The autorelease pool owns the resolver, so the test does not release it. The cast is needed
    // because autorelease returns the base type.
    auto& owner = *static_cast<Resolver*>((new Resolver())->autorelease());
    ASSERT_NE(nullptr, read(CcbiDocument{root}, &owner));
    EXPECT_EQ((std::vector<std::pair<std::string, bool>>{{"tap", true}, {"unknown", false}, {"none", false}}),
              loader->blocks);
    EXPECT_EQ(1, loader->controls) << "an unresolved control block is not handed on";
    EXPECT_EQ(&owner, loader->control.target);
    // 8 is the mask of "drag"; a 4 would mean that the data of "ignored" had been handed on.
    EXPECT_EQ(8, loader->control.controlEvents);
}

// Registering a name twice keeps the first loader, and removing an unknown name changes nothing.
// After the real removal "first" must not be used any more, since the library may have held its
// last reference.
TEST_F(NodeLoaderTest, TheFirstLoaderOfANameStays)
{
    NodeLoader* first = library->getNodeLoader("CCNode");
    library->registerNodeLoader("CCNode", NodeLoader::create());
    EXPECT_EQ(first, library->getNodeLoader("CCNode"));
    library->unregisterNodeLoader("CCNothing");
    EXPECT_EQ(first, library->getNodeLoader("CCNode"));
    library->unregisterNodeLoader("CCNode");
    EXPECT_EQ(nullptr, library->getNodeLoader("CCNode"));
}

// Embedded documents, written as files into a folder of their own.
class EmbeddedDocumentTest : public NodeLoaderTest {
protected:
    // Encodes the root in a document with default settings. Tests that need other document
    // settings call writeCcbi themselves.
    void write(const std::string& name, const CcbiNode& root)
    {
        CcbiDocument document;
        document.root = root;
        folder.write(name, writeCcbi(document));
    }
    // A placeholder node that names another document. Position (5, 6) and tag 3 let a test see
    // whether the placeholder's values reach the embedded root. Extras go into a list of their
    // own, because they are applied by different rules than the normal properties.
    static CcbiNode embedding(const std::string& file, std::vector<CcbiProperty> extras = {})
    {
        CcbiNode node;
        node.className = "CCBFile";
        node.properties = {position("position", 5, 6, 0),
                           ccbiProperty(kType(CCBPropertyType::Integer), "tag", ccbiSigned(3)),
                           ccbiProperty(kType(CCBPropertyType::CCBFile), "ccbFile", ccbiStrings({file}))};
        node.extraProperties = std::move(extras);
        return node;
    }
    // Makes a new reader on each call, so one test can read several times without state left from
    // the read before. The root path must be set before the read, since embedded names are looked
    // up below it.
    Node* readFromFolder(const CcbiNode& root)
    {
        reader = newReader();
        reader->setCCBRootPath(folder.path().c_str());
        CcbiDocument document;
        document.root = root;
        return read(document);
    }

    TempFolder folder;
};

// The embedded root replaces the placeholder in the parent but takes over the placeholder's own
// values. The embedded file therefore sets a rotation of 15 and hides its root: both must be
// undone by the placeholder, which has no rotation and is visible.
TEST_F(EmbeddedDocumentTest, TheEmbeddedRootTakesThePlaceholdersPlace)
{
    CcbiNode sub;
    sub.className = "CCNode";
    sub.properties = {ccbiProperty(kType(CCBPropertyType::Degrees), "rotation", ccbiFloats({15})),
                      ccbiProperty(kType(CCBPropertyType::Check), "visible", ccbiBytes({0}))};
    // One child, to show that the embedded subtree comes along when its root is moved.
    sub.children = {CcbiNode{}};
    write("sub.ccbi", sub);

    CcbiNode root;
    root.children = {embedding("sub.ccb")};
    Node* top = readFromFolder(root);
    ASSERT_NE(nullptr, top);
    Node* placed = top->getChildren().at(0);
    // An exact type check: a CCBFile node left in place would also pass as a Node in a
    // dynamic_cast.
    EXPECT_EQ(typeid(Node), typeid(*placed));
    EXPECT_EQ(1u, placed->getChildrenCount());
    EXPECT_EQ(Vec2(5, 6), placed->getPosition());
    EXPECT_EQ(3, placed->getTag());
    EXPECT_EQ(0.0f, placed->getRotation()) << "the placeholder's rotation replaces the embedded one";
    EXPECT_TRUE(placed->isVisible());
    // Each document keeps its own manager as its root's user object.
    auto* subManager = dynamic_cast<CCBAnimationManager*>(placed->getUserObject());
    ASSERT_NE(nullptr, subManager);
    EXPECT_NE(reader->getActionManager(), subManager);
    // The embedded manager must point to the node now in the tree, or its animations would run on
    // something that is not shown.
    EXPECT_EQ(placed, subManager->getRootNode());
}

// Names are accepted with the ending .ccb, without an ending, and with a dot inside a folder name.
// No folder "old.set" is written: "old.ccbi" is the file that "old.set/sub" gives when the name is
// cut at its dot and the ending .ccbi is added.
TEST_F(EmbeddedDocumentTest, FileNamesOfEmbeddedDocuments)
{
    CcbiNode sub;
    sub.properties = {ccbiProperty(kType(CCBPropertyType::Integer), "marker", ccbiSigned(1))};
    write("sub.ccbi", sub);
    write("old.ccbi", sub);
    for (const char* name : {"sub.ccb", "sub", "old.set/sub"}) {
        SCOPED_TRACE(name);
        CcbiNode root;
        root.children = {embedding(name)};
        Node* top = readFromFolder(root);
        ASSERT_NE(nullptr, top);
        EXPECT_EQ(typeid(Node), typeid(*top->getChildren().at(0))) << "the document was found and placed";
    }

    // A document that cannot be loaded leaves the empty placeholder.
    CcbiNode root;
    // A missing document does not stop the read, unlike a corrupt one or one that embeds itself:
    // the rest of the tree is built and the placeholder stays where it was.
    root.children = {embedding("missing")};
    Node* top = readFromFolder(root);
    ASSERT_NE(nullptr, top);
    EXPECT_NE(nullptr, dynamic_cast<CCBFile*>(top->getChildren().at(0)));
}

// An embedded document can declare which properties its users may set from outside. Both files get
// the same extras; they differ in whether the document lists "anchorPoint".
TEST_F(EmbeddedDocumentTest, ExtraPropertiesApplyAsTheEmbeddedDocumentDeclared)
{
    CcbiNode sub;
    sub.extraProperties = {ccbiProperty(kType(CCBPropertyType::Point), "anchorPoint", ccbiFloats({0, 0}))};
    write("declares.ccbi", sub);
    write("silent.ccbi", CcbiNode{});

    const std::vector<CcbiProperty> extras = {
        ccbiProperty(kType(CCBPropertyType::Point), "anchorPoint", ccbiFloats({0.5f, 0.25f})),
        ccbiProperty(kType(CCBPropertyType::Size), "contentSize", ccbiFloats({7, 8}, {0}))};
    for (const auto& [file, firstApplies] : {std::pair<const char*, bool>{"declares", true}, {"silent", false}}) {
        SCOPED_TRACE(file);
        CcbiNode root;
        root.children = {embedding(file, extras)};
        Node* top = readFromFolder(root);
        ASSERT_NE(nullptr, top);
        Node* placed = top->getChildren().at(0);
        // Without the declaration the anchor point keeps the default of a plain node, (0, 0),
        // although the placeholder carries a value for it.
        EXPECT_EQ(firstApplies ? Vec2(0.5f, 0.25f) : Vec2::ZERO, placed->getAnchorPoint());
        EXPECT_EQ(Size(7, 8), placed->getContentSize()) << "the second applies in any case";
        EXPECT_NE(nullptr, dynamic_cast<CCBAnimationManager*>(placed->getUserObject()))
            << "the list of declared names is gone after the read";
    }
}

// Two ways in which embedding would not end in reasonable time or stack depth. Both give null for
// the whole read, not a tree with a placeholder at the point where it stopped.
TEST_F(EmbeddedDocumentTest, DocumentsThatEmbedThemselvesStopTheRead)
{
    // The root embeds a, a embeds b, and b embeds a again, so the loop is found on the second
    // visit to a. The node can be reused for b because write() has already encoded it for a.
    CcbiNode loop;
    loop.children = {embedding("b")};
    write("a.ccbi", loop);
    loop.children = {embedding("a")};
    write("b.ccbi", loop);

    CcbiNode root;
    root.children = {embedding("a")};
    EXPECT_EQ(nullptr, readFromFolder(root));
    EXPECT_TRUE(logged(logs.take(), "a.ccbi\" embeds itself"));

    // A chain deeper than the limit, without a loop.
    for (int i = 0; i <= CCBReader::kMaxDocumentDepth + 1; ++i) {
        CcbiNode link;
        link.children = {embedding("chain" + std::to_string(i + 1))};
        write("chain" + std::to_string(i) + ".ccbi", link);
    }
    root.children = {embedding("chain0")};
    EXPECT_EQ(nullptr, readFromFolder(root));
    EXPECT_TRUE(logged(logs.take(), "embedded documents nest deeper than 32"));
}

TEST_F(EmbeddedDocumentTest, ACorruptEmbeddedDocumentStopsTheWholeRead)
{
    CcbiDocument sub;
    sub.root.children = {CcbiNode{}};
    const std::string whole = writeCcbi(sub);
    // Two bytes less leave the document without a proper end. A file that is present but damaged
    // is an error for every document above it.
    folder.write("cut.ccbi", whole.substr(0, whole.size() - 2));
    CcbiNode root;
    root.children = {embedding("cut")};
    EXPECT_EQ(nullptr, readFromFolder(root));
    EXPECT_TRUE(logged(logs.take(), "cut.ccbi\": the file ends inside"));
}

// Under script control and without an owner, things addressed to the owner (target 2) are
// collected by name in the reader. The embedded document has one outlet and one callback of this
// kind, and both must show up in the outer reader's lists.
TEST_F(EmbeddedDocumentTest, ScriptControlledOutletsOfAnOwnerlessEmbeddedDocumentJoinTheParents)
{
    CcbiDocument sub;
    sub.jsControlled = true;
    sub.root.memberTarget = 2;
    sub.root.memberName = "inner";
    sub.root.properties = {ccbiProperty(kType(CCBPropertyType::Block), "block", ccbiBlock("onInner", 2))};
    folder.write("inner.ccbi", writeCcbi(sub));

    CcbiDocument document;
    document.jsControlled = true;
    document.root.children = {embedding("inner")};
    // Built by hand because readFromFolder takes just a root node and could not mark the outer
    // document as script controlled.
    reader = newReader();
    reader->setCCBRootPath(folder.path().c_str());
    Node* top = read(document);
    ASSERT_NE(nullptr, top);
    // Names and nodes are parallel lists: the outlet "inner" at index 0 belongs to the node at
    // index 0, the embedded root that took the placeholder's place.
    EXPECT_EQ(ValueVector{Value("inner")}, reader->getOwnerOutletNames());
    EXPECT_EQ(top->getChildren().at(0), reader->getOwnerOutletNodes().at(0));
    EXPECT_EQ(ValueVector{Value("onInner")}, reader->getOwnerCallbackNames());
    EXPECT_EQ(2u, reader->getNodesWithAnimationManagers().size()) << "both documents' roots";
}

}  // namespace
}  // namespace testing
}  // namespace brim
