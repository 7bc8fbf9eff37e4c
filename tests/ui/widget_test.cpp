/*
 * Exercises a widget's state and geometry by calling it directly and reading its getters back:
 * sizes, fractions of a parent, brightness, layout parameters, per-frame updates and cloning.
 * Where a getter cannot show what happened, small subclasses note hook calls in a journal or count
 * updates. Percent tests build a parent and child outside the scene and then choose the order of
 * setting, attaching and entering, because that order decides whether the size yields the fraction
 * or the fraction yields the size. Objects come from create autoreleased, so the raw pointers here
 * are borrowed from the pool or from a parent.
 */
#include "ui/Widget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../events/running_scene.h"
#include "director/Scheduler.h"
#include "ui/LayoutParameter.h"

namespace brim {
namespace ui {
namespace {

using Strings = std::vector<std::string>;

// A widget whose renderer has a size of its own and that notes its hooks.
class HookedWidget : public Widget {
public:
    // Journal and renderer size are stored before init, so an override that init might reach
    // already finds them. The journal is borrowed and has to outlive the last hook the widget
    // runs.
    static HookedWidget* create(Strings* journal = nullptr, Size rendererSize = Size::ZERO) {
        auto* widget = new HookedWidget();
        widget->_journal = journal;
        widget->_rendererSize = rendererSize;
        widget->init();
        widget->autorelease();
        return widget;
    }
    // A widget that ignores its own size takes this value as its content size, which is how a test
    // gives it a size without real graphics.
    Size getVirtualRendererSize() const override { return _rendererSize; }

protected:
    // These overrides leave out the base call: one word in the journal stands for one run of that
    // hook.
    void onPressStateChangedToNormal() override { note("normal"); }
    void onPressStateChangedToPressed() override { note("pressed"); }
    void onPressStateChangedToDisabled() override { note("disabled"); }

private:
    // Without a journal the hooks do nothing, which suits tests that only want the renderer size.
    void note(const char* what) {
        if (_journal) _journal->push_back(what);
    }
    Strings* _journal = nullptr;
    Size _rendererSize;
};

class WidgetTest : public testing::RunningSceneTest {};

TEST_F(WidgetTest, ANewWidgetIsCentredIgnoresItsSizeAndIsReady) {
    Widget* widget = Widget::create();
    EXPECT_EQ(Vec2(0.5f, 0.5f), widget->getAnchorPoint());
    EXPECT_TRUE(widget->isIgnoreContentAdaptWithSize());
    EXPECT_EQ(Size::ZERO, widget->getContentSize());
    EXPECT_TRUE(widget->isEnabled());
    EXPECT_TRUE(widget->isBright());
    EXPECT_FALSE(widget->isTouchEnabled());
    EXPECT_TRUE(widget->isFocusEnabled());
    EXPECT_FALSE(widget->isFocused());
    EXPECT_TRUE(widget->isCascadeColorEnabled());
    EXPECT_TRUE(widget->isCascadeOpacityEnabled());
    EXPECT_EQ("Widget", widget->getDescription());
}

TEST_F(WidgetTest, AWidgetIgnoringItsSizeKeepsTheRenderersSizeAndAnchor) {
    // Ignoring is on by default, so the request for 100 x 50 is only remembered as the custom size
    // while the content stays 20 x 10. With the default anchor of one half the anchor in points is
    // (10, 5); taken from the requested size it would be (50, 25).
    HookedWidget* widget = HookedWidget::create(nullptr, Size(20, 10));
    widget->setContentSize(Size(100, 50));
    EXPECT_EQ(Size(100, 50), widget->getCustomSize());
    EXPECT_EQ(Size(20, 10), widget->getContentSize());
    // The anchor in points belongs to the size shown, not the size asked for.
    EXPECT_EQ(Vec2(10, 5), widget->getAnchorPointInPoints());

    widget->ignoreContentAdaptWithSize(false);
    // The size is asked for again after the switch, so this check does not show whether the switch
    // alone would bring the custom size back.
    widget->setContentSize(Size(100, 50));
    EXPECT_EQ(Size(100, 50), widget->getContentSize());
}

// Widget parent 200 x 100 in the running scene; the child is added per test.
class PercentTest : public WidgetTest {
protected:
    // Ignoring is turned off before the size is set; otherwise the parent would keep its
    // renderer's size and not the 200 x 100 that the tests reckon with. The child stays unattached
    // so that each test picks the moment it gets a parent.
    void SetUp() override {
        WidgetTest::SetUp();
        parent = Widget::create();
        parent->ignoreContentAdaptWithSize(false);
        parent->setContentSize(Size(200, 100));
        child = Widget::create();
        child->ignoreContentAdaptWithSize(false);
    }

    Widget* parent = nullptr;
    Widget* child = nullptr;
};

TEST_F(PercentTest, APercentWidgetFollowsItsWidgetParentsSize) {
    // Fractions come first, while there is no parent to measure against. Once the pair is in the
    // scene they become 200 * 0.5 = 100 by 100 * 0.25 = 25, and the position (100, 50).
    child->setSizeType(Widget::SizeType::PERCENT);
    child->setSizePercent(Vec2(0.5f, 0.25f));
    child->setPositionType(Widget::PositionType::PERCENT);
    child->setPositionPercent(Vec2(0.5f, 0.5f));
    parent->addChild(child);
    scene->addChild(parent);
    EXPECT_EQ(Size(100, 25), child->getContentSize());
    EXPECT_EQ(Vec2(100, 50), child->getPosition());

    // Only the parent's width doubles, so the child's width and x double to 200 while its height
    // 25 and y 50 stay. The child itself is not called.
    parent->setContentSize(Size(400, 100));
    EXPECT_EQ(Size(200, 25), child->getContentSize());
    EXPECT_EQ(Vec2(200, 50), child->getPosition());
}

TEST_F(PercentTest, AnAbsoluteWidgetGetsItsFractionsOnEntering) {
    // The reverse direction: points are given and fractions follow from them. 50/200 and 50/100
    // give (0.25, 0.5), while 20/200 and 30/100 give (0.1, 0.3).
    child->setContentSize(Size(50, 50));
    child->setPosition(Vec2(20, 30));
    parent->addChild(child);
    scene->addChild(parent);
    EXPECT_EQ(Vec2(0.25f, 0.5f), child->getSizePercent());
    EXPECT_EQ(Vec2(0.1f, 0.3f), child->getPositionPercent());

    // A running widget under a widget parent measures every move.
    child->setPosition(Vec2(100, 10));
    EXPECT_EQ(Vec2(0.5f, 0.1f), child->getPositionPercent());
}

TEST_F(PercentTest, AParentWithoutExtentGivesZeroFractionsNotADivision) {
    // Each axis is zero alone and then both together, since a guard on one axis would not cover
    // the other.
    const Size sizes[] = {Size(0, 100), Size(200, 0), Size(0, 0)};
    for (const Size& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        Widget* flat = Widget::create();
        flat->ignoreContentAdaptWithSize(false);
        flat->setContentSize(size);
        Widget* inner = Widget::create();
        inner->ignoreContentAdaptWithSize(false);
        inner->setContentSize(Size(40, 40));
        inner->setPosition(Vec2(10, 10));
        flat->addChild(inner);
        scene->addChild(flat);

        // Size fractions are worked out per axis: under 200 x 0 the width still gives 40/200 = 0.2
        // and only the height falls to 0. The position is stricter: one zero axis makes both of
        // its fractions zero, so the 10/200 along x is not reported.
        const Vec2 sizePercent = inner->getSizePercent();
        EXPECT_EQ(size.width > 0 ? 0.2f : 0.0f, sizePercent.x);
        EXPECT_EQ(size.height > 0 ? 0.4f : 0.0f, sizePercent.y);
        EXPECT_EQ(Vec2::ZERO, inner->getPositionPercent());

        // The size type was left alone, yet a running widget applies new size fractions at once.
        // Under 0 x 100 that makes 0 x 50.
        inner->setSizePercent(Vec2(0.5f, 0.5f));
        EXPECT_EQ(Size(size.width * 0.5f, size.height * 0.5f), inner->getContentSize());
    }
}

TEST_F(PercentTest, SettingTheSizeTypeAloneDoesNotResize) {
    child->setContentSize(Size(30, 30));
    // The parent stays out of the scene throughout, so neither of them is running.
    parent->addChild(child);
    child->setSizePercent(Vec2(0.5f, 0.5f));  // not running: the size stays
    child->setSizeType(Widget::SizeType::PERCENT);
    EXPECT_EQ(Size(30, 30), child->getContentSize());

    // The explicit call does the work that was put off: half of 200 x 100 is 100 x 50.
    child->updateSizeAndPosition();
    EXPECT_EQ(Size(100, 50), child->getContentSize());
}

TEST_F(WidgetTest, BrightAndHighlightRunTheMatchingHooks) {
    struct Case {
        const char* name;
        bool bright;
        bool highlight;
        Strings hooks;
    };
    // The hook depends on both flags: a highlight on a dim widget runs the disabled hook, not the
    // pressed one.
    const Case cases[] = {
        {"brightPressed", true, true, {"pressed"}},
        {"brightReleased", true, false, {}},  // unchanged: nothing runs
        {"dimPressed", false, true, {"disabled"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HookedWidget* widget = HookedWidget::create(&journal);
        widget->setBright(c.bright);
        // Setting the brightness may run a hook of its own; clearing here leaves only what the
        // highlight causes.
        journal.clear();
        widget->setHighlighted(c.highlight);
        EXPECT_EQ(c.hooks, journal);
    }

    HookedWidget* widget = HookedWidget::create(&journal);
    widget->setHighlighted(true);
    journal.clear();
    widget->setBright(true);  // back to normal, even from the highlight style
    widget->setEnabled(false);  // the flag only
    EXPECT_EQ(Strings{"normal"}, journal);
}

TEST_F(WidgetTest, LayoutParametersAreKeptOnePerKind) {
    Widget* widget = Widget::create();
    LinearLayoutParameter* linear = LinearLayoutParameter::create();
    RelativeLayoutParameter* relative = RelativeLayoutParameter::create();
    // Each kind has its own slot and the kind set last is the current one. Null leaves both slots
    // and the current kind as they were, so the relative one is still current and the linear one
    // can still be fetched by type.
    widget->setLayoutParameter(linear);
    widget->setLayoutParameter(relative);
    widget->setLayoutParameter(nullptr);
    EXPECT_EQ(relative, widget->getLayoutParameter());
    EXPECT_EQ(linear, widget->getLayoutParameter(LayoutParameter::Type::LINEAR));

    // The extra reference keeps the old parameter alive whatever the widget does, so its count can
    // be read after the replacement.
    linear->retain();
    const unsigned int references = linear->getReferenceCount();
    widget->setLayoutParameter(LinearLayoutParameter::create());
    // Replacing the parameter gives up exactly one reference, the widget's own.
    EXPECT_EQ(references - 1, linear->getReferenceCount());
    // Setting a linear parameter also makes linear the current kind again, in place of relative.
    EXPECT_EQ(LayoutParameter::Type::LINEAR, widget->getLayoutParameter()->getLayoutType());
    linear->release();
}

// Counts its per-frame updates.
class TickingWidget : public Widget {
public:
    static TickingWidget* create() {
        auto* widget = new TickingWidget();
        widget->init();
        widget->autorelease();
        return widget;
    }
    // One call is one tick whatever the time step, so the count equals the number of scheduler
    // steps that reached the widget.
    void update(float) override { ++ticks; }
    int ticks = 0;
};

TEST_F(WidgetTest, LeavingTheSceneEndsTheWidgetsUpdateForGood) {
    Scheduler* scheduler = director->getScheduler();
    TickingWidget* widget = TickingWidget::create();
    scene->addChild(widget);
    widget->scheduleUpdate();
    scheduler->update(0.1f);
    EXPECT_EQ(1, widget->ticks);

    // A plain node would only be paused and resume on its return.
    scene->removeChild(widget, false);
    // The widget had no parent for a moment; the pool's reference from create carries it across.
    // Its update is not scheduled again here, so the count has to stay at 1.
    scene->addChild(widget);
    scheduler->update(0.1f);
    EXPECT_EQ(1, widget->ticks);
}

TEST(LayoutParameterTest, ClonesAndCopiesKeepTheReceiversKind) {
    RelativeLayoutParameter* relative = RelativeLayoutParameter::create();
    relative->setAlign(RelativeLayoutParameter::RelativeAlign::LOCATION_ABOVE_CENTER);
    relative->setRelativeName("a");
    relative->setRelativeToWidgetName("b");
    relative->setMargin(Margin(1, 2, 3, 4));
    relative->setPut(true);
    // Clone returns the base type, so the cast is what proves that the copy is of the receiver's
    // kind.
    auto* copy = dynamic_cast<RelativeLayoutParameter*>(relative->clone());
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(relative, copy);
    EXPECT_EQ(RelativeLayoutParameter::RelativeAlign::LOCATION_ABOVE_CENTER, copy->getAlign());
    // Pins the enumerator's number, so inserting or reordering values ahead of it makes this fail.
    EXPECT_EQ(11, static_cast<int>(copy->getAlign()));
    EXPECT_EQ("a", copy->getRelativeName());
    EXPECT_EQ("b", copy->getRelativeToWidgetName());
    EXPECT_EQ(Margin(1, 2, 3, 4), copy->getMargin());
    // Of the values set above, the put flag is the one that does not carry over to the copy.
    EXPECT_FALSE(copy->isPut());

    LayoutParameter* plain = LayoutParameter::create();
    plain->setMargin(Margin(5, 6, 7, 8));
    LinearLayoutParameter* linear = LinearLayoutParameter::create();
    linear->setGravity(LinearLayoutParameter::LinearGravity::CENTER_HORIZONTAL);
    // The source is of the plain kind and has no gravity to offer: the margin is taken over while
    // the receiver keeps its kind and gravity.
    linear->copyProperties(plain);
    EXPECT_EQ(Margin(5, 6, 7, 8), linear->getMargin());
    EXPECT_EQ(LayoutParameter::Type::LINEAR, linear->getLayoutType());
    EXPECT_EQ(LinearLayoutParameter::LinearGravity::CENTER_HORIZONTAL, linear->getGravity());
    // This test has no fixture to drain the pool, so it does so itself. The pointers above must
    // not be used afterwards.
    PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST_F(WidgetTest, CloneCopiesTheWidgetAndItsWidgetChildrenOnly) {
    Widget* model = Widget::create();
    model->setTag(7);
    model->setName("model");
    model->ignoreContentAdaptWithSize(false);
    model->setContentSize(Size(80, 40));
    model->setSizeType(Widget::SizeType::PERCENT);
    model->setSizePercent(Vec2(0.3f, 0.6f));
    model->setPositionType(Widget::PositionType::PERCENT);
    model->setPositionPercent(Vec2(0.2f, 0.4f));
    model->setFlippedX(true);
    model->setColor(Color3B(10, 20, 30));
    model->setOpacity(99);
    model->setActionTag(42);
    LinearLayoutParameter* linear = LinearLayoutParameter::create();
    linear->setGravity(LinearLayoutParameter::LinearGravity::RIGHT);
    model->setLayoutParameter(linear);
    RelativeLayoutParameter* relative = RelativeLayoutParameter::create();
    relative->setRelativeName("r");
    model->setLayoutParameter(relative);
    // This replaces the first linear parameter and its gravity, so the local pointer is fetched
    // anew and the gravity set again. The model now holds both kinds with linear current, and the
    // copy has to match that.
    model->setLayoutParameter(LinearLayoutParameter::create());  // the current kind: linear again
    linear = static_cast<LinearLayoutParameter*>(model->getLayoutParameter());
    linear->setGravity(LinearLayoutParameter::LinearGravity::RIGHT);
    Widget* first = Widget::create();
    first->setTag(1);
    Widget* second = Widget::create();
    second->setTag(2);
    // A plain node sits between the two widgets and another among the protected children, so a
    // copy that took every child would show in the count and in the tags by index.
    model->addChild(first);
    model->addChild(Node::create());
    model->addChild(second);
    model->addProtectedChild(Node::create());

    Widget* copy = model->clone();
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(7, copy->getTag());
    EXPECT_EQ("model", copy->getName());
    EXPECT_EQ(Widget::SizeType::PERCENT, copy->getSizeType());
    EXPECT_EQ(Vec2(0.3f, 0.6f), copy->getSizePercent());
    EXPECT_EQ(Widget::PositionType::PERCENT, copy->getPositionType());
    EXPECT_EQ(Vec2(0.2f, 0.4f), copy->getPositionPercent());
    // The model has no parent to take a percentage of, so its 80 x 40 stands and is copied as it
    // is.
    EXPECT_EQ(Size(80, 40), copy->getContentSize());
    EXPECT_TRUE(copy->isFlippedX());
    EXPECT_FALSE(copy->isFlippedY());
    EXPECT_EQ(Color3B(10, 20, 30), copy->getColor());
    EXPECT_EQ(99, copy->getOpacity());
    EXPECT_EQ(42, copy->getActionTag());

    auto* copiedLinear = dynamic_cast<LinearLayoutParameter*>(copy->getLayoutParameter());
    ASSERT_NE(nullptr, copiedLinear);
    // The copy holds parameter objects of its own with equal values, so later changes to one
    // widget's layout do not reach the other.
    EXPECT_NE(linear, copiedLinear);
    EXPECT_EQ(LinearLayoutParameter::LinearGravity::RIGHT, copiedLinear->getGravity());
    auto* copiedRelative = dynamic_cast<RelativeLayoutParameter*>(
        copy->getLayoutParameter(LayoutParameter::Type::RELATIVE));
    ASSERT_NE(nullptr, copiedRelative);
    EXPECT_NE(relative, copiedRelative);
    EXPECT_EQ("r", copiedRelative->getRelativeName());

    // Asserted, not just expected, because the indexed reads below need both children to exist.
    ASSERT_EQ(2u, copy->getChildrenCount());
    EXPECT_NE(first, copy->getChildren().at(0));
    EXPECT_EQ(1, copy->getChildren().at(0)->getTag());
    EXPECT_EQ(2, copy->getChildren().at(1)->getTag());
    EXPECT_TRUE(copy->getProtectedChildren().empty());
}

}  // namespace
}  // namespace ui
}  // namespace brim
