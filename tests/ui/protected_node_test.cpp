/*
 * Checks the second child list of ProtectedNode, whose children share the owner's life cycle,
 * colour and physics world but do not appear in ordinary child queries. The fixture puts an owner
 * into a running scene, so adding or removing a protected child calls its life-cycle hooks at
 * once. JournalNode writes those hooks into a journal, and tests clear it before the step they
 * measure. Other tests compare reference counts, log lines and parents to show what an add or a
 * removal leaves behind.
 */
#include "ui/ProtectedNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../2d/FakePhysics.h"
#include "../events/running_scene.h"
#include "../support/LogCapture.h"
#include "2d/actions/PositionActions.h"

namespace brim {
namespace {

// A node that notes its life-cycle calls in a shared journal.
class JournalNode : public Node {
public:
    // The journal must not be null and must outlive the node, since the hooks write through it
    // unchecked. The pool takes over the initial reference, so a caller that needs the node after
    // its removal has to retain it.
    static JournalNode* create(std::vector<std::string>* journal) {
        auto* node = new JournalNode();
        node->_journal = journal;
        node->init();
        node->autorelease();
        return node;
    }
    // Here and in the other hooks the base class runs first, so an entry means that the step has
    // finished for this node, including whatever the base passes on to children.
    void onEnter() override {
        Node::onEnter();
        _journal->push_back("onEnter");
    }
    void onEnterTransitionDidFinish() override {
        Node::onEnterTransitionDidFinish();
        _journal->push_back("onEnterTransitionDidFinish");
    }
    void onExitTransitionDidStart() override {
        Node::onExitTransitionDidStart();
        _journal->push_back("onExitTransitionDidStart");
    }
    void onExit() override {
        Node::onExit();
        _journal->push_back("onExit");
    }
    void cleanup() override {
        Node::cleanup();
        _journal->push_back("cleanup");
    }

private:
    // Borrowed from the test, not owned.
    std::vector<std::string>* _journal = nullptr;
};

using Strings = std::vector<std::string>;

class ProtectedNodeTest : public testing::RunningSceneTest {
protected:
    // The base SetUp has to come first because it provides the scene that the owner joins.
    void SetUp() override {
        RunningSceneTest::SetUp();
        owner = ProtectedNode::create();
        scene->addChild(owner);
    }

    ProtectedNode* owner = nullptr;
};

TEST_F(ProtectedNodeTest, ProtectedChildrenAreHiddenFromEveryOrdinaryQuery) {
    Node* renderer = Node::create();
    renderer->setName("renderer");
    owner->addProtectedChild(renderer, 2, 7);

    EXPECT_TRUE(owner->getChildren().empty());
    EXPECT_EQ(0u, owner->getChildrenCount());
    EXPECT_EQ(nullptr, owner->getChildByTag(7));
    EXPECT_EQ(nullptr, owner->getChildByName("renderer"));
    int enumerated = 0;
    // The comma expression counts a match and then yields false, which lets the search continue,
    // so a hit would show up as a non-zero count. The leading // makes the search recursive.
    owner->enumerateChildren("//renderer", [&](Node*) { return ++enumerated, false; });
    EXPECT_EQ(0, enumerated);

    // The child is reachable through the protected query only, yet its parent link is an ordinary
    // one.
    EXPECT_EQ(renderer, owner->getProtectedChildByTag(7));
    EXPECT_EQ(owner, renderer->getParent());
    EXPECT_EQ(2, renderer->getLocalZOrder());
}

TEST_F(ProtectedNodeTest, ShortAddFormsKeepTheChildsOwnTagAndZOrder) {
    Node* keepsBoth = Node::create();
    keepsBoth->setTag(4);
    keepsBoth->setLocalZOrder(-3);
    // With no z-order or tag passed, the child's own values must survive and not be overwritten by
    // defaults.
    owner->addProtectedChild(keepsBoth);
    EXPECT_EQ(4, keepsBoth->getTag());
    EXPECT_EQ(-3, keepsBoth->getLocalZOrder());

    Node* keepsTag = Node::create();
    keepsTag->setTag(5);
    owner->addProtectedChild(keepsTag, 9);
    EXPECT_EQ(5, keepsTag->getTag());
    EXPECT_EQ(9, keepsTag->getLocalZOrder());
}

TEST_F(ProtectedNodeTest, SortingIsByZOrderThenByArrival) {
    Node* late = Node::create();
    Node* early = Node::create();
    Node* low = Node::create();
    // Added in the opposite order to their creation, so the result shows that joining order breaks
    // ties. Low joins last and still sorts first.
    owner->addProtectedChild(early, 1);
    owner->addProtectedChild(late, 1);
    owner->addProtectedChild(low, -1);
    owner->sortAllProtectedChildren();
    EXPECT_EQ((std::vector<Node*>{low, early, late}),
              std::vector<Node*>(owner->getProtectedChildren().begin(), owner->getProtectedChildren().end()));

    // A reorder to an equal z-order puts the child after its equals.
    owner->reorderProtectedChild(early, 1);
    owner->sortAllProtectedChildren();
    EXPECT_EQ((std::vector<Node*>{low, late, early}),
              std::vector<Node*>(owner->getProtectedChildren().begin(), owner->getProtectedChildren().end()));
}

TEST_F(ProtectedNodeTest, ChildrenThatCannotJoinAreRefusedWithALogLine) {
    testing::LogCapture log;
    Node* adopted = Node::create();
    scene->addChild(adopted);
    struct Case {
        const char* name;
        Node* child;
    };
    // Levels below protected children count like any others: with the owner
    // one level below the scene, this one would end one level too deep.
    ProtectedNode* deep = ProtectedNode::create();
    // Tracks the deepest node while the chain grows downwards.
    ProtectedNode* bottom = deep;
    // Deep itself is level 1 and the loop adds kMaxTreeDepth - 1 more, so the chain has exactly
    // kMaxTreeDepth levels. With a limit of 4, that would be three additions.
    for (int level = 1; level < Node::kMaxTreeDepth; ++level) {
        ProtectedNode* next = ProtectedNode::create();
        bottom->addProtectedChild(next);
        bottom = next;
    }
    // Building the chain must log nothing, or the counts of one line per refusal below would be
    // off. Each take also empties the capture.
    ASSERT_TRUE(log.take().empty());
    // Adding the owner to itself or the scene to its descendant would close a loop in the tree,
    // and a node that already has a parent cannot get a second one.
    const Case cases[] = {{"null", nullptr},   {"has a parent", adopted},
                          {"itself", owner},   {"ancestor", scene},
                          {"too deep", deep}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        owner->addProtectedChild(c.child, 0, 1);
        EXPECT_TRUE(owner->getProtectedChildren().empty());
        EXPECT_EQ(1u, log.take().size());
    }
    // A refused add leaves the child's existing parent link intact.
    EXPECT_EQ(scene, adopted->getParent());
    owner->addChild(deep);
    EXPECT_EQ(nullptr, deep->getParent()) << "the ordinary list counts the protected levels too";
    EXPECT_EQ(1u, log.take().size());
}

TEST_F(ProtectedNodeTest, RemovingANodeThatIsNotAProtectedChildChangesNothing) {
    Node* ordinary = Node::create();
    owner->addChild(ordinary);
    // Taken after the ordinary add, so a release by either removal call would show as a lower
    // count.
    const unsigned int references = ordinary->getReferenceCount();
    owner->removeProtectedChild(ordinary, true);
    // No protected child carries this tag, so the lookup finds nothing to remove.
    owner->removeProtectedChildByTag(12345, true);
    EXPECT_EQ(owner, ordinary->getParent());
    EXPECT_EQ(references, ordinary->getReferenceCount());
}

TEST_F(ProtectedNodeTest, JoiningAndLeavingARunningNodeNotifiesTheChildInOrder) {
    struct Case {
        const char* name;
        bool cleanup;
        Strings onRemoval;
        // The action count separates the two removals: without cleanup the action stays registered
        // (1), with cleanup it is dropped (0).
        ssize_t actionsAfter;
    };
    const Case cases[] = {
        {"keepsActions", false, {"onExitTransitionDidStart", "onExit"}, 1},
        {"cleansUp", true, {"onExitTransitionDidStart", "onExit", "cleanup"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        JournalNode* child = JournalNode::create(&journal);
        owner->addProtectedChild(child, 0, 3);
        EXPECT_EQ((Strings{"onEnter", "onEnterTransitionDidFinish"}), journal);
        EXPECT_TRUE(child->isRunning());

        // Lasts ten seconds and nothing advances time here, so the action cannot end by itself
        // before it is counted.
        child->runAction(MoveBy::create(10.0f, Vec2(10, 0)));
        // Keeps the child valid for the checks after the owner lets go of it; the release at the
        // end of the round balances this.
        child->retain();
        journal.clear();
        owner->removeProtectedChildByTag(3, c.cleanup);
        EXPECT_EQ(c.onRemoval, journal);
        EXPECT_EQ(nullptr, child->getParent());
        EXPECT_FALSE(child->isRunning());
        EXPECT_EQ(c.actionsAfter, child->getNumberOfRunningActions());
        EXPECT_TRUE(owner->getProtectedChildren().empty());
        child->stopAllActions();  // the action manager would keep the child alive
        child->release();
    }
}

TEST_F(ProtectedNodeTest, TheOwnersLifeCycleReachesItsProtectedChildren) {
    // Not in any scene yet, so adding a child calls no hooks. They arrive when the scene takes the
    // parent in.
    ProtectedNode* detached = ProtectedNode::create();
    JournalNode* child = JournalNode::create(&journal);
    detached->addProtectedChild(child);
    EXPECT_TRUE(journal.empty());

    scene->addChild(detached);
    EXPECT_EQ((Strings{"onEnter", "onEnterTransitionDidFinish"}), journal);

    journal.clear();
    scene->removeChild(detached, true);
    EXPECT_EQ((Strings{"onExitTransitionDidStart", "onExit", "cleanup"}), journal);
}

TEST_F(ProtectedNodeTest, RemoveAllDetachesEveryChildAndReleasesIt) {
    Node* first = Node::create();
    JournalNode* second = JournalNode::create(&journal);
    owner->addProtectedChild(first);
    owner->addProtectedChild(second);
    first->retain();
    // Counted after both the add and the retain, so the drop of exactly one below is the owner's
    // own reference.
    const unsigned int references = first->getReferenceCount();
    journal.clear();

    // With cleanup off, the journal must end at onExit.
    owner->removeAllProtectedChildrenWithCleanup(false);
    EXPECT_TRUE(owner->getProtectedChildren().empty());
    EXPECT_EQ(nullptr, first->getParent());
    EXPECT_EQ(references - 1, first->getReferenceCount());
    EXPECT_EQ((Strings{"onExitTransitionDidStart", "onExit"}), journal);
    first->release();
}

TEST_F(ProtectedNodeTest, ColourAndOpacityCascadeIntoProtectedChildren) {
    Node* renderer = Node::create();
    Node* ordinary = Node::create();
    owner->addProtectedChild(renderer);
    owner->addChild(ordinary);
    // Both cascades are switched on before the values are set. The child is white and opaque
    // itself, so it displays the owner's values unchanged: 255 * 128 / 255 = 128.
    owner->setCascadeColorEnabled(true);
    owner->setCascadeOpacityEnabled(true);

    owner->setColor(Color3B(128, 64, 255));
    owner->setOpacity(128);
    EXPECT_EQ(Color3B(128, 64, 255), renderer->getDisplayedColor());
    EXPECT_EQ(128, renderer->getDisplayedOpacity());

    owner->setCascadeColorEnabled(false);
    owner->setCascadeOpacityEnabled(false);
    // Turning the colour cascade off returns children in both lists to their own white.
    for (Node* child : {renderer, ordinary}) {
        EXPECT_EQ(Color3B::WHITE, child->getDisplayedColor());
    }
    EXPECT_EQ(255, ordinary->getDisplayedOpacity());
    EXPECT_EQ(128, renderer->getDisplayedOpacity()) << "turning the opacity cascade off resets only ordinary children";
}

TEST_F(ProtectedNodeTest, AProtectedChildsBodyJoinsThePhysicsWorldAbove) {
    // Has to exist before the scene is created, because the static_cast below is valid only if the
    // scene's world is a FakeWorld.
    test::ScopedFakeWorlds worlds;
    Scene* physicsScene = Scene::createWithPhysics();
    ASSERT_NE(nullptr, physicsScene);
    auto* world = static_cast<test::FakeWorld*>(physicsScene->getPhysicsWorld());
    ProtectedNode* holder = ProtectedNode::create();
    physicsScene->addChild(holder);

    Node* child = Node::create();
    test::FakeBody* body = test::FakeBody::create();
    // The body is attached while the child has no scene above it, so it can get its world only
    // through addProtectedChild. The physics scene is not run, which means that joining the tree
    // is enough.
    child->setPhysicsBody(body);
    holder->addProtectedChild(child);
    EXPECT_EQ(world, body->getWorld());

    holder->removeProtectedChild(child, true);
    EXPECT_EQ(nullptr, body->getWorld());
}

TEST_F(ProtectedNodeTest, DestroyedOwnerLeavesSurvivingChildrenParentless) {
    ProtectedNode* doomed = ProtectedNode::create();
    // Balanced by the release below, after which the pool's reference is the last one.
    doomed->retain();
    Node* survivor = Node::create();
    survivor->retain();
    doomed->addProtectedChild(survivor);
    doomed->release();
    // Drops the pool's references to both nodes. That destroys the owner, which gives up its hold
    // on the survivor, so only the test's own retain remains and the count is 1.
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(nullptr, survivor->getParent());
    EXPECT_EQ(1u, survivor->getReferenceCount());
    survivor->release();
}

}  // namespace
}  // namespace brim
