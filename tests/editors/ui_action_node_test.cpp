/*
 * Checks how key frames of widget properties become engine actions, and how an action node loads,
 * plays and poses them. The frame tests ask single frames for their action, then put it on a plain
 * node at a chosen progress and read the node back. The node tests load JSON text either directly
 * or converted to the binary form, which bind the action node to the widget with the same tag, and
 * then read its frame lists, play it or apply a time. The unit time of 0.1 seconds per frame ties
 * the times in those tests to frame indices.
 */
#include <gtest/gtest.h>

#include <typeinfo>

#include "../support/LogCapture.h"
#include "2d/actions/Actions.h"
#include "UiActionFixture.h"
#include "editors/brimstudio/ActionFrame.h"
#include "editors/brimstudio/ActionNode.h"

using namespace brim;
using namespace brim::brimstudio;
using brimtest::UiActionTest;

namespace {

// A frame whose action is made in the caller's pool, as the engine makes them.
ActionMoveFrame* moveFrame(int easingType, std::vector<float> parameters = {})
{
    auto* frame = new ActionMoveFrame();
    frame->autorelease();
    frame->setPosition(Vec2(100, 0));
    frame->setEasingType(easingType);
    frame->setEasingParameter(parameters);
    return frame;
}

// Puts the frame's action on the node at a progress: the frame's own way of posing a widget.
void applyAt(ActionInterval* action, Node* node, float progress)
{
    ASSERT_NE(action, nullptr);
    action->startWithTarget(node);
    action->update(progress);
}

TEST(ActionFrameTest, EasingTypesWrapTheirEaseAndOthersLeaveTheActionPlain)
{
    AutoreleasePool pool;
    struct Case {
        int type;
        const std::type_info& ease;
    };
    // A sample from the families of eases, followed by numbers on both sides of the known range,
    // which give the bare move.
    const Case cases[] = {
        {1, typeid(EaseSineIn)},          {3, typeid(EaseSineInOut)},
        {4, typeid(EaseQuadraticActionIn)}, {9, typeid(EaseCubicActionInOut)},
        {11, typeid(EaseQuarticActionOut)}, {13, typeid(EaseQuinticActionIn)},
        {18, typeid(EaseExponentialInOut)}, {20, typeid(EaseCircleActionOut)},
        {22, typeid(EaseElasticIn)},       {24, typeid(EaseElasticInOut)},
        {26, typeid(EaseBackOut)},         {28, typeid(EaseBounceIn)},
        {30, typeid(EaseBounceInOut)},     {0, typeid(MoveTo)},
        {31, typeid(MoveTo)},              {-2, typeid(MoveTo)},
        {10000, typeid(MoveTo)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ActionInterval* action = moveFrame(c.type)->getAction(1.0f);
        ASSERT_NE(action, nullptr);
        // Compares the exact dynamic type. A cast would also accept a class derived from the one
        // expected.
        EXPECT_EQ(typeid(*action), c.ease);
    }
    // With no action to wrap, the easing passes the null on instead of building an ease around
    // nothing.
    EXPECT_EQ(moveFrame(1)->wrapWithEasing(nullptr), nullptr);
}

TEST(ActionFrameTest, ElasticEasesUseTheDefaultPeriod)
{
    AutoreleasePool pool;
    // The cast goes to the common base of the elastic eases, which is where the period is read.
    auto* elastic = dynamic_cast<EaseElastic*>(moveFrame(23)->getAction(1.0f));
    ASSERT_NE(elastic, nullptr);
    EXPECT_FLOAT_EQ(elastic->getPeriod(), 0.3f);
}

TEST(ActionFrameTest, BezierEasingNeedsFourParameters)
{
    AutoreleasePool pool;
    Node* node = Node::create();

    ActionInterval* curved = moveFrame(ActionFrame::kBezierEasing, {0.25f, 0.1f, 0.25f, 1.0f})->getAction(1.0f);
    ASSERT_NE(curved, nullptr);
    EXPECT_EQ(typeid(*curved), typeid(EaseBezierAction));
    // At half time the curve of (0.25, 0.1, 0.25, 1) has covered 0.2875 of the way.
    applyAt(curved, node, 0.5f);
    // The four parameters are the heights of a cubic curve's control points. At one half they
    // weigh 1, 3, 3 and 1 eighths: (0.25 + 0.3 + 0.75 + 1) / 8 = 0.2875, and the move is 100 long.
    EXPECT_NEAR(node->getPositionX(), 28.75f, 1e-3f);

    // Too short a list gives no curve, rather than values from beyond it.
    ActionInterval* plain = moveFrame(ActionFrame::kBezierEasing, {0.25f, 0.1f, 0.25f})->getAction(1.0f);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(typeid(*plain), typeid(MoveTo));
}

TEST(ActionFrameTest, EachKindReachesItsValue)
{
    AutoreleasePool pool;
    Node* node = Node::create();
    // A starting angle other than zero, so that turning by an amount and turning to an angle give
    // different results below.
    node->setRotation(10.0f);

    auto* fade = new ActionFadeFrame();
    fade->autorelease();
    // The frame keeps the full number; it is cut only on the way to the node, where 300 - 256 =
    // 44.
    fade->setOpacity(300);
    EXPECT_EQ(fade->getOpacity(), 300);
    applyAt(fade->getAction(1.0f), node, 1.0f);
    EXPECT_EQ(node->getOpacity(), 44);  // the low 8 bits of 300

    auto* tint = new ActionTintFrame();
    tint->autorelease();
    tint->setColor(Color3B(10, 20, 30));
    applyAt(tint->getAction(1.0f), node, 1.0f);
    EXPECT_EQ(node->getColor(), Color3B(10, 20, 30));

    auto* scale = new ActionScaleFrame();
    scale->autorelease();
    scale->setScaleX(2.0f);
    scale->setScaleY(3.0f);
    applyAt(scale->getAction(1.0f), node, 1.0f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 3.0f);

    auto* source = new ActionRotationFrame();
    source->autorelease();
    source->setRotation(30.0f);
    auto* rotation = new ActionRotationFrame();
    rotation->autorelease();
    rotation->setRotation(90.0f);
    // With a source frame it turns by the difference from where the widget is...
    applyAt(rotation->getAction(1.0f, source), node, 1.0f);
    EXPECT_FLOAT_EQ(node->getRotation(), 70.0f);
    // ...without one, or with a source of another kind, to the rotation itself.
    applyAt(rotation->getAction(1.0f, fade), node, 1.0f);
    EXPECT_FLOAT_EQ(node->getRotation(), 90.0f);
}

TEST(ActionFrameTest, TheBaseFrameHasNoAction)
{
    brim::testing::LogCapture log;
    // Not handed to a pool, since this test has none; the release below is what frees it.
    auto* frame = new ActionFrame();
    EXPECT_EQ(frame->getAction(1.0f), nullptr);
    frame->release();
    const auto lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Need a definition of <getAction> for ActionFrame"), std::string::npos);
}

// --- action nodes ---------------------------------------------------------------------------------

class ActionNodeTest : public UiActionTest {
protected:
    // The tag in the text is looked up under the fixture's root to find the widget. The parsed
    // document ends with this function, while the tests go on using the node.
    ActionNode* fromJson(const char* json)
    {
        auto* node = new ActionNode();
        node->autorelease();
        const rapidjson::Document document = parsed(json);
        node->loadFromJson(document, root);
        node->setUnitTime(0.1f);
        return node;
    }
    // Takes the same kind of text as fromJson but loads it through the binary form. There the
    // order of the keys within a frame matters, because values are taken up as they are read.
    ActionNode* fromBinary(const char* json)
    {
        auto* node = new ActionNode();
        node->autorelease();
        const auto image = binary(json);
        node->loadFromBinary(image->reader, image->root(), root);
        node->setUnitTime(0.1f);
        return node;
    }
    // Returns null for an empty list after recording the failure, so callers can cast the result
    // and assert on it once. The expectation does not stop the test, as an assertion cannot be
    // used in a function that returns a value.
    static ActionFrame* only(const ActionNode* node, ActionFrameType type)
    {
        const auto& frames = node->getFrames(type);
        EXPECT_EQ(frames.size(), 1u);
        return frames.empty() ? nullptr : frames.at(0);
    }
};

TEST_F(ActionNodeTest, OneJsonFrameObjectGivesAFramePerProperty)
{
    // One object with keys for position, scale and opacity. The easing and the index are written
    // once and must reach all three frames, and the absent rotation and colour must give none.
    ActionNode* node = fromJson(R"({"ActionTag": 1, "actionframelist": [
        {"frameid": 7, "tweenType": -1, "tweenParameter": [0.25, 0.1, 0.25, 1],
         "positionx": 5, "positiony": 6, "scalex": 2, "opacity": 128}]})");
    EXPECT_EQ(node->getActionTag(), 1);
    EXPECT_EQ(node->getObject(), widget(1));

    auto* move = dynamic_cast<ActionMoveFrame*>(only(node, ActionFrameType::kMove));
    auto* scale = dynamic_cast<ActionScaleFrame*>(only(node, ActionFrameType::kScale));
    auto* fade = dynamic_cast<ActionFadeFrame*>(only(node, ActionFrameType::kFade));
    ASSERT_TRUE(move && scale && fade);
    EXPECT_TRUE(node->getFrames(ActionFrameType::kRotation).empty());
    EXPECT_TRUE(node->getFrames(ActionFrameType::kTint).empty());
    for (ActionFrame* frame : {static_cast<ActionFrame*>(move), static_cast<ActionFrame*>(scale),
                               static_cast<ActionFrame*>(fade)}) {
        EXPECT_EQ(frame->getFrameIndex(), 7);
        EXPECT_EQ(frame->getEasingType(), -1);
        EXPECT_EQ(frame->getEasingParameter(), (std::vector<float>{0.25f, 0.1f, 0.25f, 1.0f}));
    }
    EXPECT_EQ(move->getPosition(), Vec2(5, 6));
    EXPECT_FLOAT_EQ(scale->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(scale->getScaleY(), 0.0f);  // the file's default, not the frame's
    EXPECT_EQ(fade->getOpacity(), 128);
}

TEST_F(ActionNodeTest, ColourChannelsMissingFromAFrameDifferByForm)
{
    // The same text goes through both loaders. A missing channel counts as 0 in the text form and
    // as 255 in the binary form.
    const char* json = R"({"actionframelist": [{"frameid": 0, "colorr": 200}]})";
    auto* fromText = dynamic_cast<ActionTintFrame*>(only(fromJson(json), ActionFrameType::kTint));
    auto* fromFile = dynamic_cast<ActionTintFrame*>(only(fromBinary(json), ActionFrameType::kTint));
    ASSERT_TRUE(fromText && fromFile);
    EXPECT_EQ(fromText->getColor(), Color3B(200, 0, 0));
    EXPECT_EQ(fromFile->getColor(), Color3B(200, 255, 255));
}

TEST_F(ActionNodeTest, BinaryFramesAreMadeAtTheirLastKeyFromWhatCameBefore)
{
    // A move is made when "positiony" is read, a tint at "colorr" and a scale at "scaley", each
    // from the values known by then. In the second object the move at (10, 30) is therefore made
    // before easing type 4 arrives, while the scale after it gets that type. In the third, the
    // scale is made before the parameter list and the rotation after it.
    ActionNode* node = fromBinary(R"({"ActionTag": 2, "actionframelist": [
        {"positionx": 10, "positiony": 20, "colorg": 7, "colorr": 1, "colorb": 9},
        {"frameid": 5, "positiony": 30, "tweenType": 4, "scalex": 2, "scaley": 3},
        {"frameid": 8, "scaley": 4, "tweenParameter": [0.5], "rotation": 45, "opacity": 300}]})");
    EXPECT_EQ(node->getActionTag(), 2);
    EXPECT_EQ(node->getObject(), widget(2));

    const auto& moves = node->getFrames(ActionFrameType::kMove);
    ASSERT_EQ(moves.size(), 2u);
    // No "frameid" in the first frame: index 0. The second keeps the first's x.
    EXPECT_EQ(moves.at(0)->getFrameIndex(), 0);
    EXPECT_EQ(static_cast<ActionMoveFrame*>(moves.at(0))->getPosition(), Vec2(10, 20));
    EXPECT_EQ(moves.at(1)->getFrameIndex(), 5);
    EXPECT_EQ(moves.at(1)->getEasingType(), 0);  // its easing came after it
    EXPECT_EQ(static_cast<ActionMoveFrame*>(moves.at(1))->getPosition(), Vec2(10, 30));

    // "colorb" after "colorr" belongs to no tint.
    auto* tint = dynamic_cast<ActionTintFrame*>(only(node, ActionFrameType::kTint));
    ASSERT_NE(tint, nullptr);
    // Green was read before red and is used; blue came too late, so it stays at 255.
    EXPECT_EQ(tint->getColor(), Color3B(1, 7, 255));

    const auto& scales = node->getFrames(ActionFrameType::kScale);
    ASSERT_EQ(scales.size(), 2u);
    EXPECT_EQ(scales.at(0)->getEasingType(), 4);
    EXPECT_FLOAT_EQ(static_cast<ActionScaleFrame*>(scales.at(1))->getScaleX(), 2.0f);  // carried over
    EXPECT_FLOAT_EQ(static_cast<ActionScaleFrame*>(scales.at(1))->getScaleY(), 4.0f);
    EXPECT_TRUE(scales.at(1)->getEasingParameter().empty());  // its parameters came after it

    ActionFrame* rotation = only(node, ActionFrameType::kRotation);
    ASSERT_NE(rotation, nullptr);
    EXPECT_EQ(rotation->getEasingParameter(), std::vector<float>{0.5f});
    EXPECT_EQ(rotation->getEasingType(), 4);  // carried over from the frame before
    auto* fade = dynamic_cast<ActionFadeFrame*>(only(node, ActionFrameType::kFade));
    ASSERT_NE(fade, nullptr);
    // Loading keeps the number whole, above the 8 bits an opacity has.
    EXPECT_EQ(fade->getOpacity(), 300);
}

TEST_F(ActionNodeTest, MissingFrameListsGiveAnEmptyNode)
{
    // The last text has a list that is an object instead of an array, which counts as no list.
    for (ActionNode* node : {fromBinary(R"({"ActionTag": 1})"), fromJson(R"({"ActionTag": 1})"),
                             fromJson(R"({"ActionTag": 1, "actionframelist": {"frameid": 3}})")}) {
        EXPECT_EQ(node->getActionTag(), 1);
        EXPECT_EQ(node->getFirstFrameIndex(), 0);
        EXPECT_EQ(node->getLastFrameIndex(), 0);
        // With nothing to pose, applying a time reports false, and an action node that has nothing
        // to play is done at once.
        EXPECT_FALSE(node->applyTime(0.0f));
        node->playAction();
        EXPECT_TRUE(node->isDoneOnce());
    }
}

TEST_F(ActionNodeTest, FirstAndLastIndexSpanEveryList)
{
    // The lowest index is in the fade list and the highest in the move list, so looking at either
    // list alone would give a wrong end.
    ActionNode* node = fromJson(R"({"actionframelist": [
        {"frameid": 4, "positionx": 0}, {"frameid": 12, "positionx": 1},
        {"frameid": 2, "opacity": 0}, {"frameid": 9, "opacity": 255}]})");
    EXPECT_EQ(node->getFirstFrameIndex(), 2);
    EXPECT_EQ(node->getLastFrameIndex(), 12);
}

TEST_F(ActionNodeTest, ApplyTimePosesAndInterpolates)
{
    ActionNode* node = fromJson(R"({"ActionTag": 1, "actionframelist": [
        {"frameid": 0, "positionx": 0, "positiony": 0}, {"frameid": 10, "positionx": 100, "positiony": 40},
        {"frameid": 0, "opacity": 0}, {"frameid": 20, "opacity": 200}]})");
    Node* target = widget(1);

    EXPECT_TRUE(node->applyTime(0.0f));
    EXPECT_EQ(target->getPosition(), Vec2(0, 0));
    EXPECT_EQ(target->getOpacity(), 0);

    // 0.5 seconds is frame 5. That is half way through the move, giving (50, 20), but a quarter of
    // the way through the fade: 200 * 5 / 20 = 50.
    EXPECT_TRUE(node->applyTime(0.5f));
    EXPECT_NEAR(target->getPositionX(), 50.0f, 1e-3f);
    EXPECT_NEAR(target->getPositionY(), 20.0f, 1e-3f);
    // Opacity is a whole number, so the comparison allows for one unit of rounding.
    EXPECT_NEAR(target->getOpacity(), 50, 1);

    // Beyond the move list's end only the fade list answers.
    target->setPosition(Vec2(-1, -1));
    EXPECT_TRUE(node->applyTime(1.5f));
    EXPECT_EQ(target->getPosition(), Vec2(-1, -1));
    EXPECT_NEAR(target->getOpacity(), 150, 1);
}

TEST_F(ActionNodeTest, AOneFrameListBuildsNothingAndPosesBeforeItsTime)
{
    ActionNode* node = fromJson(R"({"ActionTag": 1, "actionframelist": [{"frameid": 5, "rotation": 30}]})");
    Node* target = widget(1);
    // An action needs two frames to run between, so a single one puts nothing on the widget.
    node->playAction();
    EXPECT_TRUE(node->isDoneOnce());
    EXPECT_EQ(target->getNumberOfRunningActions(), 0);

    // 0.2 seconds is frame 2, before the only key frame at 5. The widget still takes that frame's
    // rotation, though the result is false.
    EXPECT_FALSE(node->applyTime(0.2f));
    EXPECT_FLOAT_EQ(target->getRotation(), 30.0f);
}

// Frame indices as far apart as a file can put them: their difference is
// more than an int holds, and the frames still span forward in time.
TEST_F(ActionNodeTest, FramesFarApartSpanForward)
{
    // The distance is 4,000,000,000 frames, above the int limit of 2,147,483,647; reduced to 32
    // bits it would come out as -294,967,296, a span running backwards. The second object has no
    // "positionx" and keeps the 0 read before it.
    ActionNode* node = fromBinary(R"({"ActionTag": 1, "actionframelist": [
        {"frameid": -2000000000, "positionx": 0, "positiony": 0},
        {"frameid": 2000000000, "positiony": 10}]})");
    // The move takes 400 million seconds: a few frames leave the widget
    // where it started.
    node->playAction();
    ticks(2);
    EXPECT_FALSE(node->isDoneOnce());
    EXPECT_NEAR(widget(1)->getPositionY(), 0.0f, 1e-3f);

    // Time 0 lies half way between the two frames.
    EXPECT_TRUE(node->applyTime(0.0f));
    // Frame 0 is 2,000,000,000 frames into a span of twice that, so y is half of 10.
    EXPECT_NEAR(widget(1)->getPositionY(), 5.0f, 1e-3f);
}

TEST_F(ActionNodeTest, FramesOfUnknownTypeOrNullAreIgnored)
{
    auto* node = new ActionNode();
    node->autorelease();
    auto* stray = new ActionMoveFrame();
    stray->autorelease();
    // The class is a move, but the type number matches none of the lists. The list is chosen by
    // that number, not by the class.
    stray->setFrameType(7);
    // Adding, inserting and deleting are each tried with null and with the stray frame; the move
    // list checked later must hold neither.
    for (ActionFrame* frame : {static_cast<ActionFrame*>(nullptr), static_cast<ActionFrame*>(stray)}) {
        node->addFrame(frame);
        node->insertFrame(0, frame);
        node->deleteFrame(frame);
    }
    auto* first = new ActionMoveFrame();
    first->autorelease();
    auto* second = new ActionMoveFrame();
    second->autorelease();
    // The later frame is added first, so inserting at 0 has to shift it for the order to come out
    // right.
    node->addFrame(second);
    node->insertFrame(0, first);
    node->insertFrame(5, first);  // past the end: refused
    // A reference to the node's own list, so the deletion below shows through it.
    const auto& moves = node->getFrames(ActionFrameType::kMove);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves.at(0), first);
    node->deleteFrame(first);
    EXPECT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves.at(0), second);
}

TEST_F(ActionNodeTest, AWidgetThatDiesIsNeverDrivenAgain)
{
    ActionNode* node = fromJson(R"({"ActionTag": 1, "actionframelist": [
        {"frameid": 0, "positionx": 0}, {"frameid": 10, "positionx": 100}]})");
    // The action node itself is in the pool that is cleared below, so the test needs its own
    // reference to go on using it.
    node->retain();
    node->playAction();
    EXPECT_FALSE(node->isDoneOnce());

    // Removal with clean-up stops the widget's actions, so nothing but the
    // pool holds it any more.
    root->removeAllChildrenWithCleanup(true);
    pool.clear();

    EXPECT_EQ(node->getObject(), nullptr);
    // The move was under way when its widget went; the action node must count as done instead of
    // waiting for an end that cannot come.
    EXPECT_TRUE(node->isDoneOnce());
    // The calls that would reach the widget are repeated with none left. Changing the unit time is
    // among them, as it too must cope with the missing widget.
    node->applyTime(0.5f);
    node->playAction();
    node->stopAction();
    node->setUnitTime(0.2f);
    node->release();
}

}  // namespace
