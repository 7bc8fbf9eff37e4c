/*
 * Pins down how a node holds, updates and lets go of its components. Probe components write
 * "name:event" strings into a journal that the fixture shares with them, so a test drives the node
 * and then compares the journal with the expected events. Reference counts are read around an
 * operation and compared as differences, so the pool's own reference does not matter. Inner pools
 * serve where a node has to die, or lose its creation reference, in the middle of a test.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "2d/Component.h"
#include "2d/ComponentContainer.h"
#include "2d/Node.h"
#include "RecordingScriptEngine.h"
#include "director/Director.h"
#include "director/Scheduler.h"
#include "foundation/AutoreleasePool.h"
#include "../support/LogCapture.h"

namespace brim {
namespace {

// The overrides do not call the base versions, so a probe reports to its journal alone. The
// journal is not owned and has to be set before the first enter, exit or update, which create()
// sees to.
class ProbeComponent : public Component {
public:
    static ProbeComponent* create(const std::string& name, std::vector<std::string>* journal) {
        auto* component = new ProbeComponent();
        component->setName(name);
        component->_journal = journal;
        component->autorelease();
        return component;
    }
    void onEnter() override { _journal->push_back(getName() + ":enter"); }
    void onExit() override { _journal->push_back(getName() + ":exit"); }
    void update(float) override {
        _journal->push_back(getName() + ":update");
        // Runs after the entry is written, so an update is recorded even when the hook removes
        // components.
        if (onUpdate) onUpdate();
    }

    std::function<void()> onUpdate;

private:
    std::vector<std::string>* _journal = nullptr;
};

class ComponentTest : public ::testing::Test {
protected:
    std::vector<std::string> journal;  // outlives the pool: dying nodes still report
    AutoreleasePool pool;
    // Declared after the pool, which must exist when the node is created and autoreleased.
    Node* node = Node::create();
};

TEST_F(ComponentTest, NamesAreUniquePerNode) {
    ProbeComponent* first = ProbeComponent::create("c", &journal);
    ProbeComponent* second = ProbeComponent::create("c", &journal);
    // Counted before the refused add: a component that is turned away must end with no owner and
    // no extra reference.
    const unsigned int before = second->getReferenceCount();
    EXPECT_TRUE(node->addComponent(first));
    EXPECT_FALSE(node->addComponent(second));
    EXPECT_EQ(node, first->getOwner());
    EXPECT_EQ(nullptr, second->getOwner());
    EXPECT_EQ(before, second->getReferenceCount());
    EXPECT_EQ(first, node->getComponent("c"));
    EXPECT_EQ(std::vector<std::string>{"c:enter"}, journal);
}

TEST_F(ComponentTest, MissingNamesAndEmptyNodesAnswerFalseOrNull) {
    EXPECT_EQ(nullptr, node->getComponent("x"));
    EXPECT_FALSE(node->removeComponent("x"));
    {
        testing::LogCapture logs;
        EXPECT_FALSE(node->addComponent(nullptr));
        EXPECT_EQ(1u, logs.take().size());
    }
    node->removeAllComponents();
    node->addComponent(ProbeComponent::create("c", &journal));
    // The same miss as before, now with a component present whose name has to be rejected.
    EXPECT_FALSE(node->removeComponent("x"));
}

TEST_F(ComponentTest, RemoveExitsAndDisowns) {
    ProbeComponent* component = ProbeComponent::create("c", &journal);
    node->addComponent(component);
    // Taken after the add, so the expected drop of one is the node's own reference.
    const unsigned int held = component->getReferenceCount();
    EXPECT_TRUE(node->removeComponent("c"));
    EXPECT_EQ((std::vector<std::string>{"c:enter", "c:exit"}), journal);
    EXPECT_EQ(nullptr, component->getOwner());
    EXPECT_EQ(held - 1, component->getReferenceCount());
}

TEST_F(ComponentTest, RemoveAllExitsEachReleasesOnceAndUnschedulesTheOwner) {
    ProbeComponent* a = ProbeComponent::create("a", &journal);
    ProbeComponent* b = ProbeComponent::create("b", &journal);
    node->addComponent(a);
    node->addComponent(b);
    const unsigned int heldA = a->getReferenceCount();
    // Scheduled and entered, the owner would receive scheduler updates; the end of the test shows
    // that they have stopped.
    node->scheduleUpdate();
    node->onEnter();
    journal.clear();

    node->removeAllComponents();
    // Sorted because the order in which components exit is not part of the rule.
    std::sort(journal.begin(), journal.end());
    EXPECT_EQ((std::vector<std::string>{"a:exit", "b:exit"}), journal);
    EXPECT_EQ(nullptr, a->getOwner());
    EXPECT_EQ(nullptr, b->getOwner());
    EXPECT_EQ(heldA - 1, a->getReferenceCount());

    // The owner's update is gone with them.
    journal.clear();
    // Were the owner still scheduled, this newcomer would add "late:update" to the journal.
    node->addComponent(ProbeComponent::create("late", &journal));
    Director::getInstance()->getScheduler()->update(0.1f);
    EXPECT_EQ(std::vector<std::string>{"late:enter"}, journal);
    node->cleanup();
}

TEST_F(ComponentTest, ComponentsUpdateWithTheirNodeEvenWhenDisabled) {
    ProbeComponent* component = ProbeComponent::create("c", &journal);
    component->setEnabled(false);
    node->addComponent(component);
    journal.clear();
    node->update(0.1f);
    EXPECT_EQ(std::vector<std::string>{"c:update"}, journal);
}

TEST_F(ComponentTest, UpdateKeepsTheOwnerAliveAndToleratesRemoval) {
    Node* parent = Node::create();
    ProbeComponent* first = ProbeComponent::create("first", &journal);
    ProbeComponent* second = ProbeComponent::create("second", &journal);
    bool ownerAliveDuringUpdate = false;
    {
        AutoreleasePool inner;
        Node* owner = Node::create();
        parent->addChild(owner);
        owner->addComponent(first);
        owner->addComponent(second);
        // Whichever runs first detaches the owner and removes the other component.
        auto detach = [&, owner](const std::string& other) {
            // owner and other are copied, since the hook runs after detach() has returned and its
            // string argument is gone. The parent check turns a second call into a no-op.
            return [&, owner, other] {
                if (!owner->getParent()) return;
                owner->removeComponent(other);
                owner->removeFromParent();
                ownerAliveDuringUpdate = owner->getReferenceCount() > 0;
            };
        };
        first->onUpdate = detach("second");
        second->onUpdate = detach("first");
        // Drops the owner's creation reference and leaves the parent as its holder, so
        // removeFromParent() gives up that hold while the owner's update is still running.
        inner.clear();
        journal.clear();
        owner->update(0.1f);
    }
    EXPECT_TRUE(ownerAliveDuringUpdate);
    // The removed component was not updated after it left.
    const auto updates = std::count_if(journal.begin(), journal.end(), [](const std::string& e) {
        return e.find(":update") != std::string::npos;
    });
    EXPECT_EQ(1, updates);
    EXPECT_EQ(0u, parent->getChildrenCount());
}

TEST_F(ComponentTest, BaseComponentTellsOnlyTheComponentEventEngine) {
    std::vector<std::string> events;
    {
        test::ScopedScriptEngine lua(kScriptTypeLua, &events);
        Component* component = Component::create();
        component->setName("lua");
        node->addComponent(component);
        node->update(0.1f);
        node->removeComponent("lua");
        EXPECT_TRUE(events.empty());
    }
    {
        test::ScopedScriptEngine js(kScriptTypeJavascript, &events);
        Component* component = Component::create();
        component->setName("js");
        node->addComponent(component);
        node->update(0.1f);
        node->removeComponent("js");
        // Adding, updating and removing add up to three identical entries.
        EXPECT_EQ(std::vector<std::string>(3, "event:10"), events);
    }
}

TEST_F(ComponentTest, ComponentOutlivingItsNodeForgetsIt) {
    ProbeComponent* component = ProbeComponent::create("c", &journal);
    {
        AutoreleasePool inner;
        // Only the inner pool holds the node, so it dies at the closing brace, while the outer
        // pool keeps the component.
        Node::create()->addComponent(component);
    }
    EXPECT_EQ(nullptr, component->getOwner());
}

}  // namespace
}  // namespace brim
