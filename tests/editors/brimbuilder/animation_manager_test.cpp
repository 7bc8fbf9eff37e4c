// Timelines of ".ccbi" documents played through the Director's action
// manager at a fixed frame time.
#include "CcbiTestSupport.h"
#include "2d/Node.h"
#include "2d/actions/ActionManager.h"
#include "2d/actions/CallFuncActions.h"
#include "2d/actions/CompositeActions.h"
#include "director/Director.h"
#include "editors/brimbuilder/CCBActions.h"
#include "editors/brimbuilder/CCBAnimationManager.h"
#include "editors/brimbuilder/CCBSelectorResolver.h"

namespace brim {
namespace testing {
namespace {

using namespace brimtest;

// A quarter second is exact in binary, so frame times add up without rounding. An action of one
// second needs five updates: one that starts it and four that advance it.
constexpr float kFrame = 0.25f;
constexpr int kLinear = int(CCBEasingType::Linear);
constexpr int kInstant = int(CCBEasingType::Instant);

CcbiKeyframe floatKey(float time, float value, int easing = kLinear)
{
    return CcbiKeyframe{time, easing, 0.0f, ccbiFloats({value})};
}
CcbiKeyframe pairKey(float time, float x, float y, int easing = kLinear)
{
    return CcbiKeyframe{time, easing, 0.0f, ccbiFloats({x, y})};
}
CcbiKeyframe byteKey(float time, std::uint8_t value, int easing = kLinear)
{
    return CcbiKeyframe{time, easing, 0.0f, ccbiBytes({value})};
}
CcbiKeyframe checkKey(float time, bool value)
{
    return CcbiKeyframe{time, kLinear, 0.0f, ccbiBytes({std::uint8_t(value)})};
}
// The default chainedId of -1 names no sequence, so nothing follows when this one ends.
CcbiSequence sequence(const std::string& name, int id, float duration = 1.0f, int chainedId = -1)
{
    CcbiSequence made;
    made.name = name;
    made.id = id;
    made.duration = duration;
    made.chainedId = chainedId;
    return made;
}

class AnimationManagerTest : public CcbiReaderTest {
protected:
    // The action manager belongs to the Director and outlives the test, so its actions have to go
    // before the base class frees the nodes they act on. A test that frees the root itself must
    // set root to nullptr, or onExit() would run on a freed node.
    ~AnimationManagerTest() override
    {
        actions->removeAllActions();
        if (root) root->onExit();
    }

    // Reads the document and puts its tree on stage, so that actions run.
    CCBAnimationManager* play(const CcbiDocument& document)
    {
        root = read(document);
        // ASSERT macros return without a value and cannot be used in a function that returns a
        // pointer. So this reports the failure, the next line leaves with null, and the caller's
        // ASSERT_NE ends the test.
        EXPECT_NE(nullptr, root);
        if (!root) return nullptr;
        root->onEnter();
        return dynamic_cast<CCBAnimationManager*>(root->getUserObject());
    }

    void frames(int count)
    {
        for (int i = 0; i < count; ++i) actions->update(kFrame);
    }

    // Shared by all tests in the process, not created for this fixture.
    ActionManager* actions = Director::getInstance()->getActionManager();
    Node* root = nullptr;
};

TEST_F(AnimationManagerTest, TheFirstKeyframeWaitsForTheTweenAndItsOwnTime)
{
    CcbiDocument document;
    document.root.properties = {ccbiProperty(kType(CCBPropertyType::Position), "position", ccbiFloats({60, 0}, {0}))};
    // The first key stands at 1 s and the file's own x is 60, so three values can be told apart:
    // the base 60, the first key 0 and the second key 100.
    document.root.animated = {{0, "position", kType(CCBPropertyType::Position), {pairKey(1, 0, 0), pairKey(2, 100, 0)}}};
    document.sequences = {sequence("walk", 0, 2.0f)};
    CCBAnimationManager* manager = play(document);
    ASSERT_NE(nullptr, manager);
    EXPECT_FLOAT_EQ(60, root->getPositionX());

    // The tween of 0.5 s is put before the sequence, so the segment from 1 s to 2 s runs from 1.5
    // s to 2.5 s. After the start step, the checks fall at 0.5, 1.5, 2.0 and 2.5 s.
    manager->runAnimationsForSequenceIdTweenDuration(0, 0.5f);
    frames(1);  // every new action's first step is its start
    frames(2);
    EXPECT_FLOAT_EQ(0, root->getPositionX()) << "the tween reaches the first keyframe";
    frames(4);
    EXPECT_FLOAT_EQ(0, root->getPositionX()) << "the segment waits 1.5 s";
    frames(2);
    EXPECT_NEAR(50, root->getPositionX(), 0.01f);
    frames(2);
    EXPECT_NEAR(100, root->getPositionX(), 0.01f);
}

TEST_F(AnimationManagerTest, ASingleKeyframeIsSetOrTweenedAndNothingFollows)
{
    CcbiDocument document;
    document.root.properties = {ccbiProperty(kType(CCBPropertyType::Byte), "opacity", ccbiBytes({200}))};
    document.root.animated = {{0, "opacity", kType(CCBPropertyType::Byte), {byteKey(0.5f, 40)}}};
    document.sequences = {sequence("fade", 0)};
    CCBAnimationManager* manager = play(document);
    ASSERT_NE(nullptr, manager);

    manager->runAnimationsForSequenceNamed("fade");
    // No frame has run yet: without a tween the value is set inside the call, although the key
    // stands at 0.5 s.
    EXPECT_EQ(40, root->getOpacity());
    EXPECT_EQ(1, actions->getNumberOfRunningActionsInTarget(root)) << "only the completion";

    root->setOpacity(240);
    manager->runAnimationsForSequenceNamedTweenDuration("fade", 1.0f);
    // One start step and half a second of the tween from 240 to 40, which gives 140. Two more
    // frames reach its end.
    frames(3);
    EXPECT_EQ(140, root->getOpacity());
    frames(2);
    EXPECT_EQ(40, root->getOpacity());
}

// A child is animated only in "spin"; "rest" animates another node, so the
// child's properties go back to what the file says.
class ReturningPropertiesTest : public AnimationManagerTest {
protected:
    ReturningPropertiesTest()
    {
        CcbiNode child;
        child.properties = {ccbiProperty(kType(CCBPropertyType::Degrees), "rotation", ccbiFloats({10})),
                            ccbiProperty(kType(CCBPropertyType::Check), "visible", ccbiBytes({1}))};
        child.animated = {{0, "rotation", kType(CCBPropertyType::Degrees), {floatKey(0, 90), floatKey(1, 190)}},
                          {0, "visible", kType(CCBPropertyType::Check), {checkKey(0, false)}}};
        // Belongs to sequence 1 and to the root, so "rest" has something to animate while the
        // child has no keyframes in it.
        document.root.animated = {{1, "skew", kType(CCBPropertyType::FloatXY), {pairKey(0, 1, 1)}}};
        document.root.children = {child};
        document.sequences = {sequence("spin", 0), sequence("rest", 1)};
    }

    // Plays "spin" to its end; the child is then turned and hidden.
    void SetUp() override
    {
        manager = play(document);
        ASSERT_NE(nullptr, manager);
        child = root->getChildren().at(0);
        manager->runAnimationsForSequenceNamed("spin");
        // The start step plus one full second takes the rotation from 90 to 190. The two ASSERTs
        // make sure that the tests begin away from the file's values, 10 and visible.
        frames(5);
        ASSERT_FLOAT_EQ(190, child->getRotation());
        ASSERT_FALSE(child->isVisible());
    }

    CcbiDocument document;
    CCBAnimationManager* manager = nullptr;
    Node* child = nullptr;
};

TEST_F(ReturningPropertiesTest, AtOnceWithoutATween)
{

    // No frames are run in this test: both properties have to be back when the call returns.
    manager->runAnimationsForSequenceNamed("rest");
    EXPECT_FLOAT_EQ(10, child->getRotation());
    EXPECT_TRUE(child->isVisible());
}

TEST_F(ReturningPropertiesTest, OverTheTweenWithVisibilityAtItsEnd)
{
    manager->runAnimationsForSequenceNamedTweenDuration("rest", 1.0f);
    // Half of the way from 190 back to 10 is 100. Visibility has no value in between, so the child
    // stays hidden until the tween is over.
    frames(3);
    EXPECT_NEAR(100, child->getRotation(), 0.01f);
    EXPECT_FALSE(child->isVisible());
    frames(2);
    EXPECT_FLOAT_EQ(10, child->getRotation());
    EXPECT_TRUE(child->isVisible());
}

// The manager does not retain the document's nodes: one that its game
// removes and frees is forgotten, and a sequence that animated it says so.
TEST_F(ReturningPropertiesTest, ANodeFreedByTheGameIsSkippedWithOneLogLine)
{
    // Clearing the pool also drops the reader's reference to the root. This one keeps the root
    // alive, so that only the child is freed.
    root->retain();
    child->removeFromParent();
    pool.clear();  // the reader's own reference to the child goes: it is freed
    // Throws away earlier lines, so that the count below covers this run only.
    logs.take();
    manager->runAnimationsForSequenceNamed("spin");
    // Runs the sequence to its end, so that an action still aimed at the freed child would show up
    // here.
    frames(5);
    const std::vector<std::string> lines = logs.take();
    ASSERT_EQ(1u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find("sequence \"spin\" animates 1 node(s) that have been freed"));
    manager->runAnimationsForSequenceNamed("rest");
    EXPECT_TRUE(logs.take().empty()) << "the freed node had no keyframes in \"rest\"";
    // The test holds the root by its own reference, so it takes it off stage, removes the actions
    // and only then lets go. Setting root to nullptr keeps the fixture's destructor away from it.
    root->onExit();
    actions->removeAllActions();
    root->release();
    root = nullptr;
}

TEST_F(ReturningPropertiesTest, AManagerKeptPastItsRootForgetsTheRoot)
{
    // The manager is the root's user object and would go with the document, so it is held
    // separately. The root is held too, to survive pool.clear() until it has left the stage.
    manager->retain();
    root->retain();
    pool.clear();
    root->onExit();
    actions->removeAllActions();
    root->release();  // the last reference: the document is freed
    root = nullptr;
    EXPECT_EQ(nullptr, manager->getRootNode());
    // Every node that the sequence names is gone by now. The call and the frames after it have to
    // pass without touching them.
    manager->runAnimationsForSequenceNamed("spin");
    frames(5);
    manager->release();
}

TEST_F(AnimationManagerTest, SegmentsFollowTheirEasing)
{
    CcbiDocument document;
    document.root.animated = {
        {0, "opacity", kType(CCBPropertyType::Byte), {byteKey(0, 0, kInstant), byteKey(1, 255)}},
        {0, "rotation", kType(CCBPropertyType::Degrees), {floatKey(0, 350), floatKey(1, 10)}},
        {0, "skew", kType(CCBPropertyType::FloatXY), {pairKey(0, 0, 0, 14), pairKey(1, 100, 0)}},
    };
    document.sequences = {sequence("eased", 0)};
    CCBAnimationManager* manager = play(document);
    ASSERT_NE(nullptr, manager);

    manager->runAnimationsForSequenceNamed("eased");
    // The text must match the logged one letter for letter, spelling included.
    EXPECT_TRUE(logged(logs.take(), "CCBReader: Unkown easing type 14"));
    frames(1);
    EXPECT_EQ(255, root->getOpacity()) << "instant shows the end value from the first frame";
    // Half a second after the start step. The rotation is plain interpolation, 350 - 340 / 2 =
    // 180, and does not take the short way of 20 degrees across 360.
    frames(2);
    EXPECT_NEAR(180, root->getRotation(), 0.01f) << "350 to 10 turns back through 340 degrees";
    EXPECT_NEAR(50, root->getSkewX(), 0.01f) << "an unknown easing runs linear";
}

// Records what the delegate hears and what runs at that moment.
class RecordingDelegate : public CCBAnimationManagerDelegate {
public:
    explicit RecordingDelegate(CCBAnimationManager* manager) : _manager(manager) {}
    void animationSequenceCompleted(const char* name) override
    {
        // Asked inside the callback, because the order of chaining and telling shows only at that
        // moment. A null name, when nothing runs, is recorded as "nothing".
        const char* running = _manager->getRunningSequenceName();
        heard.push_back(std::string(name) + " while " + (running ? running : "nothing"));
    }
    std::vector<std::string> heard;

private:
    CCBAnimationManager* _manager;
};

TEST_F(AnimationManagerTest, AChainedSequenceStartsBeforeTheDelegateHears)
{
    CcbiDocument document;
    document.root.animated = {{1, "rotation", kType(CCBPropertyType::Degrees), {floatKey(0, 0), floatKey(1, 100)}}};
    // A sequence chained to itself loops, the most common chain.
    document.sequences = {sequence("intro", 0, 1.0f, 1), sequence("loop", 1, 1.0f, 1)};
    CCBAnimationManager* manager = play(document);
    ASSERT_NE(nullptr, manager);
    RecordingDelegate delegate(manager);
    manager->setDelegate(&delegate);

    manager->runAnimationsForSequenceNamed("intro");
    // The fifth update completes "intro". The chained sequence takes its start step within that
    // same update, which is why only two more frames bring it to 50.
    frames(5);
    EXPECT_EQ(std::vector<std::string>{"intro while loop"}, delegate.heard);
    EXPECT_EQ("intro", manager->getLastCompletedSequenceName());
    EXPECT_STREQ("loop", manager->getRunningSequenceName());
    frames(2);
    EXPECT_NEAR(50, root->getRotation(), 0.01f) << "loop starts at once, with no tween";
    // Two frames finish the first round of "loop", which starts over in the second of them. The
    // other two bring the new round to half a second, so the rotation is 50 again.
    frames(4);
    EXPECT_EQ((std::vector<std::string>{"intro while loop", "loop while loop"}), delegate.heard);
    EXPECT_NEAR(50, root->getRotation(), 0.01f) << "the loop started over";
    // The delegate lives on the stack of this test while the manager lives on until the fixture is
    // torn down, so the pointer is taken back first.
    manager->setDelegate(nullptr);
}

TEST_F(AnimationManagerTest, TheAutoPlaySequenceRunsAfterTheRead)
{
    CcbiDocument document;
    document.root.animated = {{3, "rotation", kType(CCBPropertyType::Degrees), {floatKey(0, 0), floatKey(1, 100)}}};
    document.sequences = {sequence("idle", 3)};
    // This is the id of the sequence, not its place in the list, where "idle" is at index 0.
    document.autoPlayId = 3;
    CCBAnimationManager* manager = play(document);
    ASSERT_NE(nullptr, manager);
    EXPECT_STREQ("idle", manager->getRunningSequenceName());
    // Nothing starts the sequence here. The start step and half a second are enough to show that
    // reading the document did.
    frames(3);
    EXPECT_NEAR(50, root->getRotation(), 0.01f);
}

TEST_F(AnimationManagerTest, ScriptCallbackKeyframesRunACloneOfTheRegisteredCall)
{
    CcbiDocument document;
    document.jsControlled = true;
    CcbiSequence hit = sequence("hit", 0);
    // Both callbacks have type 1. Registered calls are found under the type and the name joined by
    // a colon, so the first one needs "1:onHit"; nothing is registered for "onMiss".
    hit.callbacks = {{0.5f, "onHit", 1}, {0.75f, "onMiss", 1}};
    document.sequences = {hit};
    CCBAnimationManager* manager = play(document);
    ASSERT_NE(nullptr, manager);
    int calls = 0;
    CallFunc* registered = CallFunc::create([&calls] { ++calls; });
    manager->setCallFunc(registered, "1:onHit");

    manager->runAnimationsForSequenceNamed("hit");
    // The start step and 0.25 s, so the callback at 0.5 s is still one frame away. The third frame
    // fires it.
    frames(2);
    EXPECT_EQ(0, calls);
    frames(1);
    EXPECT_EQ(1, calls);
    frames(4);
    EXPECT_EQ(1, calls) << "the unregistered callback is skipped";
    EXPECT_EQ(nullptr, registered->getTarget()) << "a clone ran, not the registered action";
}

// Resolves "onHit" to a member that records the node it is called with.
class HitOwner : public Ref, public CCBSelectorResolver {
public:
    void onHit(Node* node) { hits.push_back(node); }
    SEL_MenuHandler resolveMenuHandler(Ref*, const std::string&) override { return nullptr; }
    SEL_CCControlHandler resolveControlHandler(Ref*, const std::string&) override { return nullptr; }
    SEL_CallFuncN resolveCallFuncHandler(Ref*, const std::string& name) override
    {
        // The cast narrows a HitOwner member to a handler type that is called through Ref, so the
        // handler must be called on a HitOwner, as it is when the owner is the target.
        return name == "onHit" ? static_cast<SEL_CallFuncN>(&HitOwner::onHit) : nullptr;
    }
    std::vector<Node*> hits;
};

TEST_F(AnimationManagerTest, CallbackKeyframesCallTheOwnersHandlerWithTheRoot)
{
    CcbiDocument document;
    CcbiSequence hit = sequence("hit", 0);
    // Three callbacks at the same time, of which one may arrive: type 2 goes to the owner, type 1
    // to the root, and the last has no name.
    hit.callbacks = {{0.5f, "onHit", 2}, {0.5f, "onHit", 1}, {0.5f, "", 2}};
    document.sequences = {hit};
    // The pool owns the object and frees it at the end of the test, so the reference stays valid
    // while the callbacks run.
    auto& owner = *static_cast<HitOwner*>((new HitOwner())->autorelease());
    // Done by hand because play() passes no owner. The result still goes into root, so that the
    // fixture takes it off stage.
    root = read(document, &owner);
    ASSERT_NE(nullptr, root);
    root->onEnter();
    auto* manager = static_cast<CCBAnimationManager*>(root->getUserObject());

    manager->runAnimationsForSequenceNamed("hit");
    frames(2);
    EXPECT_TRUE(owner.hits.empty());
    frames(2);
    EXPECT_EQ(std::vector<Node*>{root}, owner.hits) << "the root is no resolver; the empty name is skipped";
}

TEST_F(AnimationManagerTest, SoundKeyframesBecomeEffectsAtTheirTimes)
{
    CCBSequenceProperty* channel = CCBSequenceProperty::create();
    for (float time : {0.5f, 0.75f}) {
        CCBKeyframe* keyframe = CCBKeyframe::create();
        keyframe->setTime(time);
        keyframe->setValue(Value(ValueVector{Value("boom.wav"), Value(2.0f), Value(-1.0f), Value(0.5f)}));
        channel->getKeyframes().pushBack(keyframe);
    }
    CCBKeyframe* malformed = CCBKeyframe::create();
    malformed->setTime(1.0f);
    // A bare string where the others hold a list of four values. It makes no sound effect, but its
    // time still counts.
    malformed->setValue(Value("boom.wav"));
    channel->getKeyframes().pushBack(malformed);

    CCBAnimationManager manager;
    Sequence* track = manager.actionForSoundChannel(channel);
    ASSERT_NE(nullptr, track);
    // Each delay is the distance to the keyframe before: 0.5, then 0.75 - 0.5, then 1.0 - 0.75,
    // which add up to 1.0.
    EXPECT_FLOAT_EQ(1.0f, track->getDuration()) << "delays 0.5, 0.25 and 0.25 around the effects";
    // A channel without keyframes gives null, not an empty sequence.
    EXPECT_EQ(nullptr, manager.actionForSoundChannel(CCBSequenceProperty::create()));
}

TEST_F(AnimationManagerTest, ValuesOfTheWrongShapeAreSkipped)
{
    CcbiDocument document;
    // A file may give "position" another type: its keyframes are single floats.
    document.root.animated = {
        {0, "position", kType(CCBPropertyType::Degrees), {floatKey(0, 5), floatKey(1, 9)}},
        {0, "scale", kType(CCBPropertyType::ScaleLock), {pairKey(0, 2, 3)}},
    };
    document.sequences = {sequence("odd", 0)};
    CCBAnimationManager* manager = play(document);
    ASSERT_NE(nullptr, manager);
    // Scripts reach the base values too: a scale base without its type entry is type 0.
    manager->setBaseValue(Value(ValueVector{Value(1.0f), Value(1.0f)}), root, "scale");
    // The sequence has no rotation keyframes, so the base value of 7 has to be put back when it
    // runs.
    manager->setBaseValue(Value(7.0f), root, "rotation");
    manager->setObject(Node::create(), root, "displayFrame");
    // Makes a wrongly scaled value visible: keys of 2 and 3 would come out as 4 and 6 if the
    // missing type were taken for one that is scaled.
    CCBReader::setResolutionScale(2.0f);

    manager->runAnimationsForSequenceNamed("odd");
    frames(5);
    // The scale is static and shared by all readers, so it is put back before the checks. Left at
    // 2, it would change the results of later tests.
    CCBReader::setResolutionScale(1.0f);
    // The position keyframes hold one float each where a pair is needed, so no move is made from
    // them and only the log tells.
    EXPECT_EQ(Vec2::ZERO, root->getPosition());
    EXPECT_FLOAT_EQ(2, root->getScaleX());
    EXPECT_FLOAT_EQ(3, root->getScaleY());
    EXPECT_FLOAT_EQ(7, root->getRotation());
    const std::vector<std::string> lines = logs.take();
    EXPECT_TRUE(logged(lines, "position has the wrong type"));
}

TEST_F(AnimationManagerTest, ActionsOfTheirOwn)
{
    Node* node = Node::create();
    node->onEnter();
    node->setRotationSkewY(350);
    node->runAction(CCBRotateYTo::create(1.0f, 10));
    // The inner rotation lasts a second, but the wrapper shows its end value at once, so 90 is
    // expected after the start step.
    CCBEaseInstant* instant = CCBEaseInstant::create(CCBRotateTo::create(1.0f, 90));
    node->runAction(instant);
    frames(1);
    EXPECT_FLOAT_EQ(90, node->getRotation());
    frames(2);
    // Half of the way from 350 to 10, again by plain interpolation: 350 - 170 = 180.
    EXPECT_NEAR(180, node->getRotationSkewY(), 0.01f);
    // There is no reverse for this action, so code that reverses actions has to expect null.
    EXPECT_EQ(nullptr, CCBRotateTo::create(1.0f, 90)->reverse());
    // A clone is therefore not independent: running it beside the original would drive one inner
    // action from two places.
    EXPECT_EQ(instant->getInnerAction(), instant->clone()->getInnerAction()) << "the inner action is shared";
    // This node is not the fixture's root, so the test has to stop its actions and take it off
    // stage itself.
    node->stopAllActions();
    node->onExit();
}

}  // namespace
}  // namespace testing
}  // namespace brim
