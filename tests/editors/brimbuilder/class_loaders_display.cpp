// The default loaders of the shared library: one document per node kind,
// read with the reader and checked on the node it made.
#include "../../renderer/gl_test_context.h"
#include "CcbiTestSupport.h"
#include "2d/LayerColor.h"
#include "2d/Menu.h"
#include "2d/MenuItemSprite.h"
#include "2d/ParticleSystemQuad.h"
#include "2d/Sprite.h"
#include "editors/brimbuilder/CCBSelectorResolver.h"
#include "editors/brimbuilder/ExtensionLoaders.h"
#include "editors/brimbuilder/LayerLoaders.h"
#include "editors/brimbuilder/MenuItemLoaders.h"
#include "editors/brimbuilder/ParticleSystemQuadLoader.h"
#include "editors/brimbuilder/SpriteLoaders.h"
#include "extensions/ControlButton.h"
#include "extensions/ExtensionScrollView.h"
#include "extensions/Scale9Sprite.h"
#include "2d/labels/Label.h"

namespace brim {
namespace testing {
namespace {

using namespace brimtest;
using extension::Control;
using extension::ControlButton;
using extension::Scale9Sprite;
using extension::ScrollView;

// The helpers below go through this one, which turns the enum into the type number that
// ccbiProperty expects.
CcbiProperty prop(CCBPropertyType type, const std::string& name, CcbiValue value)
{
    return ccbiProperty(kType(type), name, std::move(value));
}
CcbiProperty byteProp(const std::string& name, std::uint8_t value)
{
    return prop(CCBPropertyType::Byte, name, ccbiBytes({value}));
}
// A colour is three bytes in the order red, green, blue, with no alpha; opacity is a property of
// its own.
CcbiProperty colorProp(const std::string& name, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return prop(CCBPropertyType::Color3, name, ccbiBytes({r, g, b}));
}
CcbiProperty checkProp(const std::string& name, bool value)
{
    return prop(CCBPropertyType::Check, name, ccbiBytes({std::uint8_t(value)}));
}
CcbiProperty sizeProp(const std::string& name, float width, float height)
{
    return prop(CCBPropertyType::Size, name, ccbiFloats({width, height}, {0}));
}
// The pair is two integers and no floats, source factor first. The name is fixed, as the layer,
// sprite and particle tests all set the pair under blendFunc.
CcbiProperty blendProp(int source, int destination)
{
    return prop(CCBPropertyType::Blendmode, "blendFunc", ccbiFloats({}, {source, destination}));
}
CcbiProperty textProp(CCBPropertyType type, const std::string& name, const std::string& text)
{
    return prop(type, name, ccbiStrings({text}));
}

// Labels, buttons and particle systems make GL objects: this suite runs under a display.
class ClassLoadersTest : public CcbiReaderTest {
public:
    // Sets up the GL context once, ahead of the first test, since the nodes that need it are
    // created during the read itself.
    static void SetUpTestSuite() { GLTestContext::SetUpTestSuite(); }

protected:
    // Reads a document whose root has the given class and properties, and casts that root to Made.
    // A failure is reported with EXPECT, as ASSERT needs a function that returns void, and then
    // null is returned, so callers must assert the result before they use it.
    template <typename Made>
    Made* readAs(const std::string& className, std::vector<CcbiProperty> properties)
    {
        CcbiNode root;
        root.className = className;
        root.properties = std::move(properties);
        Node* node = readRoot(root);
        EXPECT_NE(nullptr, node) << className;
        auto* made = dynamic_cast<Made*>(node);
        EXPECT_NE(nullptr, made) << className;
        return made;
    }
};

TEST_F(ClassLoadersTest, EveryDefaultClassNameHasItsLoader)
{
    struct Case {
        const char* className;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        bool (*isExpected)(NodeLoader*);
    };
    // typeid demands the exact loader class. With a dynamic_cast an entry would also pass for a
    // loader derived from the expected one, and the CCNode entry would accept every loader here.
    const Case cases[] = {
        {"CCNode", [](NodeLoader* l) { return typeid(*l) == typeid(NodeLoader); }},
        {"CCLayer", [](NodeLoader* l) { return typeid(*l) == typeid(LayerLoader); }},
        {"CCLayerColor", [](NodeLoader* l) { return typeid(*l) == typeid(LayerColorLoader); }},
        {"CCLayerGradient", [](NodeLoader* l) { return typeid(*l) == typeid(LayerGradientLoader); }},
        {"CCSprite", [](NodeLoader* l) { return typeid(*l) == typeid(SpriteLoader); }},
        {"CCLabelBMFont", [](NodeLoader* l) { return typeid(*l) == typeid(LabelBMFontLoader); }},
        {"CCLabelTTF", [](NodeLoader* l) { return typeid(*l) == typeid(LabelTTFLoader); }},
        {"CCScale9Sprite", [](NodeLoader* l) { return typeid(*l) == typeid(Scale9SpriteLoader); }},
        {"CCScrollView", [](NodeLoader* l) { return typeid(*l) == typeid(ScrollViewLoader); }},
        {"CCMenu", [](NodeLoader* l) { return typeid(*l) == typeid(MenuLoader); }},
        {"CCMenuItemImage", [](NodeLoader* l) { return typeid(*l) == typeid(MenuItemImageLoader); }},
        {"CCControlButton", [](NodeLoader* l) { return typeid(*l) == typeid(ControlButtonLoader); }},
        {"CCParticleSystemQuad", [](NodeLoader* l) { return typeid(*l) == typeid(ParticleSystemQuadLoader); }},
    };
    for (const Case& c : cases) {
        NodeLoader* loader = library->getNodeLoader(c.className);
        ASSERT_NE(nullptr, loader) << c.className;
        EXPECT_TRUE(c.isExpected(loader)) << c.className;
    }
    // Here just the presence of a loader is checked, not its class.
    EXPECT_NE(nullptr, library->getNodeLoader("CCBFile"));
    // A name that is not registered gives null instead of a default loader; the reader reports
    // such a class as having no corresponding node loader.
    EXPECT_EQ(nullptr, library->getNodeLoader("CCSkeleton"));
}

TEST_F(ClassLoadersTest, ATakenNameKeepsItsLoaderAndDoesNotHoldTheNewOne)
{
    NodeLoader* original = library->getNodeLoader("CCSprite");
    NodeLoader* second = NodeLoader::create();
    const auto countBefore = second->getReferenceCount();
    // The name is taken, so the first loader stays. The library must not retain the refused one
    // either, or that reference would have no entry to release it; the unchanged count shows this.
    library->registerNodeLoader("CCSprite", second);
    EXPECT_EQ(original, library->getNodeLoader("CCSprite"));
    EXPECT_EQ(countBefore, second->getReferenceCount());

    // Removing a name that is not registered is allowed and leaves the other entries alone.
    library->unregisterNodeLoader("CCNothing");
    EXPECT_EQ(original, library->getNodeLoader("CCSprite"));
    library->unregisterNodeLoader("CCSprite");
    EXPECT_EQ(nullptr, library->getNodeLoader("CCSprite"));
}

TEST_F(ClassLoadersTest, TheSharedLibraryIsRebuiltAfterItIsDestroyed)
{
    NodeLoaderLibrary* shared = NodeLoaderLibrary::getInstance();
    // The removed entry marks this instance: when CCMenu is back after destroyInstance, a new
    // library with the default loaders must have been built. The check fetches the instance again
    // because shared still refers to the old one.
    shared->unregisterNodeLoader("CCMenu");
    NodeLoaderLibrary::destroyInstance();
    EXPECT_NE(nullptr, NodeLoaderLibrary::getInstance()->getNodeLoader("CCMenu"));
}

TEST_F(ClassLoadersTest, LayersTakeTheirColoursAndSwitches)
{
    auto* layer = readAs<LayerColor>("CCLayerColor", {byteProp("opacity", 40), colorProp("color", 1, 2, 3),
                                                      blendProp(770, 1), checkProp("isKeyboardEnabled", true)});
    ASSERT_NE(nullptr, layer);
    EXPECT_EQ(40, layer->getOpacity());
    EXPECT_EQ(Color3B(1, 2, 3), layer->getColor());
    EXPECT_EQ(770u, layer->getBlendFunc().src);
    EXPECT_EQ(1u, layer->getBlendFunc().dst);
    // The switch counts as a known property when no log line names it. What it does to the layer
    // is not checked here.
    EXPECT_FALSE(logged(logs.take(), "isKeyboardEnabled"));

    // Start and end values differ throughout, so a loader that swapped the two ends would be
    // noticed.
    auto* gradient = readAs<LayerGradient>(
        "CCLayerGradient", {byteProp("startOpacity", 10), byteProp("endOpacity", 20), colorProp("startColor", 9, 8, 7),
                            colorProp("endColor", 4, 5, 6),
                            prop(CCBPropertyType::Point, "vector", ccbiFloats({0, -1}))});
    ASSERT_NE(nullptr, gradient);
    EXPECT_EQ(10, gradient->getStartOpacity());
    EXPECT_EQ(20, gradient->getEndOpacity());
    EXPECT_EQ(Color3B(9, 8, 7), gradient->getStartColor());
    EXPECT_EQ(Color3B(4, 5, 6), gradient->getEndColor());
    EXPECT_EQ(Vec2(0, -1), gradient->getVector());
}

TEST_F(ClassLoadersTest, MenusAndNineSliceSpritesStartAsTheEditorDrawsThem)
{
    // The document sets no property, so the zero size is the state in which the loader hands out a
    // menu.
    auto* menu = readAs<Menu>("CCMenu", {});
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ(Size::ZERO, menu->getContentSize());

    // The preferred size of 40 by 30 must win over the content size of 300 by 300 that is listed
    // before it. No anchor point is given, so the zero anchor is a starting value as well.
    auto* sprite = readAs<Scale9Sprite>(
        "CCScale9Sprite", {sizeProp("contentSize", 300, 300), sizeProp("preferedSize", 40, 30),
                           prop(CCBPropertyType::Float, "insetLeft", ccbiFloats({5}))});
    ASSERT_NE(nullptr, sprite);
    EXPECT_EQ(Vec2::ZERO, sprite->getAnchorPoint());
    EXPECT_EQ(Size(40, 30), sprite->getPreferredSize());
    EXPECT_EQ(Size(40, 30), sprite->getContentSize());
    EXPECT_FLOAT_EQ(5, sprite->getInsetLeft());
}

TEST_F(ClassLoadersTest, SpritesTakeFlipsTintAndBlend)
{
    // The two flip bytes are x and then y, so 0 and 1 flip the sprite on y alone.
    auto* sprite = readAs<Sprite>("CCSprite", {prop(CCBPropertyType::Flip, "flip", ccbiBytes({0, 1})),
                                               byteProp("opacity", 7), colorProp("color", 10, 20, 30),
                                               blendProp(1, 1)});
    ASSERT_NE(nullptr, sprite);
    EXPECT_FALSE(sprite->isFlippedX());
    EXPECT_TRUE(sprite->isFlippedY());
    EXPECT_EQ(7, sprite->getOpacity());
    EXPECT_EQ(Color3B(10, 20, 30), sprite->getColor());
    EXPECT_EQ(1u, sprite->getBlendFunc().dst);
}

TEST_F(ClassLoadersTest, TextLabelsPassTheFontNameAsItStands)
{
    // Dimensions lose their fraction: 40.75 by 20.5 becomes 40 by 20, where rounding would give a
    // width of 41. Alignment 2 is right and 1 is centre; the horizontal one comes first, so a
    // vertical setter that reset it would be caught.
    auto* label = readAs<Label>(
        "CCLabelTTF",
        {textProp(CCBPropertyType::FontTTF, "fontName", "Marker Felt"),
         prop(CCBPropertyType::FloatScale, "fontSize", ccbiFloats({18}, {0})),
         prop(CCBPropertyType::IntegerLabeled, "horizontalAlignment", ccbiSigned(2)),
         prop(CCBPropertyType::IntegerLabeled, "verticalAlignment", ccbiSigned(1)),
         prop(CCBPropertyType::Size, "dimensions", ccbiFloats({40.75f, 20.5f}, {0})),
         textProp(CCBPropertyType::Text, "string", "Hello")});
    ASSERT_NE(nullptr, label);
    EXPECT_EQ("Marker Felt", label->getSystemFontName());
    EXPECT_FLOAT_EQ(18, label->getSystemFontSize());
    // Each alignment keeps the other one the label already had.
    EXPECT_EQ(TextHAlignment::RIGHT, label->getHorizontalAlignment());
    EXPECT_EQ(TextVAlignment::CENTER, label->getVerticalAlignment());
    EXPECT_EQ(Size(40, 20), label->getDimensions());
    EXPECT_EQ("Hello", label->getString());

    // No font file is named in this document; the text, the opacity and the colour must be taken
    // all the same.
    auto* bitmapLabel = readAs<Label>("CCLabelBMFont", {textProp(CCBPropertyType::Text, "string", "42"),
                                                        byteProp("opacity", 3), colorProp("color", 1, 1, 1)});
    ASSERT_NE(nullptr, bitmapLabel);
    EXPECT_EQ("42", bitmapLabel->getString());
    EXPECT_EQ(3, bitmapLabel->getOpacity());
}

TEST_F(ClassLoadersTest, ButtonStatesComeFromTheNameSuffix)
{
    // The digit after the bar picks the state: 1 is normal, 2 highlighted and 3 disabled.
    // "title|4" matches no state and must not overwrite the title of one of the three.
    auto* button = readAs<ControlButton>(
        "CCControlButton",
        {textProp(CCBPropertyType::String, "title|1", "Play"), textProp(CCBPropertyType::String, "title|2", "Hot"),
         textProp(CCBPropertyType::String, "title|3", "Off"), textProp(CCBPropertyType::String, "title|4", "Nope"),
         textProp(CCBPropertyType::FontTTF, "titleTTF|1", "Helvetica Neue"),
         prop(CCBPropertyType::FloatScale, "titleTTFSize|3", ccbiFloats({22}, {0})),
         colorProp("titleColor|2", 5, 6, 7), checkProp("zoomOnTouchDown", false),
         prop(CCBPropertyType::Point, "labelAnchorPoint", ccbiFloats({0, 1})), sizeProp("preferedSize", 80, 30),
         checkProp("enabled", false)});
    ASSERT_NE(nullptr, button);
    EXPECT_EQ("Play", button->getTitleForState(Control::State::NORMAL));
    EXPECT_EQ("Hot", button->getTitleForState(Control::State::HIGHLIGHTED));
    EXPECT_EQ("Off", button->getTitleForState(Control::State::DISABLED));
    EXPECT_EQ("Helvetica Neue", button->getTitleTTFForState(Control::State::NORMAL));
    EXPECT_FLOAT_EQ(22, button->getTitleTTFSizeForState(Control::State::DISABLED));
    EXPECT_EQ(Color3B(5, 6, 7), button->getTitleColorForState(Control::State::HIGHLIGHTED));
    EXPECT_FALSE(button->getZoomOnTouchDown());
    EXPECT_EQ(Vec2(0, 1), button->getLabelAnchorPoint());
    EXPECT_EQ(Size(80, 30), button->getPreferredSize());
    EXPECT_FALSE(button->isEnabled());
    // The property with the unknown suffix is kept in the custom properties of the loader, not on
    // the button, so it is looked up through the library that supplied the loader.
    const ValueMap& custom = library->getNodeLoader("CCControlButton")->getCustomProperties();
    // Asserted first, because at() throws when the key is missing.
    ASSERT_EQ(1u, custom.count("title|4"));
    EXPECT_EQ("Nope", custom.at("title|4").asString());
}

TEST_F(ClassLoadersTest, ParticleSystemsTakeTheirEmitter)
{
    // A FloatVar is a value and its variance, so life is 2 with a variance of 0.5. A Color4FVar is
    // four components followed by their four variances: the leading 1 is the red of the start
    // colour, and the 0.5 in sixth place is its green variance.
    auto* particles = readAs<ParticleSystemQuad>(
        "CCParticleSystemQuad",
        {prop(CCBPropertyType::IntegerLabeled, "emitterMode", ccbiSigned(1)),
         prop(CCBPropertyType::Point, "gravity", ccbiFloats({0, -10})),
         prop(CCBPropertyType::Float, "emissionRate", ccbiFloats({12})),
         prop(CCBPropertyType::Integer, "totalParticles", ccbiSigned(50)),
         prop(CCBPropertyType::FloatVar, "life", ccbiFloats({2, 0.5f})),
         prop(CCBPropertyType::FloatVar, "rotatePerSecond", ccbiFloats({90, 10})),
         prop(CCBPropertyType::Color4FVar, "startColor", ccbiFloats({1, 0, 0, 1, 0, 0.5f, 0, 0}))});
    ASSERT_NE(nullptr, particles);
    EXPECT_EQ(ParticleSystem::Mode::RADIUS, particles->getEmitterMode());
    // Gravity is kept and can be read back although the emitter is in radius mode, which the value
    // 1 selects.
    EXPECT_EQ(Vec2(0, -10), particles->getGravity());
    EXPECT_FLOAT_EQ(12, particles->getEmissionRate());
    EXPECT_EQ(50, particles->getTotalParticles());
    EXPECT_FLOAT_EQ(2, particles->getLife());
    EXPECT_FLOAT_EQ(0.5f, particles->getLifeVar());
    EXPECT_FLOAT_EQ(90, particles->getRotatePerSecond());
    EXPECT_FLOAT_EQ(10, particles->getRotatePerSecondVar());
    EXPECT_FLOAT_EQ(1, particles->getStartColor().r);
    EXPECT_FLOAT_EQ(0.5f, particles->getStartColorVar().g);
}

TEST_F(ClassLoadersTest, AParticleTextureThatDoesNotLoadLeavesTheBlend)
{
    // The blend pair comes before the texture, so a failed load that reset the blending would
    // show. Both factors must stay as the document gave them.
    auto* particles = readAs<ParticleSystemQuad>(
        "CCParticleSystemQuad",
        {blendProp(770, 771), textProp(CCBPropertyType::Texture, "texture", "no/such/image.png")});
    ASSERT_NE(nullptr, particles);
    EXPECT_FALSE(particles->isBlendAdditive());
    EXPECT_EQ(770u, particles->getBlendFunc().src);
    EXPECT_EQ(771u, particles->getBlendFunc().dst);
}

TEST_F(ClassLoadersTest, ScrollViewsTakeTheirViewAndRefuseOtherLabels)
{
    // The content size in the document becomes the view size of the scroll view, and direction 1
    // means vertical.
    auto* scrollView = readAs<ScrollView>(
        "CCScrollView", {sizeProp("contentSize", 120, 60), prop(CCBPropertyType::Float, "scale", ccbiFloats({2})),
                         prop(CCBPropertyType::IntegerLabeled, "direction", ccbiSigned(1)),
                         checkProp("bounces", false), checkProp("clipsToBounds", false),
                         prop(CCBPropertyType::IntegerLabeled, "speed", ccbiSigned(3))});
    ASSERT_NE(nullptr, scrollView);
    EXPECT_EQ(Size(120, 60), scrollView->getViewSize());
    EXPECT_FLOAT_EQ(2, scrollView->getScale());
    EXPECT_EQ(ScrollView::Direction::VERTICAL, scrollView->getDirection());
    EXPECT_FALSE(scrollView->isBounceable());
    EXPECT_FALSE(scrollView->isClippingToBounds());
    // An unknown name is logged and the read goes on, because the known type still tells how long
    // the value is. An unknown type ends the read instead.
    EXPECT_TRUE(logged(logs.take(), "Unexpected property: 'speed'"));
}

TEST_F(ClassLoadersTest, MenuItemsTakeTheirSwitch)
{
    auto* item = readAs<MenuItemImage>("CCMenuItemImage", {checkProp("isEnabled", false)});
    ASSERT_NE(nullptr, item);
    EXPECT_FALSE(item->isEnabled());
}

// Counts the calls of the handlers it resolves, with what they were given.
class CountingOwner : public Ref, public CCBSelectorResolver {
public:
    // Keeps the sender of each call, so a test can tell which node called and how often.
    void onTap(Ref* sender) { taps.push_back(sender); }
    void onDrag(Ref* sender, int events) { drags.emplace_back(sender, events); }
    SEL_MenuHandler resolveMenuHandler(Ref*, const std::string& name) override
    {
        // A pointer to a CountingOwner method is cast to a handler type of the base class. It may
        // be called on a CountingOwner and on no other kind of object, so it has to stay paired
        // with the target that resolved it. Another name gives null, meaning no handler.
        return name == "onTap" ? static_cast<SEL_MenuHandler>(&CountingOwner::onTap) : nullptr;
    }
    SEL_CCControlHandler resolveControlHandler(Ref*, const std::string& name) override
    {
        return name == "onDrag" ? static_cast<SEL_CCControlHandler>(&CountingOwner::onDrag) : nullptr;
    }
    std::vector<Ref*> taps;
    // Each entry pairs the sender with the event value that was passed to the handler.
    std::vector<std::pair<Ref*, int>> drags;
};

TEST_F(ClassLoadersTest, ResolvedBlocksReachTheOwner)
{
    // The reader retains its owner until it is released.
    auto& owner = *static_cast<CountingOwner*>((new CountingOwner())->autorelease());
    CcbiNode item;
    item.className = "CCMenuItemImage";
    // Target 2 sends the lookup of "onTap" to the owner that is handed to read().
    item.properties = {prop(CCBPropertyType::Block, "block", ccbiBlock("onTap", 2))};
    CcbiNode button;
    button.className = "CCControlButton";
    // The last number is the event mask of the handler; 8 is the value of DRAG_ENTER, as the final
    // check shows.
    button.properties = {prop(CCBPropertyType::BlockControl, "ccControl", ccbiBlock("onDrag", 2, 8))};
    CcbiDocument document;
    // The order counts: the checks below fetch the item at index 0 and the button at index 1.
    document.root.children = {item, button};
    Node* root = read(document, &owner);
    ASSERT_NE(nullptr, root);
    auto* readItem = dynamic_cast<MenuItemImage*>(root->getChildren().at(0));
    auto* readButton = dynamic_cast<ControlButton*>(root->getChildren().at(1));
    // Both casts give null on a wrong class, so they are checked together before either pointer is
    // used.
    ASSERT_TRUE(readItem && readButton);

    readItem->activate();
    EXPECT_EQ(std::vector<Ref*>{readItem}, owner.taps);
    // TOUCH_DOWN is not in the mask of 8, so the handler must not be called. This rules out a
    // button that passes on every event.
    readButton->sendActionsForControlEvents(Control::EventType::TOUCH_DOWN);
    EXPECT_TRUE(owner.drags.empty());
    readButton->sendActionsForControlEvents(Control::EventType::DRAG_ENTER);
    EXPECT_EQ((std::vector<std::pair<Ref*, int>>{{readButton, 8}}), owner.drags);
}

}  // namespace
}  // namespace testing
}  // namespace brim
