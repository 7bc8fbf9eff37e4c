// Whole documents: header, string table, sequences, node records, the
// script-controlled mode, reuse of a reader, and files that are corrupt.
#include <filesystem>

#include "../../platform/TempFolder.h"
#include "2d/Scene.h"
#include "CcbiTestSupport.h"
#include "editors/brimbuilder/CCBAnimationManager.h"
#include "editors/brimbuilder/CCBMemberVariableAssigner.h"
#include "editors/brimbuilder/NodeLoader.h"
#include "editors/brimbuilder/NodeLoaderListener.h"

namespace brim {
namespace testing {
namespace {

using namespace brimtest;

// Byte 4, right after the four magic bytes, carries the version: 0x0C is the code for 5.
// HeadersThatAreRefused patches bytes 0 and 4 by index, so their places matter beyond the read
// itself.
const std::string kPlainNode = hexBytes({0x69, 0x62, 0x63, 0x63, 0x0C, 0x00, 0x02, 0x00, 0x06, 0x43, 0x43, 0x4E,
                                         0x6F, 0x64, 0x65, 0x01, 0x02, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01});

// An owner that takes every member it is offered, and records them.
class RecordingOwner : public Ref, public CCBMemberVariableAssigner {
public:
    // The offer is recorded before it is judged, so a member meant for another target still shows
    // up in the lists and a test can see that it was offered in error.
    bool assignMember(Ref* target, const std::string& name, Node* node) override
    {
        members.push_back(name);
        nodes.push_back(node);
        return target == this;
    }
    std::vector<std::string> members;
    // Runs parallel to members: a node belongs to the name at the same index. The pointers are not
    // retained, so they hold only while the tree lives.
    std::vector<Node*> nodes;
};

// A node that wants its custom properties and is told when it is loaded.
class AssignableNode : public Node, public CCBMemberVariableAssigner, public NodeLoaderListener {
public:
    bool assignMember(Ref*, const std::string& name, Node*) override
    {
        members.push_back(name);
        return true;
    }
    bool assignCustomProperty(Ref*, const std::string& name, const Value& value) override
    {
        custom[name] = value;
        return true;
    }
    // Stores the child count at the moment of the call, which shows whether a node is reported
    // before or after its children are attached.
    void nodeLoaded(Node*, NodeLoader*) override { loadedWithChildren = int(getChildrenCount()); }

    std::vector<std::string> members;
    ValueMap custom;
    // Stays -1 until nodeLoaded is called, so a missing call differs from a call on a node with no
    // children.
    int loadedWithChildren = -1;
};

class AssignableNodeLoader : public NodeLoader {
protected:
    // Hands back an autoreleased node, so whoever wants to keep it must retain it or attach it to
    // a parent.
    Node* createNode(Node*, CCBReader*) override
    {
        auto* node = new AssignableNode();
        node->init();
        node->autorelease();
        return node;
    }
};

class CcbReaderTest : public CcbiReaderTest {
protected:
    CcbReaderTest()
    {
        auto* loader = new AssignableNodeLoader();
        library->registerNodeLoader("TestNode", loader);
        // Gives up the creator's reference; the loader lives on through the one the library holds
        // for the registered name.
        loader->release();
    }
};

TEST_F(CcbReaderTest, TheSmallestDocumentIsOnePlainNode)
{
    // Checks the test writer against the hand-written bytes first, so that documents built with it
    // elsewhere rest on a known encoding.
    EXPECT_EQ(kPlainNode, writeCcbi(CcbiDocument{}));
    Node* root = read(kPlainNode);
    ASSERT_NE(nullptr, root);
    // typeid compares the exact class; a dynamic_cast would also accept a subclass.
    EXPECT_EQ(typeid(Node), typeid(*root));
    EXPECT_EQ(0u, root->getChildrenCount());
    CCBAnimationManager* manager = reader->getActionManager();
    EXPECT_EQ(manager, root->getUserObject());
    EXPECT_EQ(root, manager->getRootNode());
    EXPECT_TRUE(manager->getSequences().empty());
    // -1 stands for no auto-play sequence, so no sequence is running after the read either.
    EXPECT_EQ(-1, manager->getAutoPlaySequenceId());
    EXPECT_EQ(nullptr, manager->getRunningSequenceName());
    EXPECT_FALSE(reader->isJSControlled());
    EXPECT_TRUE(logs.take().empty());
}

TEST_F(CcbReaderTest, HeadersThatAreRefused)
{
    // Version 4 is the code 5 (binary 101 after two zero bits): the byte
    // 0x14. The byte 0x0A is the code 2, version 1.
    for (const auto& [versionByte, message] :
         {std::pair<char, const char*>{0x14, "WARNING! Incompatible ccbi file version (file: 4 reader: 5)\n"},
          {0x0A, "WARNING! Incompatible ccbi file version (file: 1 reader: 5)\n"}}) {
        std::string otherVersion = kPlainNode;
        // Bits are taken from the lowest up, and a code is the value plus one. 0x0A yields 0, 1,
        // 0: one zero bit, then binary 10, which is the code 2 and so version 1.
        otherVersion[4] = versionByte;
        EXPECT_EQ(nullptr, read(otherVersion));
        EXPECT_EQ(std::vector<std::string>{message}, logs.take());
    }

    // Without the magic the version check is not reached, so the result is null with no log line,
    // unlike the two cases above.
    std::string wrongMagic = kPlainNode;
    wrongMagic[0] = 'x';
    EXPECT_EQ(nullptr, read(wrongMagic));
    EXPECT_EQ(nullptr, read(""));
    EXPECT_TRUE(logs.take().empty()) << "not a ccbi file at all: nothing to report";
}

TEST_F(CcbReaderTest, ClassWithoutLoaderStopsTheWholeRead)
{
    CcbiDocument document;
    CcbiNode unknown;
    unknown.className = "CCMystery";
    // The unknown class sits between two nodes that load, so a null result shows that one failing
    // child drops the whole tree and not just itself.
    document.root.children = {CcbiNode{}, unknown, CcbiNode{}};
    EXPECT_EQ(nullptr, read(document));
    const auto lines = logs.take();
    EXPECT_TRUE(logged(lines, "no corresponding node loader for CCMystery"));
    EXPECT_TRUE(logged(lines, "ccbi data"));

    // A reader without a library knows no class at all.
    reader->release();
    reader = new CCBReader();
    EXPECT_EQ(nullptr, read(kPlainNode));
    EXPECT_TRUE(logged(logs.take(), "no corresponding node loader for CCNode"));
}

TEST_F(CcbReaderTest, FileNamesGetTheExtensionUnlessTheyEndWithIt)
{
    TempFolder folder;
    for (const char* file : {"menu.ccbi", "menu.CCBI.ccbi"}) folder.write(file, kPlainNode);
    newReader();
    // "menu" gains the extension and "menu.ccbi" is taken as it is. The comparison is
    // case-sensitive, so "menu.CCBI" becomes "menu.CCBI.ccbi".
    for (const char* name : {"menu", "menu.ccbi", "menu.CCBI"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(nullptr, reader->readNodeGraphFromFile((folder.path() + name).c_str()));
    }
    // With that file gone the same name must fail, which proves that the read above opened
    // "menu.CCBI.ccbi" and did not fall back to "menu.ccbi".
    std::filesystem::remove(folder.path() + "menu.CCBI.ccbi");
    EXPECT_EQ(nullptr, reader->readNodeGraphFromFile((folder.path() + "menu.CCBI").c_str()));
    EXPECT_EQ(nullptr, reader->readNodeGraphFromFile(""));
    EXPECT_EQ(nullptr, reader->readNodeGraphFromFile(nullptr));

    Scene* scene = reader->createSceneWithNodeGraphFromFile((folder.path() + "menu").c_str());
    ASSERT_NE(nullptr, scene);
    EXPECT_EQ(1u, scene->getChildrenCount());
}

TEST_F(CcbReaderTest, SequencesKeyframesAndAutoPlay)
{
    CcbiDocument document;
    // The fields are duration, name, id and chained id, then callbacks as time, name and target,
    // then sound files. The ids 3 and 7 differ from the positions 0 and 1, so a lookup by position
    // would fail.
    CcbiSequence intro{2.5f, "intro", 3, 7, {{0.5f, "onPlay", 1}}, {"boom.wav"}};
    CcbiSequence idle{1.0f, "idle", 7, -1};
    document.sequences = {intro, idle};
    document.autoPlayId = 7;
    // A keyframe holds time, easing type, easing option and value. at1 therefore has type 2 and
    // option 3 at second 1, which the checks on eased read back.
    CcbiKeyframe at0{0.0f, 1, 0.0f, ccbiFloats({10, 20})};
    CcbiKeyframe at1{1.0f, 2, 3.0f, ccbiFloats({30, 40})};
    document.root.animated = {{3, "position", kType(CCBPropertyType::Position), {at0, at1}},
                              {3, "opacity", kType(CCBPropertyType::Byte), {{0.0f, 0, 0.0f, ccbiBytes({128})}}},
                              // The later of two properties with one name wins.
                              {3, "opacity", kType(CCBPropertyType::Byte), {{0.0f, 1, 0.0f, ccbiBytes({64})}}}};
    Node* root = read(document);
    ASSERT_NE(nullptr, root);

    CCBAnimationManager* manager = reader->getActionManager();
    ASSERT_EQ(2u, manager->getSequences().size());
    CCBSequence* first = manager->getSequence(3);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ("intro", first->getName());
    EXPECT_EQ(2.5f, first->getDuration());
    EXPECT_EQ(7, first->getChainedSequenceId());
    ASSERT_NE(nullptr, first->getCallbackChannel());
    // The value of a callback keyframe is a vector of handler name and target number, here
    // "onPlay" and 1.
    const Value& callback = first->getCallbackChannel()->getKeyframes().at(0)->getValue();
    EXPECT_EQ("onPlay", callback.asValueVector().at(0).asString());
    EXPECT_EQ(1, callback.asValueVector().at(1).asInt());
    ASSERT_NE(nullptr, first->getSoundChannel());
    EXPECT_EQ("boom.wav", first->getSoundChannel()->getKeyframes().at(0)->getValue().asValueVector()[0].asString());
    CCBSequence* second = manager->getSequence(7);
    // A sequence without callbacks or sounds has null channels, not empty ones, so code that uses
    // a channel must test for null.
    EXPECT_EQ(nullptr, second->getCallbackChannel());
    EXPECT_EQ(nullptr, second->getSoundChannel());
    EXPECT_TRUE(manager->getKeyframeCallbacks().empty()) << "listed for script-controlled documents only";

    const CCBNodeSequences* keyed = manager->getNodeSequences(root);
    ASSERT_NE(nullptr, keyed);
    // Keyframes are found by sequence id first and by property name second.
    const CCBSequenceProperties& properties = keyed->at(3);
    CCBSequenceProperty* position = properties.at("position");
    ASSERT_NE(nullptr, position);
    ASSERT_EQ(2u, position->getKeyframes().size());
    CCBKeyframe* eased = position->getKeyframes().at(1);
    EXPECT_EQ(1.0f, eased->getTime());
    EXPECT_EQ(2, eased->getEasingType());
    EXPECT_EQ(3.0f, eased->getEasingOpt());
    EXPECT_EQ(40.0f, eased->getValue().asValueVector().at(1).asFloat());
    // 64 comes from the second opacity entry; 128 would mean that the first one was kept.
    EXPECT_EQ(64, properties.at("opacity")->getKeyframes().at(0)->getValue().asByte());

    EXPECT_STREQ("idle", manager->getRunningSequenceName()) << "the auto-play sequence starts after the read";
}

TEST_F(CcbReaderTest, MembersGoToTheirTargetsAndCustomPropertiesToTheNode)
{
    CcbiDocument document;
    document.root.className = "TestNode";
    // Target 1 is the document's root and 2 is the owner. The root is therefore offered its own
    // name "self", and the owner gets "button" alone.
    document.root.memberTarget = 1;
    document.root.memberName = "self";
    CcbiNode child;
    child.className = "TestNode";
    child.memberTarget = 2;
    child.memberName = "button";
    // The node's loader has no property called score or label, so both reach assignCustomProperty
    // with their values already decoded.
    child.properties = {ccbiProperty(kType(CCBPropertyType::Integer), "score", ccbiSigned(12)),
                        ccbiProperty(kType(CCBPropertyType::String), "label", ccbiStrings({"go"}))};
    document.root.children = {child};

    auto& owner = *static_cast<RecordingOwner*>((new RecordingOwner())->autorelease());
    auto* root = dynamic_cast<AssignableNode*>(read(document, &owner));
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(std::vector<std::string>{"self"}, root->members) << "the root assigns itself";
    EXPECT_EQ(std::vector<std::string>{"button"}, owner.members);
    auto* button = static_cast<AssignableNode*>(root->getChildren().at(0));
    EXPECT_EQ(button, owner.nodes.at(0));
    EXPECT_EQ(12, button->custom.at("score").asInt());
    EXPECT_EQ("go", button->custom.at("label").asString());
    EXPECT_EQ(1, root->loadedWithChildren) << "told once its children are read";
    EXPECT_EQ(&owner, reader->getOwner());
}

TEST_F(CcbReaderTest, ScriptControlledDocumentsListWhatTheyName)
{
    CcbiDocument document;
    document.jsControlled = true;
    // Each callback is listed as one string of target and name: onPlay with target 1 turns into
    // "1:onPlay", onHit with target 2 into "2:onHit".
    document.sequences = {CcbiSequence{1.0f, "play", 0, -1, {{0.5f, "onPlay", 1}, {0.7f, "onHit", 2}}}};
    document.root.className = "TestNode";
    document.root.controllerName = "MenuController";
    CcbiNode child;
    child.className = "TestNode";
    child.memberTarget = 2;
    child.memberName = "button";
    // Target 2 puts onTap in the reader's owner lists. The second block has target 0, so its name
    // must not appear in them.
    child.properties = {ccbiProperty(kType(CCBPropertyType::Block), "block", ccbiBlock("onTap", 2)),
                        ccbiProperty(kType(CCBPropertyType::Block), "block", ccbiBlock("ignored", 0)),
                        ccbiProperty(kType(CCBPropertyType::Integer), "score", ccbiSigned(1))};
    // Listed in the document's manager.
    CcbiNode slider;
    slider.memberTarget = 1;
    slider.memberName = "slider";
    // Target 1 puts the names in the manager's document lists, and 32 is the event mask listed
    // next to the callback.
    slider.properties = {ccbiProperty(kType(CCBPropertyType::BlockControl), "ccControl", ccbiBlock("onDrag", 1, 32))};
    document.root.children = {child, slider};

    auto& owner = *static_cast<RecordingOwner*>((new RecordingOwner())->autorelease());
    auto* root = dynamic_cast<AssignableNode*>(read(document, &owner));
    ASSERT_NE(nullptr, root);
    Node* button = root->getChildren().at(0);
    Node* sliderNode = root->getChildren().at(1);
    // In script-controlled mode names are listed instead of assigned: neither the owner nor the
    // nodes are asked to take members or custom properties.
    EXPECT_TRUE(owner.members.empty());
    EXPECT_TRUE(root->members.empty());
    EXPECT_TRUE(static_cast<AssignableNode*>(button)->custom.empty());

    CCBAnimationManager* manager = reader->getActionManager();
    EXPECT_EQ("MenuController", manager->getDocumentControllerName());
    EXPECT_EQ((ValueVector{Value("1:onPlay"), Value("2:onHit")}), manager->getKeyframeCallbacks());
    EXPECT_EQ(ValueVector{Value("slider")}, manager->getDocumentOutletNames());
    EXPECT_EQ(sliderNode, manager->getDocumentOutletNodes().at(0));
    EXPECT_EQ(ValueVector{Value("button")}, reader->getOwnerOutletNames());
    EXPECT_EQ(button, reader->getOwnerOutletNodes().at(0));
    EXPECT_EQ(ValueVector{Value("onTap")}, reader->getOwnerCallbackNames());
    // The plain block is listed with the event 1, while the control block further down keeps its
    // own 32.
    EXPECT_EQ(ValueVector{Value(1)}, reader->getOwnerCallbackControlEvents());
    EXPECT_EQ(ValueVector{Value("onDrag")}, manager->getDocumentCallbackNames());
    EXPECT_EQ(ValueVector{Value(32)}, manager->getDocumentCallbackControlEvents());
    EXPECT_EQ(sliderNode, manager->getDocumentCallbackNodes().at(0));
    // The two lists match by index, a node in one and its manager in the other. This document has
    // a single manager, so its root is the lone entry.
    ASSERT_EQ(1u, reader->getNodesWithAnimationManagers().size());
    EXPECT_EQ(root, reader->getNodesWithAnimationManagers().at(0));
    EXPECT_EQ(manager, reader->getAnimationManagersForNodes().at(0));
}

// The root holds its manager as its user object; a manager that retained
// the nodes it lists would keep a root it lists alive for ever.
TEST_F(CcbReaderTest, ARootThatItsManagerListsIsFreedWithItsTree)
{
    CcbiDocument document;
    document.jsControlled = true;
    document.root.memberTarget = 1;
    document.root.memberName = "root";
    document.root.properties = {ccbiProperty(kType(CCBPropertyType::Block), "block", ccbiBlock("onTap", 1))};
    CcbiNode listed;
    listed.memberTarget = 1;
    listed.memberName = "child";
    document.root.children = {listed};

    Node* root = nullptr;
    {
        // The inner pool drains at the end of the block and drops its references, so the count
        // checked at the end shows just the lasting owners.
        AutoreleasePool reading;
        root = read(document);
        ASSERT_NE(nullptr, root);
        CCBAnimationManager* manager = reader->getActionManager();
        EXPECT_EQ(manager, root->getUserObject());
        EXPECT_EQ((ValueVector{Value("root"), Value("child")}), manager->getDocumentOutletNames());
        ASSERT_EQ(2u, manager->getDocumentOutletNodes().size());
        EXPECT_EQ(root, manager->getDocumentOutletNodes().at(0));
        EXPECT_EQ(root, manager->getDocumentCallbackNodes().at(0));
        // Keeps the root beyond the drained pool; the manager lives on as the root's user object.
        root->retain();
        newReader();  // the reader's own lists let go of the tree as well
    }
    // A listed node that is freed leaves the lists with its name.
    auto* manager = static_cast<CCBAnimationManager*>(root->getUserObject());
    // The parent held the child's last reference, so this frees it. A manager that retained its
    // entries would still list "child".
    root->removeAllChildren();
    EXPECT_EQ(ValueVector{Value("root")}, manager->getDocumentOutletNames());
    EXPECT_EQ(1u, manager->getDocumentOutletNodes().size());

    EXPECT_EQ(1u, root->getReferenceCount()) << "only the test holds the root";
    root->release();
}

TEST_F(CcbReaderTest, AReusedReaderReadsAsAFreshOne)
{
    CcbiDocument first;
    first.jsControlled = true;
    first.root.memberTarget = 2;
    first.root.memberName = "first";
    first.root.properties = {ccbiProperty(kType(CCBPropertyType::Integer), "tag", ccbiSigned(1))};
    ASSERT_NE(nullptr, read(first));
    CCBAnimationManager* firstManager = reader->getActionManager();

    // Another table: the same indices name other strings.
    CcbiDocument second;
    second.jsControlled = true;
    // The class differs from the first document's, so a string table left over from the first read
    // would pick the wrong loader, and the typeid check would show it.
    second.root.className = "TestNode";
    second.root.properties = {ccbiProperty(kType(CCBPropertyType::Integer), "tag", ccbiSigned(2))};
    Node* root = read(second);
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(typeid(AssignableNode), typeid(*root));
    EXPECT_EQ(2, root->getTag());
    EXPECT_NE(firstManager, reader->getActionManager());
    EXPECT_EQ(root, reader->getActionManager()->getRootNode());
    // The second root has no member name, so an entry here could only be carried over from the
    // earlier read.
    EXPECT_TRUE(reader->getOwnerOutletNames().empty());
    EXPECT_EQ(1u, reader->getNodesWithAnimationManagers().size());

    // A manager handed over between reads is the one the next read fills.
    auto* chosen = new CCBAnimationManager();
    reader->setActionManager(chosen);
    // The reader holds its own reference after setActionManager, so the creator can drop this one
    // before the read.
    chosen->release();
    Node* third = read(kPlainNode);
    EXPECT_EQ(chosen, reader->getActionManager());
    EXPECT_EQ(third, chosen->getRootNode());
}

TEST_F(CcbReaderTest, EveryTruncationOfADocumentGivesNull)
{
    CcbiDocument document;
    document.sequences = {CcbiSequence{1.0f, "s", 0, -1, {{0.5f, "cb", 1}}, {"a.wav"}}};
    // Sequences, keyframes, properties and children are all present, so that the cuts below fall
    // inside each of these kinds of record.
    document.root.animated = {{0, "rotation", kType(CCBPropertyType::Degrees), {{0.0f, 3, 2.0f, ccbiFloats({90})}}}};
    document.root.properties = {ccbiProperty(kType(CCBPropertyType::Position), "position", ccbiFloats({1, 2}, {0})),
                                ccbiProperty(kType(CCBPropertyType::Degrees), "rotation", ccbiFloats({45}))};
    document.root.children = {CcbiNode{}, CcbiNode{}};
    const std::string whole = writeCcbi(document);
    ASSERT_NE(nullptr, read(whole));
    // Starts at 4 because a shorter piece lacks part of the magic and is refused without a log
    // line. The last round drops a single byte, so the reader must need the document to its very
    // end.
    for (std::size_t length = 4; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        // Drops the lines of the round before, so a match below comes from this length.
        logs.take();
        EXPECT_EQ(nullptr, read(whole.substr(0, length)));
        EXPECT_TRUE(logged(logs.take(), "cannot read \"ccbi data\""));
        EXPECT_EQ(nullptr, reader->getActionManager()->getRootNode()) << "no pointer into the dropped tree";
        EXPECT_TRUE(reader->getAnimationManagersForNodes().empty());
    }
}

TEST_F(CcbReaderTest, UnknownPropertyTypeStopsTheRead)
{
    CcbiNode root;
    // The length of a value depends on its type, so a value of unknown type cannot be stepped over
    // and the read has to end.
    root.properties = {ccbiProperty(28, "mystery", nullptr)};
    EXPECT_EQ(nullptr, readRoot(root));
    EXPECT_TRUE(logged(logs.take(), "Unexpected property type: '28'!"));
}

TEST_F(CcbReaderTest, NodesNestOnlySoDeep)
{
    // Builds from the innermost node outwards. The depth counts the root: nested(1) wraps nothing,
    // and nested(3) wraps twice for three levels.
    auto nested = [](int depth) {
        CcbiNode node;
        for (int i = 1; i < depth; ++i) {
            CcbiNode parent;
            parent.children = {std::move(node)};
            node = std::move(parent);
        }
        return node;
    };
    // The limit itself is still accepted and one level more is refused; testing both sides catches
    // a depth count that is off by one.
    Node* deepest = readRoot(nested(CCBReader::kMaxNodeDepth));
    ASSERT_NE(nullptr, deepest);
    EXPECT_EQ(nullptr, readRoot(nested(CCBReader::kMaxNodeDepth + 1)));
    EXPECT_TRUE(logged(logs.take(), "nest deeper than 2048"));
}

}  // namespace
}  // namespace testing
}  // namespace brim
