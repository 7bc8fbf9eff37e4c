/*
 * Draws Director scenes on a clock that moves only when a test says so, then checks the three
 * statistics labels against the renderer's counters, the digit image and the pixels of the frame.
 * Each call of frame() first advances the shared tick count and then draws one scene, so the delta
 * the Director sees is the one asked for. A change of content scale replaces the labels, so label
 * pointers have to be fetched again after it.
 */
#include "ExpectedFrame.h"
#include "LabelFixtures.h"

#include <cstdio>
#include <string>

#include "../support/LogCapture.h"
#include "2d/labels/LabelAtlas.h"
#include "director/FpsImages.h"
#include "platform/Image.h"
#include "platform/linux/PlatformClock.h"
#include "renderer/TextureCache.h"

namespace brim {
namespace {

// Shared by all tests here and not reset between them, so the clock never runs backwards from one
// test to the next.
int64_t s_ticks = 0;

int64_t steppedTicks()
{
    return s_ticks;
}

// The statistics of frames the Director draws on a clock the test moves.
class StatisticsTest : public testing::LabelTestContext {
protected:
    void SetUp() override
    {
        LabelTestContext::SetUp();
        // Installed before the animation starts, so that the start and the later frames are
        // measured on the same clock.
        platform::setClockSource(steppedTicks);
        director = Director::getInstance();
        director->setDisplayStats(true);
        director->startAnimation();
        director->drawScene();  // skipped: the first delta after starting is 0
        // 0.2 s is over the tenth of a second that a new rate needs, so each test begins with an
        // empty time sum.
        frame(0.2);             // whatever time had gathered is taken into a rate
    }

    // The Director and the clock source outlive the test, so both settings are undone before the
    // base class cleans up.
    void TearDown() override
    {
        director->setDisplayStats(false);
        platform::setClockSource(nullptr);
        LabelTestContext::TearDown();
    }

    void frame(double seconds)
    {
        s_ticks += int64_t(seconds * platform::kClockTicksPerSecond);
        director->drawScene();
    }

    // The cast makes the argument match %lu. The buffer fits the longest result: nine characters
    // of label, up to twenty digits and the terminator make 30 of the 32 bytes.
    static std::string countText(const char* format, std::ptrdiff_t count)
    {
        char text[32];
        std::snprintf(text, sizeof text, format, static_cast<unsigned long>(count));
        return text;
    }

    Director* director = nullptr;
};

TEST_F(StatisticsTest, TheDigitImageIsBuiltInAndCachedUnderItsKey)
{
    EXPECT_EQ(fpsImagesLength(), 29330u);
    const unsigned char* data = nullptr;
    ssize_t length = 0;
    getStatisticsImageData(&data, &length);
    EXPECT_EQ(length, 29330);
    auto* image = new Image();
    ASSERT_TRUE(image->initWithImageData(data, length));
    EXPECT_EQ(image->getWidth(), 999);
    EXPECT_EQ(image->getHeight(), 54);
    image->release();

    Texture2D* cached = director->getTextureCache()->getTextureForKey("/cc_fps_images");
    ASSERT_NE(cached, nullptr);
    for (LabelAtlas* label : {director->getFPSLabel(), director->getDrawnBatchesLabel(), director->getDrawnVerticesLabel()}) {
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getTexture(), cached);
        // 999 pixels divided by cells 12 wide is 83.25, so 83 whole cells fit and 3 pixels are
        // left over.
        EXPECT_EQ(label->getItemsPerRow(), 83) << "cells are measured in the image's pixels";
    }
}

TEST_F(StatisticsTest, LabelsAreMadeAgainOnlyForANewContentScale)
{
    // Fresh labels at scale 1: three rows 22 points apart in the corner, zero texts.
    director->setContentScaleFactor(2.0f);
    // Going by way of 2 forces new labels; setting an equal scale would keep those whose texts
    // SetUp's frames have already changed.
    director->setContentScaleFactor(1.0f);
    EXPECT_EQ(director->getFPSLabel()->getString(), "00.0");
    EXPECT_EQ(director->getDrawnBatchesLabel()->getString(), "000");
    EXPECT_EQ(director->getDrawnVerticesLabel()->getString(), "00000");
    EXPECT_EQ(director->getFPSLabel()->getPosition(), Vec2(0, 0));
    EXPECT_EQ(director->getDrawnBatchesLabel()->getPosition(), Vec2(0, 22));
    EXPECT_EQ(director->getDrawnVerticesLabel()->getPosition(), Vec2(0, 44));
    EXPECT_EQ(director->getFPSLabel()->getScale(), 1.0f);

    LabelAtlas* before = director->getFPSLabel();
    before->retain();  // so that a remade label cannot take its address
    director->setContentScaleFactor(1.0f);
    EXPECT_EQ(director->getFPSLabel(), before) << "an equal scale remakes nothing";

    director->setContentScaleFactor(2.0f);
    EXPECT_NE(director->getFPSLabel(), before);
    before->release();
    for (LabelAtlas* label : {director->getFPSLabel(), director->getDrawnBatchesLabel(), director->getDrawnVerticesLabel()}) {
        EXPECT_EQ(label->getScale(), 0.5f);
    }
    // Positions shrink with the scale: 22 / 2 is 11 and 44 / 2 is 22.
    EXPECT_EQ(director->getDrawnBatchesLabel()->getPosition(), Vec2(0, 11));
    EXPECT_EQ(director->getDrawnVerticesLabel()->getPosition(), Vec2(0, 22));
}

TEST_F(StatisticsTest, TheFrameRateTextWaitsForMoreThanATenthOfASecond)
{
    LabelAtlas* fps = director->getFPSLabel();
    // A marker the statistics never write: as long as it stays, the text has not been updated.
    fps->setString("x");
    frame(0.05);
    frame(0.04);
    // 0.05 + 0.04 is 0.09 s, still under the limit; the next 0.02 s crosses it.
    EXPECT_EQ(fps->getString(), "x");
    frame(0.02);
    // Three frames in 0.11 s; the clock stands still while a frame is drawn.
    EXPECT_EQ(fps->getString(), "27.3 / 0.000");
    // 3 / 0.11 is about 27.27: the text rounds it to one decimal, the getter does not.
    EXPECT_NEAR(director->getFrameRate(), 3 / 0.11f, 0.01f);
}

// A count text shows what the previous frame drew, because it is set before its own frame's
// drawing is counted. A changed text can therefore alter the vertex count that the next frame
// reports.
TEST_F(StatisticsTest, CountTextsChangeOnlyWhenTheCountsDo)
{
    LabelAtlas* batches = director->getDrawnBatchesLabel();
    LabelAtlas* vertices = director->getDrawnVerticesLabel();
    for (int i = 0; i < 3; ++i) {
        // Steps this short add up to far less than a tenth of a second over the whole test, so the
        // frame rate text stays put and does not disturb the vertex count.
        frame(0.001);  // the counts settle
    }
    EXPECT_EQ(batches->getString(), countText("GL calls:%6lu", renderer()->getDrawnBatches()));
    EXPECT_EQ(vertices->getString(), countText("GL verts:%6lu", renderer()->getDrawnVertices()));

    batches->setString("x");
    vertices->setString("y");
    frame(0.001);
    EXPECT_EQ(batches->getString(), "x");
    EXPECT_EQ(vertices->getString(), "y");

    // The short texts drew fewer vertices in as many GL calls.
    const std::ptrdiff_t drawnVertices = renderer()->getDrawnVertices();
    // The count was saved first, since drawing this frame replaces it in the renderer.
    frame(0.001);
    EXPECT_EQ(batches->getString(), "x");
    EXPECT_EQ(vertices->getString(), countText("GL verts:%6lu", drawnVertices));

    renderer()->clearDrawStats();
    frame(0.001);
    // The width of 6 pads a zero with five spaces.
    EXPECT_EQ(batches->getString(), "GL calls:     0");
    EXPECT_EQ(vertices->getString(), "GL verts:     0");
}

TEST_F(StatisticsTest, TheCornerShowsTheDigitCells)
{
    for (int i = 0; i < 3; ++i) {
        frame(0.001);
    }
    // This local hides the fixture's frame() for the rest of the test, so all stepping has to come
    // before it.
    const std::vector<uint8_t> frame = readFrame();

    const unsigned char* data = nullptr;
    ssize_t length = 0;
    getStatisticsImageData(&data, &length);
    auto* image = new Image();
    ASSERT_TRUE(image->initWithImageData(data, length));
    const testing::Rgba cells(image->getData(), image->getData() + image->getDataLen());
    image->release();

    testing::ExpectedFrame expected;
    // Cells start at '.', code 46. A space is code 32, which is 14 below that, so taken as
    // unsigned it lies far beyond the 83 cells.
    const testing::CharMapImage digits{cells, 999, 54, 12, 32, '.'};
    digits.paint(expected, director->getDrawnVerticesLabel()->getString(), 0, 44, Color3B::WHITE);
    digits.paint(expected, director->getDrawnBatchesLabel()->getString(), 0, 22, Color3B::WHITE);
    digits.paint(expected, director->getFPSLabel()->getString(), 0, 0, Color3B::WHITE);
    EXPECT_EQ(expected.mismatches(frame, 2, false), 0);
    EXPECT_EQ(testing::Ink(frame).bands(), 3) << "three rows of text";
    EXPECT_NE(director->getFPSLabel()->getString().find(' '), std::string::npos)
        << "a space, which wraps past the last cell, is in view and draws nothing";
}

TEST_F(StatisticsTest, ADigitImageThatDoesNotDecodeShowsNoStatistics)
{
    // Starts with the real PNG signature, so the data looks like an image but cannot be decoded.
    static const unsigned char kNotAnImage[] = "\x89PNG\r\n\x1a\n but nothing after the signature";
    testing::LogCapture log;
    setStatisticsImageData(kNotAnImage, sizeof kNotAnImage);
    // The scale change is what makes the labels again, so it has to come while the bad data is
    // set. Passing null afterwards brings the built-in image back for the next rebuild.
    director->setContentScaleFactor(2.0f);
    setStatisticsImageData(nullptr, 0);

    EXPECT_EQ(director->getFPSLabel(), nullptr);
    EXPECT_EQ(director->getDrawnBatchesLabel(), nullptr);
    EXPECT_EQ(director->getDrawnVerticesLabel(), nullptr);
    EXPECT_EQ(director->getTextureCache()->getTextureForKey("/cc_fps_images"), nullptr);
    bool named = false;
    for (const std::string& line : log.take()) {
        named |= line.find("statistics digit image") != std::string::npos;
    }
    EXPECT_TRUE(named);

    // 0.2 s also makes a new frame rate due, so the update has to cope with the null labels as
    // well as the drawing.
    frame(0.2);
    EXPECT_EQ(renderer()->getDrawnBatches(), 0) << "nothing drawn, nothing crashed";

    // Also leaves the shared Director at scale 1 for the tests that follow.
    director->setContentScaleFactor(1.0f);
    EXPECT_NE(director->getFPSLabel(), nullptr) << "the built-in image makes them again";
}

}  // namespace
}  // namespace brim
