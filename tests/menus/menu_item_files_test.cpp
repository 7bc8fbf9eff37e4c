// Items made from fonts and files: system-font items and their defaults,
// char-map items, and image items from files and sprite frames.

#include <gmock/gmock.h>

#include <string>

#include "../labels/LabelFixtures.h"
#include "../support/LogCapture.h"
#include "2d/MenuItemLabel.h"
#include "2d/MenuItemSprite.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/labels/Label.h"
#include "2d/labels/LabelAtlas.h"

namespace brim {
namespace testing {
namespace {

using ::testing::HasSubstr;

// Checks items whose size and look come from text or image files, using PNGs written to the
// fixture's folder at run time. The default font name and size are static state of MenuItemFont,
// so a test may change them only because TearDown puts them back. Tests build an item, change it
// through its setters and compare its content size with that of the label or image inside. Failing
// paths count too: an item whose normal or char-map image cannot be loaded still exists, with size
// zero.
class MenuItemFilesTest : public LabelTestContext {
protected:
    void TearDown() override
    {
        // These defaults outlive the test that sets them. Without the reset, the font test's
        // opening assertions could fail depending on which test ran before.
        MenuItemFont::setFontName(kDefaultName);
        MenuItemFont::setFontSize(kDefaultSize);
        LabelTestContext::TearDown();
    }

    // Gives null when the item holds something other than a Label, hence the null check before the
    // first use in the font test.
    static Label* labelOf(MenuItemLabel* item) { return dynamic_cast<Label*>(item->getLabel()); }

    // One flat colour is enough, as the tests look at sizes, visibility and sprite types, not at
    // pixels.
    std::string image(const std::string& name, int width, int height, const Rgba& colour)
    {
        const std::string path = folder.path() + name;
        savePng(path, width, height, solid(width, height, colour));
        return path;
    }

    // Both values have to equal the defaults MenuItemFont starts with: the font test asserts them
    // before it sets anything, and TearDown restores them.
    static inline const std::string kDefaultName = "Marker Felt";
    static constexpr int kDefaultSize = 32;
};

// Debian has no "Marker Felt": fontconfig falls back, so sizes are compared
// with the labels' own.
TEST_F(MenuItemFilesTest, FontItemsKeepTheDefaultsInForceWhenTheyWereMade)
{
    ASSERT_EQ(MenuItemFont::getFontName(), kDefaultName);
    ASSERT_EQ(MenuItemFont::getFontSize(), kDefaultSize);
    MenuItemFont* early = MenuItemFont::create("Play");
    ASSERT_NE(labelOf(early), nullptr);
    EXPECT_EQ(early->getFontNameObj(), kDefaultName);
    EXPECT_EQ(early->getFontSizeObj(), kDefaultSize);
    EXPECT_EQ(labelOf(early)->getSystemFontSize(), 32.0f);
    EXPECT_EQ(labelOf(early)->getString(), "Play");
    EXPECT_EQ(early->getContentSize(), labelOf(early)->getContentSize());
    EXPECT_GT(early->getContentSize().height, 0);

    // Changing the defaults reaches only items made afterwards: `late` gets 20 while `early` stays
    // at 32.
    MenuItemFont::setFontName("DejaVu Sans Mono");
    MenuItemFont::setFontSize(20);
    MenuItemFont* late = MenuItemFont::create("Play");
    EXPECT_EQ(late->getFontNameObj(), "DejaVu Sans Mono");
    EXPECT_EQ(labelOf(late)->getSystemFontName(), "DejaVu Sans Mono");
    EXPECT_EQ(late->getFontSizeObj(), 20);
    EXPECT_LT(late->getContentSize().height, early->getContentSize().height);
    EXPECT_EQ(early->getFontSizeObj(), kDefaultSize) << "earlier items keep their own values";

    // A copy taken before the change, so the later height comparison is against the 20-point size.
    const Size before = late->getContentSize();
    late->setFontSizeObj(40);
    EXPECT_EQ(labelOf(late)->getSystemFontSize(), 40.0f);
    EXPECT_EQ(late->getContentSize(), labelOf(late)->getContentSize());
    EXPECT_GT(late->getContentSize().height, before.height);
    EXPECT_EQ(MenuItemFont::getFontSize(), 20) << "the default stays";

    // Only the name and the agreement with the label are checked here, since the height depends on
    // the font that is found.
    late->setFontNameObj(kDefaultName);
    EXPECT_EQ(labelOf(late)->getSystemFontName(), kDefaultName);
    EXPECT_EQ(late->getContentSize(), labelOf(late)->getContentSize());
}

TEST_F(MenuItemFilesTest, SetStringResizesTheItemToItsLabel)
{
    MenuItemFont* item = MenuItemFont::create("Go");
    // Saved first, because the wider text must widen the item itself and not just its label.
    const float shortWidth = item->getContentSize().width;
    item->setString("Go on and on");
    EXPECT_EQ(labelOf(item)->getString(), "Go on and on");
    EXPECT_EQ(item->getContentSize(), labelOf(item)->getContentSize());
    EXPECT_GT(item->getContentSize().width, shortWidth);
    item->setTag(6);
    // The text says MenuItem although the item is a MenuItemFont; only the tag varies.
    EXPECT_EQ(item->getDescription(), "<MenuItem | tag = 6>");
}

TEST_F(MenuItemFilesTest, AtlasFontItemsDrawTheirTextFromTheCharMap)
{
    MenuItemAtlasFont* item =
        MenuItemAtlasFont::create("123", writeDigitImage(), DigitCells::kCellWidth, DigitCells::kCellHeight, '0');
    auto* label = dynamic_cast<LabelAtlas*>(item->getLabel());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "123");
    // Cells are equally wide, so the size can be stated exactly: three characters make three cell
    // widths by one cell height, and five make five.
    EXPECT_EQ(item->getContentSize(), Size(3 * DigitCells::kCellWidth, DigitCells::kCellHeight));
    item->setString("12345");
    EXPECT_EQ(item->getContentSize(), Size(5 * DigitCells::kCellWidth, DigitCells::kCellHeight));

    // Opened only now, so that the lines searched below come from the failed load alone.
    LogCapture log;
    MenuItemAtlasFont* missing = MenuItemAtlasFont::create("1", folder.path() + "none.png", 8, 12, '0');
    ASSERT_NE(missing, nullptr) << "the item works without its image";
    EXPECT_EQ(missing->getContentSize(), Size(0, 0));
    bool named = false;
    // Looks through every line, because the file name may stand in any of them.
    for (const std::string& line : log.take()) {
        named = named || line.find("none.png") != std::string::npos;
    }
    EXPECT_TRUE(named) << "the log names the file";
}

TEST_F(MenuItemFilesTest, ImageItemsMakeSpritesOfTheFilesThatLoad)
{
    // The two images differ in size, so 20 by 10 can only have come from the normal one.
    const std::string normal = image("normal.png", 20, 10, rgba({255, 0, 0, 255}));
    const std::string selected = image("selected.png", 22, 11, rgba({0, 255, 0, 255}));
    MenuItemImage* item = MenuItemImage::create(normal, selected);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(dynamic_cast<Sprite*>(item->getNormalImage()), nullptr);
    ASSERT_NE(dynamic_cast<Sprite*>(item->getSelectedImage()), nullptr);
    EXPECT_EQ(item->getDisabledImage(), nullptr);
    EXPECT_EQ(item->getContentSize(), Size(20, 10));
    item->setEnabled(false);
    EXPECT_TRUE(item->getNormalImage()->isVisible()) << "no disabled image: the normal one shows";

    LogCapture log;
    // Each image loads on its own: the missing normal file leaves a null image and a zero size,
    // yet the disabled image is still made.
    MenuItemImage* partial = MenuItemImage::create(folder.path() + "missing.png", selected, normal);
    ASSERT_NE(partial, nullptr);
    EXPECT_EQ(partial->getNormalImage(), nullptr);
    EXPECT_EQ(partial->getContentSize(), Size(0, 0));
    EXPECT_NE(partial->getDisabledImage(), nullptr);

    MenuItemImage* bare = MenuItemImage::create();
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->getChildrenCount(), 0u);
}

TEST_F(MenuItemFilesTest, SpriteFramesReplaceTheImages)
{
    MenuItemImage* item = MenuItemImage::create();
    const std::string sheet = image("sheet.png", 32, 16, rgba({0, 0, 255, 255}));
    // The frames cut the 32-point sheet without gaps: 12 from x = 0, 10 from 12 and 10 from 22.
    // The normal one alone is 12 wide, which shows below that it sizes the item even though it was
    // set first.
    item->setNormalSpriteFrame(SpriteFrame::create(sheet, Rect(0, 0, 12, 16)));
    item->setSelectedSpriteFrame(SpriteFrame::create(sheet, Rect(12, 0, 10, 16)));
    item->setDisabledSpriteFrame(SpriteFrame::create(sheet, Rect(22, 0, 10, 16)));
    for (int tag : {MenuItemSprite::kNormalTag, MenuItemSprite::kSelectedTag, MenuItemSprite::kDisabledTag}) {
        EXPECT_NE(dynamic_cast<Sprite*>(item->getChildByTag(tag)), nullptr) << tag;
    }
    EXPECT_EQ(item->getContentSize(), Size(12, 16));
    item->setEnabled(false);
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    EXPECT_TRUE(item->getDisabledImage()->isVisible());
}

}  // namespace
}  // namespace testing
}  // namespace brim
