/*
 * Checks how atlas text becomes pages and regions: where corners land on the page, which size a
 * page ends up with, how trimmed regions keep their place, and what a refused text reports. Text
 * goes through Atlas::parse or Atlas::load, while a StubHooks object that merely exists in the
 * test answers file and texture requests and records them. Tests read that record after the atlas
 * is gone, so the hooks are declared before it and outlive it.
 */
#include "SpineFixture.h"

namespace spine_test {
namespace {

// Gives the attachment the region's own size, so no trimming or stretching mixes into the eight
// texture coordinates, four (u, v) pairs.
std::vector<float> uvsOf(const AtlasRegion& region)
{
    RegionAttachment attachment;
    attachment.width = float(region.width);
    attachment.height = float(region.height);
    attachment.attachRegion(region);
    return {attachment.uvs, attachment.uvs + 8};
}

TEST(SpineAtlasTest, PlainAndRotatedRegionsMapTheirCornersOntoThePage)
{
    StubHooks hooks;
    auto atlas = parseAtlas();
    ASSERT_TRUE(atlas);
    ASSERT_EQ(atlas->pages.size(), 1u);
    EXPECT_EQ(atlas->pages[0]->rendererObject, &hooks);

    // Corners: bottom-left, top-left, top-right, bottom-right.
    const AtlasRegion* plain = atlas->findRegion("plain");
    ASSERT_TRUE(plain);
    EXPECT_EQ(uvsOf(*plain), (std::vector<float>{0, 0.25f, 0, 0, 0.25f, 0, 0.25f, 0.25f}));

    // Stored a quarter turn counter-clockwise, it covers 8 × 16 pixels: the
    // image's bottom-left is the covered rectangle's bottom-right.
    const AtlasRegion* turned = atlas->findRegion("turned");
    ASSERT_TRUE(turned);
    EXPECT_TRUE(turned->rotate);
    EXPECT_EQ(uvsOf(*turned), (std::vector<float>{0.375f, 0.5f, 0.25f, 0.5f, 0.25f, 0, 0.375f, 0}));
    EXPECT_EQ(atlas->findRegion("absent"), nullptr);
}

TEST(SpineAtlasTest, PagesGetTheirTexturesThroughTheHooksAndReleaseThemWithTheAtlas)
{
    // 128 × 64 differs from the size line on purpose, to show which of the two is used.
    StubHooks hooks(128, 64);
    hooks.files["art/hero.atlas"] = kAtlas;
    std::string error;
    auto atlas = Atlas::load("art/hero.atlas", error);
    ASSERT_TRUE(atlas) << error;
    // The page's name is looked up in the atlas file's own folder.
    EXPECT_EQ(hooks.texturePaths, std::vector<std::string>{"art/page.png"});
    // The texture's size wins over the size line.
    EXPECT_EQ(atlas->pages[0]->width, 128);
    // The region's right edge is at pixel 16: 0.125 of this texture, where the 64 of the size line
    // would give 0.25.
    EXPECT_FLOAT_EQ(atlas->findRegion("plain")->u2, 16.0f / 128.0f);
    atlas.reset();
    EXPECT_EQ(hooks.disposedPages, 1);
}

TEST(SpineAtlasTest, WithoutATextureHookThePageKeepsTheSizeItsLineGives)
{
    auto atlas = parseAtlas();
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->pages[0]->width, 64);
    EXPECT_EQ(atlas->pages[0]->height, 32);
    EXPECT_EQ(atlas->pages[0]->rendererObject, nullptr);
}

TEST(SpineAtlasTest, TrimmedRegionsKeepTheirOriginalSizeAndOffset)
{
    auto atlas = parseAtlas("\np.png\nsize: 32,32\nr\n  xy: 1, 2\n  size: 4, 6\n  orig: 10, 12\n  offset: 3, 5\n  index: 7\n");
    ASSERT_TRUE(atlas);
    const AtlasRegion& region = *atlas->regions[0];
    EXPECT_EQ(region.originalWidth, 10);
    EXPECT_EQ(region.originalHeight, 12);
    EXPECT_EQ(region.offsetX, 3);
    EXPECT_EQ(region.offsetY, 5);
    EXPECT_EQ(region.index, 7);

    // A 10 × 12 attachment shows the kept 4 × 6 pixels where they were.
    RegionAttachment attachment;
    attachment.width = 10;
    attachment.height = 12;
    attachment.attachRegion(region);
    // The full image is centred, so it starts at (-5, -6). Adding the offset (3, 5) puts the kept
    // pixels' bottom-left at (-2, -1), and their 4 × 6 size puts the top-right at (2, 5).
    EXPECT_EQ(std::vector<float>(attachment.offset, attachment.offset + 8),
              (std::vector<float>{-2, -1, -2, 5, 2, 5, 2, -1}));
}

TEST(SpineAtlasTest, MalformedAtlasesGiveNullAndSayWhereAndWhy)
{
    struct Case {
        const char* text;
        const char* problem;
    };
    const Case cases[] = {
        {"\np.png\nsize: 16,16\nr\n  xy: 10, 0\n  size: 8, 8\n", "test.atlas:6: region 'r' lies outside its page"},
        // Turned, an 8 × 4 image covers 4 × 8 pixels: from y 10 that passes the bottom.
        {"\np.png\nsize: 16,16\nr\n  rotate: true\n  xy: 0, 10\n  size: 8, 4\n", "lies outside its page"},
        {"\np.png\nsize: 16,16\nr\n  xy: -1, 0\n  size: 4, 4\n", "lies outside its page"},
        {"\np.png\nsize: 16,16\nr\n  size: -4, 4\n", "negative or empty size"},
        {"\np.png\nsize: 16,16\nr\n  size: 4, 4\n  orig: 0, 4\n", "negative or empty size"},
        {"\np.png\nsize: 16,16\nr\n  xy: a, 0\n", "'a' is no whole number"},
        {"\np.png\nsize: 16,16\nr\n  xy: 99999999999, 0\n", "is no whole number"},
        {"\np.png\nsize: 16,16\nr\n  xy: 1\n", "two numbers expected"},
        {"\np.png\nsize: 16,16\nr\n  rotate: 180\n", "unsupported rotation '180'"},
        {"\np.png\nformat: RGBA8888\nr\n  size: 4, 4\n", "page 'p.png' has no size"},
    };
    for (const Case& item : cases) {
        std::string error;
        EXPECT_EQ(Atlas::parse(item.text, "", "test.atlas", error), nullptr) << item.text;
        EXPECT_NE(error.find(item.problem), std::string::npos) << error;
    }
}

TEST(SpineAtlasTest, AnUnreadableAtlasGivesNullAndNamesTheFile)
{
    StubHooks hooks;
    std::string error;
    EXPECT_EQ(Atlas::load("missing.atlas", error), nullptr);
    EXPECT_EQ(error, "cannot read atlas file missing.atlas");
    EXPECT_TRUE(hooks.texturePaths.empty());
}

TEST(SpineAtlasTest, AFailedAtlasReleasesThePagesItHadMade)
{
    StubHooks hooks(16, 16);
    std::string error;
    // Neither page has a size line, so both take 16 × 16 from the hooks. The second page's region
    // starts at x 20, past that edge, after both textures were already made.
    EXPECT_EQ(Atlas::parse("\na.png\nok\n  size: 4, 4\n\nb.png\nbad\n  xy: 20, 0\n", "", "x", error), nullptr);
    EXPECT_EQ(hooks.texturePaths.size(), 2u);
    EXPECT_EQ(hooks.disposedPages, 2);
}

} // namespace
} // namespace spine_test
