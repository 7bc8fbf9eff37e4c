// The notification centre: who a post reaches, registrations that repeat,
// removal during a post, and the script observers' handlers.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "deprecated/NotificationCenter.h"
#include "foundation/AutoreleasePool.h"

namespace brim {
namespace {

// Registers Listener targets with the notification centre, posts by name and compares who was
// called, in which order and with which sender. Each callback adds a line to this shared journal,
// and journal() empties it while returning it, so a comparison covers just the posts since the
// last one. The listeners are members of the fixture, and TearDown destroys the centre while they
// still exist. The next fixture asks for the instance anew, so registrations do not carry over
// between tests.
std::vector<std::string> g_journal;

/** An observer target that notes each call as "<label>:<sender label>". */
class Listener : public Ref {
public:
    explicit Listener(std::string label) : label(std::move(label)) {}

    void heard(Ref* sender) {
        // A null sender, or one that is not a Listener, gives null here and is written as "-".
        const auto* from = dynamic_cast<Listener*>(sender);
        g_journal.push_back(label + ":" + (from ? from->label : "-"));
        // Runs after the note is taken, so a listener that removes itself in this hook still
        // appears in the journal.
        if (onHeard) onHeard();
    }

    std::string label;
    std::function<void()> onHeard;
};

// The cast turns a Listener member into the general selector type, so it may only be registered
// with targets that are Listeners.
const auto kHeard = static_cast<SEL_CallFuncO>(&Listener::heard);

class NotificationCenterTest : public ::testing::Test {
protected:
    void SetUp() override { g_journal.clear(); }
    void TearDown() override {
        __NotificationCenter::destroyInstance();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }

    static std::vector<std::string> journal() {
        std::vector<std::string> taken;
        taken.swap(g_journal);
        return taken;
    }

    __NotificationCenter* center = __NotificationCenter::getInstance();
    Listener a{"a"}, b{"b"}, c{"c"};
    Listener senderS{"s"}, senderT{"t"};
};

TEST_F(NotificationCenterTest, OneObserverPerTargetNameAndSender) {
    center->addObserver(&a, kHeard, "ping", nullptr);
    // Target, name and sender all match the first registration, so this one adds nothing and the
    // post is heard once.
    center->addObserver(&a, kHeard, "ping", nullptr);
    center->postNotification("ping");
    EXPECT_EQ(journal(), std::vector<std::string>{"a:-"});

    center->addObserver(&b, kHeard, "pong", &senderS);
    center->addObserver(&b, kHeard, "pong", &senderT);
    center->postNotification("pong");
    EXPECT_EQ(journal(), (std::vector<std::string>{"b:s", "b:t"})) << "two senders, two observers, each its own sender";
    EXPECT_EQ(center->getInstance(), __NotificationCenter::sharedNotificationCenter());
}

// A post without a sender passes on the one each observer registered with, or null for c. A post
// from senderS skips b, which waits for senderT, and c receives the posted sender.
TEST_F(NotificationCenterTest, APostWithASenderReachesItsObserversAndThoseOfAnySender) {
    center->addObserver(&a, kHeard, "n", &senderS);
    center->addObserver(&b, kHeard, "n", &senderT);
    center->addObserver(&c, kHeard, "n", nullptr);
    center->addObserver(&c, kHeard, "other", nullptr);

    center->postNotification("n");
    EXPECT_EQ(journal(), (std::vector<std::string>{"a:s", "b:t", "c:-"})) << "no sender: every observer of the name";
    center->postNotification("n", &senderS);
    EXPECT_EQ(journal(), (std::vector<std::string>{"a:s", "c:s"}));
    center->postNotification("nobody");
    EXPECT_TRUE(journal().empty());
}

TEST_F(NotificationCenterTest, ObserversRemovedDuringAPost) {
    center->addObserver(&a, kHeard, "n", nullptr);
    center->addObserver(&b, kHeard, "n", nullptr);
    center->addObserver(&c, kHeard, "n", nullptr);
    // The observer list changes while the post is going through it; b and c must still get their
    // turn.
    a.onHeard = [this] { center->removeObserver(&a, "n"); };
    center->postNotification("n");
    EXPECT_EQ(journal(), (std::vector<std::string>{"a:-", "b:-", "c:-"})) << "removing itself stops no one else";

    // An observer removed by an earlier callback in the same post (its target
    // may be gone) is not called; one added waits for the next post.
    b.onHeard = [this] {
        // It is c's turn after b, so c must be dropped from the running post, while a, registered
        // again here, must not join it.
        center->removeAllObservers(&c);
        center->addObserver(&a, kHeard, "n", nullptr);
    };
    center->postNotification("n");
    EXPECT_EQ(journal(), std::vector<std::string>{"b:-"});
    // Without this the next post would register a and remove c once more. Now a comes after b,
    // since it was added last.
    b.onHeard = nullptr;
    center->postNotification("n");
    EXPECT_EQ(journal(), (std::vector<std::string>{"b:-", "a:-"}));
}

TEST_F(NotificationCenterTest, RemovalCountsAndScriptObservers) {
    center->addObserver(&a, kHeard, "one", nullptr);
    center->addObserver(&a, kHeard, "two", nullptr);
    center->addObserver(&a, kHeard, "two", &senderS);
    center->addObserver(&b, kHeard, "one", nullptr);
    // Counts registrations, not names: one under "one" and two under "two" with different senders.
    EXPECT_EQ(center->removeAllObservers(&a), 3);
    EXPECT_EQ(center->removeAllObservers(&a), 0);
    center->postNotification("one");
    EXPECT_EQ(journal(), std::vector<std::string>{"b:-"});

    // Handler 0 is also the answer when nothing matches, so a result of 0 does not tell whether an
    // observer exists.
    center->registerScriptObserver(&a, 0, "script");
    center->registerScriptObserver(&b, 17, "script");
    center->registerScriptObserver(&b, 18, "script");
    center->registerScriptObserver(&c, 19, "solo");
    EXPECT_EQ(center->getObserverHandlerByName("script"), 0) << "the first match, even with handler 0";
    EXPECT_EQ(center->getObserverHandlerByName("solo"), 19);
    EXPECT_EQ(center->getObserverHandlerByName(""), 0);
    EXPECT_EQ(center->getObserverHandlerByName("nothing"), 0);
    center->postNotification("solo");
    EXPECT_TRUE(journal().empty()) << "posts skip script observers";

    center->unregisterScriptObserver(&a, "script");
    // With a gone the first match is b's entry; 18 would mean that the repeated registration had
    // replaced it.
    EXPECT_EQ(center->getObserverHandlerByName("script"), 17) << "b registered once: the second was a repeat";
}

}  // namespace
}  // namespace brim
