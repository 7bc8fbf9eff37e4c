/*
 * Tests a button built from three image renderers and a title label: how they are fitted to the
 * button's size, which image shows in each state, and what survives reloading, flipping,
 * nine-slice switching and cloning. Fits wait for the next visit, so a test that changes the size
 * calls fit() before it reads scales. The pressed zoom runs through the shared action manager,
 * which the tests advance by hand with step() and empty again in TearDown(). The last tests draw
 * real frames and probe single pixels.
 */
#include "ui/Button.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "../../effects/effects_test_context.h"
#include "../../fonts/FontFixtures.h"
#include "../widget_creation.h"
#include "2d/Sprite.h"
#include "2d/SpriteBatchNode.h"
#include "2d/actions/ActionManager.h"
#include "2d/labels/Label.h"
#include "extensions/Scale9Sprite.h"
#include "renderer/TextureCache.h"
#include "ui/Layout.h"
#include "ui/RendererFit.h"

namespace brim {
namespace ui {
namespace {

using extension::Scale9Sprite;
using testing::Colour;
using testing::kBlack;
using testing::kBlue;
using testing::kGreen;
using testing::kRed;

const Vec2 kNoScale(1, 1);

// A button whose cloning step can be called with any model.
class CopyableButton : public Button {
public:
    using Button::copySpecialProperties;
};

class ButtonTest : public testing::EffectsTestContext {
protected:
    // A running action holds its target, and the manager is reached through the Director
    // singleton, so leftover actions are dropped before the base class tears its context down.
    void TearDown() override {
        Director::getInstance()->getActionManager()->removeAllActions();
        EffectsTestContext::TearDown();
    }

    // A width x height PNG of one colour in the test's folder.
    std::string image(const std::string& name, int width, int height, const Colour& colour) {
        // The returned path is also the key under which the texture cache files the loaded image,
        // which is what cached() relies on.
        const std::string path = folder.path() + name;
        savePng(path, width, height, solid(width, height, testing::rgba(colour)));
        return path;
    }

    // Normal 20 x 10, pressed 10 x 10, disabled 40 x 20.
    Button* threeStateButton() {
        // The three sizes differ so that each image needs its own scale in a button of one size; a
        // scale taken from the wrong image then shows up in the numbers.
        return Button::create(image("normal.png", 20, 10, kRed), image("pressed.png", 10, 10, kGreen),
                              image("disabled.png", 40, 20, kBlue));
    }

    // While the size is ignored, the button takes its size from the normal image. The setting
    // therefore goes off first, so that the given size holds.
    static Button* fixedSize(Button* button, const Size& size) {
        button->ignoreContentAdaptWithSize(false);
        button->setContentSize(size);
        return button;
    }

    // Runs the fits that wait for the next drawing.
    static void fit(Node* widget) { widget->visit(renderer(), Mat4::IDENTITY, 0); }

    static Vec2 scaleOf(Node* node) { return Vec2(node->getScaleX(), node->getScaleY()); }

    // Tests compare the returned pointer with a renderer's texture, which proves that the renderer
    // shows exactly the image loaded from this path.
    static Texture2D* cached(const std::string& path) {
        return Director::getInstance()->getTextureCache()->getTextureForKey(path);
    }

    // Advances actions by an exact time, independent of any real clock, so the tests can stop in
    // the middle of a zoom.
    static void step(float seconds) { Director::getInstance()->getActionManager()->update(seconds); }
};

// --- the fitting rule shared by the leaf widgets ------------------------------------------------

TEST_F(ButtonTest, TheFitScalesPlainRenderersStretchesNineSliceOnesAndCentresThem) {
    // The result is the scale the fit reports, or nothing when it has none to report; scale and
    // position are what the renderer holds afterwards. For a plain 20 x 10 texture in a 40 x 40
    // widget the scale is 40 / 20 = 2 by 40 / 10 = 4, and the centre is (20, 20).
    struct Case {
        const char* name;
        bool nineSlice;
        bool ignoreSize;
        Size texture;
        std::optional<Vec2> result;
        Vec2 scale;
        Vec2 position;
    };
    // Start values that no fit in the table produces, so a property the fit leaves alone can be
    // told from one it sets.
    const Vec2 untouchedScale(3, 3);
    const Vec2 untouchedPosition(7, 7);
    // A texture without width or height would mean a division by zero: the fit reports nothing,
    // resets the scale to 1 and leaves the position. A nine-slice renderer keeps its scale of 3 in
    // both rows, because it is stretched through its content size; it is centred even when the
    // size is ignored.
    const Case cases[] = {
        {"plain, fixed size", false, false, Size(20, 10), Vec2(2, 4), Vec2(2, 4), Vec2(20, 20)},
        {"plain, ignoring the size", false, true, Size(20, 10), kNoScale, kNoScale, Vec2(20, 20)},
        {"plain, texture without width", false, false, Size(0, 10), std::nullopt, kNoScale, untouchedPosition},
        {"plain, texture without height", false, false, Size(20, 0), std::nullopt, kNoScale, untouchedPosition},
        {"nine-slice, fixed size", true, false, Size(20, 10), kNoScale, untouchedScale, Vec2(20, 20)},
        {"nine-slice, ignoring the size", true, true, Size(20, 10), std::nullopt, untouchedScale, Vec2(20, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Widget* widget = Widget::create();
        widget->ignoreContentAdaptWithSize(c.ignoreSize);
        widget->setContentSize(Size(40, 40));
        // The cast gives both branches of the conditional a common type, since the two sprite
        // pointers do not convert to each other.
        Node* renderer = c.nineSlice ? static_cast<Node*>(Scale9Sprite::create()) : Sprite::create();
        renderer->setScaleX(untouchedScale.x);
        renderer->setScaleY(untouchedScale.y);
        renderer->setPosition(untouchedPosition);

        EXPECT_EQ(fitRenderer(renderer, c.texture, *widget, c.nineSlice), c.result);
        EXPECT_EQ(scaleOf(renderer), c.scale);
        EXPECT_EQ(renderer->getPosition(), c.position);
        // Only here does the widget's size reach the renderer as a content size, in place of a
        // scale.
        if (c.nineSlice && !c.ignoreSize) {
            EXPECT_EQ(renderer->getContentSize(), Size(40, 40));
        }
    }
}

TEST_F(ButtonTest, LabelDimensionsFromWidgetExtentsAreNeverOutOfRange) {
    // Fractions are cut off, so 30.7 gives 30. Negative extents and NaN give 0, and 1e30 stops at
    // 4294967295, the largest 32-bit unsigned value. A bare cast of such out-of-range floats to
    // unsigned is undefined behaviour in C++.
    const std::pair<float, unsigned> cases[] = {
        {30.7f, 30u}, {0.0f, 0u}, {-5.0f, 0u}, {-1e30f, 0u}, {1e30f, 4294967295u}, {std::nanf(""), 0u}};
    for (const auto& [extent, dimension] : cases) {
        EXPECT_EQ(toLabelDimension(extent), dimension) << extent;
    }
}

TEST_F(ButtonTest, EachImageIsFittedByItsOwnSizeAndOnlyTheNormalOneSizesTheButton) {
    Button* button = threeStateButton();
    // The normal image is 20 x 10; the larger disabled image of 40 x 20 has no say in the size.
    EXPECT_EQ(button->getContentSize(), Size(20, 10));
    EXPECT_EQ(button->getVirtualRendererSize(), Size(20, 10));
    fit(button);
    EXPECT_EQ(scaleOf(button->getNormalRenderer()), kNoScale);
    EXPECT_EQ(button->getNormalRenderer()->getPosition(), Vec2(10, 5));

    fixedSize(button, Size(40, 40));
    fit(button);
    // Each scale is 40 divided by the image's own extent: 40 / 20 and 40 / 10 for the normal
    // image, 40 / 10 twice for the pressed one, 40 / 40 and 40 / 20 for the disabled one.
    EXPECT_EQ(scaleOf(button->getNormalRenderer()), Vec2(2, 4));
    EXPECT_EQ(scaleOf(button->getPressedRenderer()), Vec2(4, 4));
    EXPECT_EQ(scaleOf(button->getDisabledRenderer()), Vec2(1, 2));
    EXPECT_EQ(button->getTitleRenderer()->getPosition(), Vec2(20, 20));

    // An image that does not load leaves an empty renderer at scale 1 where it was.
    Button* broken = fixedSize(Button::create(folder.path() + "missing.png"), Size(40, 40));
    fit(broken);
    EXPECT_EQ(scaleOf(broken->getNormalRenderer()), kNoScale);
    EXPECT_EQ(broken->getNormalRenderer()->getPosition(), Vec2::ZERO);
}

// --- press states ---------------------------------------------------------------------------------

TEST_F(ButtonTest, WithoutAPressedImageAPressEnlargesAPlainButtonAtOnceAndGreysANineSliceOne) {
    Button* plain = fixedSize(Button::create(image("normal.png", 20, 10, kRed)), Size(40, 40));
    plain->setPressedActionEnabled(true);
    fit(plain);
    plain->setHighlighted(true);
    // The zoom adds 0.1 to the fitted scale on both axes, 2 + 0.1 and 4 + 0.1. A factor would have
    // kept the ratio of 1 to 2 between them.
    EXPECT_NEAR(plain->getNormalRenderer()->getScaleX(), 2.1f, 1e-5f);
    EXPECT_NEAR(plain->getNormalRenderer()->getScaleY(), 4.1f, 1e-5f);
    EXPECT_EQ(plain->getNormalRenderer()->getNumberOfRunningActions(), 0);
    // With no pressed image to swap in, the normal one has to stay visible during the press.
    EXPECT_TRUE(plain->getNormalRenderer()->isVisible());
    plain->setHighlighted(false);
    EXPECT_EQ(scaleOf(plain->getNormalRenderer()), Vec2(2, 4));

    Button* nineSlice = Button::create(image("normal.png", 20, 10, kRed), "", image("off.png", 20, 10, kBlue));
    // Must come before the size is set: nine-slice mode stops the button from ignoring its size,
    // so 40 x 40 holds without a call to fixedSize().
    nineSlice->setScale9Enabled(true);
    nineSlice->setContentSize(Size(40, 40));
    nineSlice->setColor(Color3B(200, 100, 50));
    fit(nineSlice);
    nineSlice->setHighlighted(true);
    // The grey replaces the button's colour on the renderer instead of being mixed with it, so the
    // release has to put (200, 100, 50) back.
    EXPECT_EQ(nineSlice->getNormalRenderer()->getColor(), Color3B(166, 166, 166));
    EXPECT_EQ(scaleOf(nineSlice->getNormalRenderer()), kNoScale);
    nineSlice->setHighlighted(false);
    // (The empty pressed renderer has no parts to colour.)
    for (Node* renderer : {nineSlice->getNormalRenderer(), nineSlice->getDisabledRenderer()}) {
        EXPECT_EQ(renderer->getColor(), Color3B(200, 100, 50));
    }
}

// An action on a button that is not shown would wait, holding its image and
// the action manager in a cycle that outlives the button.
TEST_F(ButtonTest, OffTheRunningSceneThePressedActionTakesItsScaleAtOnce) {
    // onEnter() is not called on this button, which is the one difference in set-up from the
    // animated test below.
    Button* button = fixedSize(threeStateButton(), Size(40, 40));
    button->setPressedActionEnabled(true);
    fit(button);
    Node* normal = button->getNormalRenderer();
    Node* pressed = button->getPressedRenderer();
    button->setHighlighted(true);
    EXPECT_EQ(pressed->getNumberOfRunningActions(), 0);
    // The pressed image's fitted scale is 40 / 10 = 4, and the zoom adds 0.1 without any step of
    // the action manager.
    EXPECT_NEAR(pressed->getScaleX(), 4.1f, 1e-5f);
    button->setHighlighted(false);
    EXPECT_EQ(normal->getNumberOfRunningActions(), 0);
    EXPECT_EQ(scaleOf(normal), Vec2(2, 4));
}

TEST_F(ButtonTest, WithAPressedImageThePressedActionZoomsInAndTheReleaseZoomsBack) {
    Button* button = fixedSize(threeStateButton(), Size(40, 40));
    button->setPressedActionEnabled(true);
    button->onEnter();  // running, so that its images' actions run
    fit(button);
    Node* normal = button->getNormalRenderer();
    Node* pressed = button->getPressedRenderer();

    button->setHighlighted(true);
    EXPECT_TRUE(pressed->isVisible());
    EXPECT_FALSE(normal->isVisible());
    // The value is the pressed image's fitted 4 plus 0.1, not the normal image's own 2 plus 0.1.
    EXPECT_NEAR(normal->getScaleX(), 4.1f, 1e-5f) << "the hidden image takes the pressed size at once";
    EXPECT_EQ(pressed->getNumberOfRunningActions(), 1);
    step(0.0f);  // an action's first step starts its clock
    // Stops inside the zoom: after 0.025 s the scale must lie strictly between the fitted 4.0 and
    // the final 4.1.
    step(0.025f);
    EXPECT_GT(pressed->getScaleX(), 4.0f);
    EXPECT_LT(pressed->getScaleX(), 4.1f);
    // Brings the total to 0.055 s, past the end of the zoom, so the action has finished and left
    // the manager.
    step(0.03f);
    EXPECT_NEAR(pressed->getScaleX(), 4.1f, 1e-5f);
    EXPECT_NEAR(pressed->getScaleY(), 4.1f, 1e-5f);
    EXPECT_EQ(pressed->getNumberOfRunningActions(), 0);

    button->setHighlighted(false);
    EXPECT_TRUE(normal->isVisible());
    // The image being hidden jumps straight to its fitted scale; only the one coming into view is
    // animated.
    EXPECT_EQ(scaleOf(pressed), Vec2(4, 4));
    EXPECT_EQ(normal->getNumberOfRunningActions(), 1);
    // The release starts a new action, which needs its own first step before time counts.
    step(0.0f);
    // One step longer than the zoom back: the action stops at the fitted scale and does not
    // overshoot.
    step(0.06f);
    EXPECT_NEAR(normal->getScaleX(), 2.0f, 1e-5f);
    EXPECT_NEAR(normal->getScaleY(), 4.0f, 1e-5f);

    // Without the action the images only swap.
    button->setPressedActionEnabled(false);
    button->setHighlighted(true);
    EXPECT_EQ(pressed->getNumberOfRunningActions(), 0);
    EXPECT_EQ(scaleOf(pressed), Vec2(4, 4));
    // Balances the onEnter() made by hand above, since no scene will take this button off stage.
    button->onExit();
}

TEST_F(ButtonTest, DisablingShowsTheDisabledImageAndPutsTheFittedScalesBack) {
    Button* button = fixedSize(threeStateButton(), Size(40, 40));
    fit(button);
    // The press comes first so that disabling has a visible pressed image to hide, not just the
    // normal one.
    button->setHighlighted(true);
    button->setBright(false);
    EXPECT_FALSE(button->getNormalRenderer()->isVisible());
    EXPECT_FALSE(button->getPressedRenderer()->isVisible());
    EXPECT_TRUE(button->getDisabledRenderer()->isVisible());
    // The virtual renderer follows the state: it is the image now showing, not permanently the
    // normal one.
    EXPECT_EQ(button->getVirtualRenderer(), button->getDisabledRenderer());
    EXPECT_EQ(scaleOf(button->getNormalRenderer()), Vec2(2, 4));
    EXPECT_EQ(scaleOf(button->getPressedRenderer()), Vec2(4, 4));
}

// --- images ----------------------------------------------------------------------------------------

TEST_F(ButtonTest, LoadingAnEmptyNameKeepsTheImageItsNameAndItsSource) {
    using Load = void (Button::*)(const std::string&, Widget::TextureResType);
    using Name = const std::string& (Button::*)() const;
    using Kind = Widget::TextureResType (Button::*)() const;
    using Renderer = Node* (Button::*)() const;
    // Pointers to members let one loop put the same demands on three separate sets of loaders and
    // getters.
    struct Case {
        const char* name;
        Load load;
        Name fileName;
        Kind kind;
        Renderer renderer;
    };
    const Case cases[] = {
        {"normal", &Button::loadTextureNormal, &Button::getNormalFileName, &Button::getNormalTextureType,
         &Button::getNormalRenderer},
        {"pressed", &Button::loadTexturePressed, &Button::getPressedFileName, &Button::getPressedTextureType,
         &Button::getPressedRenderer},
        {"disabled", &Button::loadTextureDisabled, &Button::getDisabledFileName, &Button::getDisabledTextureType,
         &Button::getDisabledRenderer},
    };
    const std::string file = image("state.png", 12, 6, kGreen);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new button for each row, so an image loaded into one slot cannot stand in for another.
        Button* button = Button::create();
        (button->*c.load)(file, Widget::TextureResType::LOCAL);
        // The cast holds because nine-slice mode is off on a new button, where the renderers are
        // sprites.
        auto* sprite = static_cast<Sprite*>((button->*c.renderer)());
        // Fatal, because the later comparison would say nothing about keeping the image if it had
        // never been loaded.
        ASSERT_EQ(sprite->getTexture(), cached(file));

        (button->*c.load)("", Widget::TextureResType::PLIST);
        EXPECT_EQ((button->*c.fileName)(), file);
        // The empty load passed PLIST, so a call that stored the type before looking at the name
        // would show here.
        EXPECT_EQ((button->*c.kind)(), Widget::TextureResType::LOCAL);
        EXPECT_EQ(sprite->getTexture(), cached(file));
        EXPECT_EQ(sprite->getContentSize(), Size(12, 6));
    }
}

TEST_F(ButtonTest, SwitchingNineSliceReloadsTheImagesAndRestoresTheIgnoreSizeSetting) {
    for (const bool ignoring : {true, false}) {
        SCOPED_TRACE(ignoring);
        Button* button = threeStateButton();
        button->ignoreContentAdaptWithSize(ignoring);
        // Set while the button still uses plain sprites: the insets must be stored and handed to
        // the nine-slice renderers made later.
        button->setCapInsets(Rect(2, 2, 4, 4));

        button->setScale9Enabled(true);
        // Nine-slice mode needs a size to stretch to, so it turns the setting off whatever it was
        // before.
        EXPECT_FALSE(button->isIgnoreContentAdaptWithSize());
        button->ignoreContentAdaptWithSize(true);
        EXPECT_FALSE(button->isIgnoreContentAdaptWithSize()) << "refused while nine-slice";
        const std::pair<Node*, const char*> images[] = {{button->getNormalRenderer(), "normal.png"},
                                                        {button->getPressedRenderer(), "pressed.png"},
                                                        {button->getDisabledRenderer(), "disabled.png"}};
        for (const auto& [renderer, file] : images) {
            // The cast succeeds only if the switch replaced the sprite by an object of the other
            // class.
            auto* nineSlice = dynamic_cast<Scale9Sprite*>(renderer);
            ASSERT_NE(nineSlice, nullptr) << file;
            EXPECT_EQ(nineSlice->getBatchNode()->getTexture(), cached(folder.path() + file));
            EXPECT_EQ(nineSlice->getCapInsets(), Rect(2, 2, 4, 4));
        }
        // Three images and the title make four; a replaced renderer left among the children would
        // raise the count.
        EXPECT_EQ(button->getProtectedChildren().size(), 4u) << "the sprites are gone";

        button->setScale9Enabled(false);
        // The value from before the switch returns. In the pass with false this also shows that
        // the refused call above did not overwrite the remembered value.
        EXPECT_EQ(button->isIgnoreContentAdaptWithSize(), ignoring);
        // Asked for again, because the switch replaces the renderers and the pointers gathered
        // above belong to the nine-slice ones.
        auto* normal = dynamic_cast<Sprite*>(button->getNormalRenderer());
        ASSERT_NE(normal, nullptr);
        EXPECT_EQ(normal->getTexture(), cached(folder.path() + "normal.png"));
        EXPECT_EQ(button->getProtectedChildren().size(), 4u);
    }
}

TEST_F(ButtonTest, FlippingMirrorsSpritesByTheirFlagNineSliceImagesAndTheTitleByTheirScale) {
    for (const bool nineSlice : {false, true}) {
        SCOPED_TRACE(nineSlice);
        Button* button = threeStateButton();
        button->setScale9Enabled(nineSlice);
        button->setFlippedX(true);
        button->setFlippedY(true);
        EXPECT_EQ(scaleOf(button->getTitleRenderer()), Vec2(-1, -1));
        for (Node* image : {button->getNormalRenderer(), button->getPressedRenderer(), button->getDisabledRenderer()}) {
            if (nineSlice) {
                // No fit has run and no size was set, so the mirrored scale is exactly -1 on both
                // axes.
                EXPECT_EQ(scaleOf(image), Vec2(-1, -1));
            } else {
                EXPECT_TRUE(static_cast<Sprite*>(image)->isFlippedX());
                EXPECT_TRUE(static_cast<Sprite*>(image)->isFlippedY());
            }
        }
        // A reload keeps the flip.
        button->loadTextureNormal(folder.path() + "pressed.png");
        // Sprites carry the flip as a flag of their own, which a reload has to leave set.
        if (!nineSlice) {
            EXPECT_TRUE(static_cast<Sprite*>(button->getNormalRenderer())->isFlippedX());
        }
        // Only the horizontal flip is taken back, so only the title's x scale returns to 1.
        button->setFlippedX(false);
        EXPECT_EQ(button->getTitleRenderer()->getScaleX(), 1.0f);
    }
}

// --- title --------------------------------------------------------------------------------------------

TEST_F(ButtonTest, ATitleFontNameThatIsAFileSwitchesToTrueTypeAndSizesAreWholePoints) {
    Button* button = Button::create();
    Label* title = button->getTitleRenderer();
    button->setTitleText("OK");
    // A name that is the path of a font file selects the TrueType label, which takes over the font
    // size stored so far.
    button->setTitleFontName(testing::dejaVuSans());
    EXPECT_EQ(title->getLabelType(), Label::LabelType::TTF);
    EXPECT_EQ(title->getTTFConfig().fontFilePath, testing::dejaVuSans());
    EXPECT_EQ(title->getTTFConfig().fontSize, 10) << "the stored size";
    // The button stores 14.7 as 14, and the TrueType label gets that whole number.
    button->setTitleFontSize(14.7f);
    EXPECT_EQ(button->getTitleFontSize(), 14.0f);
    EXPECT_EQ(title->getTTFConfig().fontSize, 14);
    EXPECT_EQ(button->getTitleText(), "OK");

    // No file has this name, so the label goes back from TrueType to a system font.
    button->setTitleFontName("No Such Font Family");
    EXPECT_EQ(title->getSystemFontName(), "No Such Font Family");
    button->setTitleFontSize(14.7f);
    // A system font takes the size unrounded, while the button itself still reports 14: label and
    // getter differ here.
    EXPECT_FLOAT_EQ(title->getSystemFontSize(), 14.7f);
    EXPECT_EQ(button->getTitleFontSize(), 14.0f);
    EXPECT_EQ(button->getTitleFontName(), "No Such Font Family");
}

// --- cloning ----------------------------------------------------------------------------------------------

TEST_F(ButtonTest, CopyingTakesAButtonsPropertiesAndIgnoresOtherWidgets) {
    Button* model = threeStateButton();
    model->setScale9Enabled(true);
    // Changes the insets of one image only, so that the copy has to carry them for each image
    // rather than as one common value.
    model->setCapInsetsPressedRenderer(Rect(1, 1, 2, 2));
    model->setTitleText("Go");
    model->setTitleColor(Color3B(10, 20, 30));
    model->setTitleFontSize(18);
    model->setPressedActionEnabled(true);

    // Button::create() would make a plain Button, without the cloning step that this subclass
    // makes public.
    auto* copy = testing::createInitialised<CopyableButton>();
    // Neither model is a button, so the copy must keep its initial values, which the next four
    // checks confirm.
    copy->copySpecialProperties(Widget::create());
    copy->copySpecialProperties(Layout::create());
    EXPECT_FALSE(copy->isScale9Enabled());
    EXPECT_EQ(copy->getNormalFileName(), "");
    EXPECT_EQ(copy->getTitleText(), "");
    EXPECT_FALSE(copy->isPressedActionEnabled());

    copy->copySpecialProperties(model);
    EXPECT_TRUE(copy->isScale9Enabled());
    EXPECT_EQ(copy->getPressedFileName(), model->getPressedFileName());
    EXPECT_EQ(copy->getCapInsetsPressedRenderer(), Rect(1, 1, 2, 2));
    EXPECT_EQ(copy->getTitleText(), "Go");
    EXPECT_EQ(copy->getTitleColor(), Color3B(10, 20, 30));
    EXPECT_EQ(copy->getTitleFontSize(), 18.0f);
    EXPECT_TRUE(copy->isPressedActionEnabled());

    // The public route to the same step: the clone must have the dynamic type Button, not just
    // that of a widget.
    auto* clone = dynamic_cast<Button*>(model->clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->getDisabledFileName(), model->getDisabledFileName());
    EXPECT_EQ(clone->getDescription(), "Button");
}

// --- drawn -------------------------------------------------------------------------------------------------

TEST_F(ButtonTest, EachStateShowsItsImageAtTheFittedSize) {
    Button* button = Button::create(image("n.png", 8, 8, kRed), image("p.png", 8, 8, kGreen),
                                    image("d.png", 8, 8, kBlue));
    fixedSize(button, Size(32, 32));
    button->setPosition(Vec2(32, 32));  // covers 16 to 48
    // The rows run in order on one button, so each starts from the state the row before has left.
    // The last therefore ends the press before it disables the button.
    struct Case {
        const char* state;
        std::function<void()> enter;
        Colour colour;
    };
    const Case cases[] = {
        {"normal", [] {}, kRed},
        {"pressed", [button] { button->setHighlighted(true); }, kGreen},
        {"disabled",
         [button] {
             button->setHighlighted(false);
             button->setBright(false);
         },
         kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        c.enter();
        frame(button);
        // The probes at 18 and 46 lie 2 inside the edges at 16 and 48, those at 13 and 51 lie 3
        // outside. An 8 x 8 image drawn unscaled would cover just 28 to 36 and miss the first two.
        EXPECT_TRUE(shows(18, 18, c.colour));
        EXPECT_TRUE(shows(46, 46, c.colour));
        EXPECT_TRUE(shows(32, 32, c.colour));
        EXPECT_TRUE(shows(13, 32, kBlack));
        EXPECT_TRUE(shows(51, 32, kBlack));
    }
}

TEST_F(ButtonTest, ANineSliceButtonKeepsItsCornersWhenStretched) {
    // 12 x 12: red 4 x 4 corners, green edges, a blue centre.
    testing::Rgba pixels = solid(12, 12, testing::rgba(kGreen));
    // The far corners start at 12 - 4 = 8. The order of painting is free beyond the green fill,
    // since the corners and the centre do not overlap.
    for (const auto& [x, y] : {std::pair{0, 0}, {8, 0}, {0, 8}, {8, 8}}) paint(pixels, 12, x, y, 4, 4, testing::rgba(kRed));
    paint(pixels, 12, 4, 4, 4, 4, testing::rgba(kBlue));
    const std::string file = folder.path() + "panel.png";
    savePng(file, 12, 12, pixels);

    Button* button = Button::create(file);
    button->setScale9Enabled(true);
    // The rectangle is the stretchable centre, which leaves borders of 4 on each side: 4 + 4 + 4 =
    // 12. At 48 x 48 the corners stay 4 wide, covering 8 to 12 and 52 to 56, and the centre grows
    // to 40. Scaled as a plain image by 4, the corner would reach from 8 to 24, and the probes at
    // (20, 9) and (18, 18) would be red.
    button->setCapInsets(Rect(4, 4, 4, 4));
    button->setContentSize(Size(48, 48));
    button->setPosition(Vec2(32, 32));  // covers 8 to 56
    frame(button);
    for (const auto& [x, y] : {std::pair{9, 9}, {10, 10}, {54, 9}, {9, 54}, {54, 54}}) {
        EXPECT_TRUE(shows(x, y, kRed));
    }
    // Away from the cuts, where the stretched parts blend with their neighbours.
    for (const auto& [x, y] : {std::pair{20, 9}, {32, 9}, {9, 32}, {54, 32}, {32, 54}}) {
        EXPECT_TRUE(shows(x, y, kGreen));
    }
    EXPECT_TRUE(shows(18, 18, kBlue));
    EXPECT_TRUE(shows(32, 32, kBlue));
    EXPECT_TRUE(shows(6, 32, kBlack));
}

}  // namespace
}  // namespace ui
}  // namespace brim
