/*
 * Checks a RenderTexture from capture to read-back: drawing into it, clearing it, its size and
 * attachments, redrawing its children and saving it to a file. Drawing between begin() and end()
 * only queues commands, which run in the renderer's next render(). A test therefore captures,
 * renders, and then reads pixels back through an image or looks at the screen. Images keep the
 * texture's bottom-up rows unless a flip is asked for, which decides the row a test has to look
 * at. The saving tests also redirect the writable folder for their duration.
 */
#include "effects_test_context.h"

#include <GL/glew.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "2d/RenderTexture.h"
#include "foundation/AutoreleasePool.h"
#include "platform/Configuration.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "renderer/Texture2D.h"

namespace brim {
namespace {

using testing::Colour;
using testing::kBlack;
using testing::kBlue;
using testing::kGreen;
using testing::kRed;

// RGBA of the image pixel at (x, y) counted from the first row it holds.
Colour imagePixel(const Image* image, int x, int y)
{
    // Expects four bytes per pixel and rows without padding. In an image 32 wide, (4, 28) starts
    // at byte (28 * 32 + 4) * 4 = 3600.
    const unsigned char* p = image->getData() + (std::size_t(y) * image->getWidth() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

class RenderTextureTest : public testing::EffectsTestContext {
protected:
    // A 32 x 32 target holding a red square at the bottom left and a green
    // one at the top left (in GL terms, origin bottom left).
    static RenderTexture* capturedTarget()
    {
        RenderTexture* target = RenderTexture::create(32, 32);
        // The sprites are visited directly, not added to a scene. Their commands land in the
        // target because they are queued between begin() and end(), and no pixel changes until the
        // renderer runs.
        target->begin();
        solidSprite(8, 8, kRed, 4, 4)->visit(renderer(), Mat4::IDENTITY, 0);
        solidSprite(8, 8, kGreen, 4, 28)->visit(renderer(), Mat4::IDENTITY, 0);
        target->end();
        return target;
    }

    // Reads the texture as it is now, without rendering queued commands first. The image belongs
    // to the caller, so it is released once the colour has been copied out.
    static Colour at(RenderTexture* target, int x, int y)
    {
        Image* image = target->newImage(false);
        const Colour colour = imagePixel(image, x, y);
        image->release();
        return colour;
    }
};

TEST_F(RenderTextureTest, DrawingIntoTheTargetLeavesTheScreenAndShowsUpright)
{
    // Makes the screen black beforehand, so that a red pixel at (4, 4) could only come from the
    // capture.
    clearScreen();
    RenderTexture* target = capturedTarget();
    renderer()->render();
    EXPECT_TRUE(shows(4, 4, kBlack)) << "the capture went to the texture only";

    Image* bottomUp = target->newImage(false);
    Image* topDown = target->newImage(true);
    ASSERT_EQ(bottomUp->getWidth(), 32);
    EXPECT_EQ(imagePixel(bottomUp, 4, 4), kRed);
    EXPECT_EQ(imagePixel(bottomUp, 4, 28), kGreen);
    // Flipping turns row y into row 31 - y, so the red square moves from row 4 to 27 and the green
    // one from row 28 to 3.
    EXPECT_EQ(imagePixel(topDown, 4, 27), kRed);
    EXPECT_EQ(imagePixel(topDown, 4, 3), kGreen);
    bottomUp->release();
    topDown->release();

    // The target's sprite is centred on its position: (32, 32) puts it at 16..48.
    target->setPosition(32, 32);
    frame(target);
    // Target pixels appear shifted by 16: red at 4 + 16 = 20, green at 28 + 16 = 44. The last
    // point is target pixel (24, 4), where nothing was drawn.
    EXPECT_TRUE(shows(20, 20, kRed));
    EXPECT_TRUE(shows(20, 44, kGreen));
    EXPECT_TRUE(shows(40, 20, kBlack));
}

// A capture queued between frames, as a transition entering from a script
// queues one, waits for the next drawn frame; a frame the Director skips (no
// time passed since the last) must not empty the autorelease pool under it.
TEST_F(RenderTextureTest, ACaptureQueuedBeforeASkippedFrameKeepsItsTargetUntilDrawn)
{
    // Empties the queue first, so that the commands found after the skipped frame are those of
    // this capture.
    renderer()->clean();
    RenderTexture* target = capturedTarget();
    // With this reference the count can be read at any time: 2 while the pool holds the target as
    // well, 1 once the pool has let go.
    target->retain();
    Director::getInstance()->setNextDeltaTimeZero(true);
    Director::getInstance()->mainLoop();
    ASSERT_TRUE(renderer()->hasQueuedCommands());
    EXPECT_EQ(target->getReferenceCount(), 2u) << "the pool still holds the target its commands name";
    renderer()->render();
    EXPECT_EQ(at(target, 4, 4), kRed);
    // The pool is cleared only after the commands have run, since they still name the target until
    // then.
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(target->getReferenceCount(), 1u);
    target->release();
}

TEST_F(RenderTextureTest, ClearFillsTheTextureAtTheNextPassAndKeepsTheClearColour)
{
    RenderTexture* target = RenderTexture::create(8, 8);
    // An unusual clear colour makes a change visible: if the pass left its red behind, the first
    // component would read 1 and the third 0.
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    target->clear(1, 0, 0, 1);
    EXPECT_EQ(at(target, 3, 3), (Colour{0, 0, 0, 0})) << "nothing happens before the pass";
    renderer()->render();
    EXPECT_EQ(at(target, 3, 3), kRed);
    GLfloat clearColour[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    EXPECT_FLOAT_EQ(clearColour[0], 0.25f);
    EXPECT_FLOAT_EQ(clearColour[2], 0.75f);
    // GL keeps the clear colour until it is set again, so it is put to opaque black for whatever
    // clears next.
    glClearColor(0, 0, 0, 1);
}

TEST_F(RenderTextureTest, WithoutNonPowerOfTwoTexturesTheContentKeepsTheAskedSize)
{
    // A configuration that has not asked the GPU supports nothing.
    Configuration::destroyInstance();
    RenderTexture* target = RenderTexture::create(100, 50);
    // Asks the GPU again straight after the creation and before any fatal check, so that a failing
    // test does not leave the configuration empty.
    Configuration::getInstance()->gatherGPUInfo();
    ASSERT_NE(target, nullptr);
    const Texture2D* texture = target->getSprite()->getTexture();
    // Each side grows to the next power of two, 100 to 128 and 50 to 64, while the sprite and the
    // image read back keep to the 100 x 50 that was asked for.
    EXPECT_EQ(texture->getPixelsWide(), 128);
    EXPECT_EQ(texture->getPixelsHigh(), 64);
    EXPECT_EQ(target->getSprite()->getContentSize(), Size(100, 50));
    Image* image = target->newImage();
    EXPECT_EQ(image->getWidth(), 100);
    EXPECT_EQ(image->getHeight(), 50);
    image->release();
}

// One depth format; `stencil` says whether it carries stencil bits too, and so whether the same
// renderbuffer is expected at both attachment points.
struct DepthCase {
    const char* name;
    unsigned int format;
    bool stencil;
};

class DepthAttachments : public RenderTextureTest, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(DepthAttachments, OneRenderbufferServesAsDepthAndStencilWhenTheFormatHasBoth)
{
    const DepthCase& c = GetParam();
    RenderTexture* target = RenderTexture::create(16, 16, PixelFormat::RGBA8888, c.format);
    // Without a renderbuffer both sides of the depth comparison below would be 0 and agree, so
    // that case is ruled out first.
    ASSERT_NE(target->getDepthRenderbufferName(), 0u);
    // The attachment queries answer for the bound framebuffer, so the target's is bound for them
    // and the default one put back afterwards.
    glBindFramebuffer(GL_FRAMEBUFFER, target->getFramebufferName());
    GLint depth = 0;
    GLint stencil = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &depth);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &stencil);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_EQ(GLuint(depth), target->getDepthRenderbufferName());
    EXPECT_EQ(GLuint(stencil), c.stencil ? target->getDepthRenderbufferName() : 0u);
}

// The name becomes part of the test's name, where googletest takes only letters, digits and
// underscores, and it has to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Formats, DepthAttachments,
                         ::testing::Values(DepthCase{"Depth24Stencil8", GL_DEPTH24_STENCIL8, true},
                                           DepthCase{"Depth16", GL_DEPTH_COMPONENT16, false}),
                         [](const ::testing::TestParamInfo<DepthCase>& info) { return info.param.name; });

// A set of clear flags and the colour it leaves where the child stood before it moved: the blue
// clear colour if colour is cleared, otherwise the old green.
struct AutoDrawCase {
    const char* name;
    unsigned int clearFlags;
    Colour whereTheChildWas;
};

class AutoDraw : public RenderTextureTest, public ::testing::WithParamInterface<AutoDrawCase> {};

TEST_P(AutoDraw, RedrawsTheOtherChildrenEveryFrameAfterTheStoredClear)
{
    const AutoDrawCase& c = GetParam();
    RenderTexture* target = RenderTexture::create(32, 32);
    target->setAutoDraw(true);
    target->setClearFlags(c.clearFlags);
    target->setClearColor(Color4F(0, 0, 1, 1));
    Sprite* child = solidSprite(8, 8, kGreen, 4, 4);
    target->addChild(child);

    frame(target);
    EXPECT_EQ(at(target, 4, 4), kGreen);
    // The 8 x 8 child moves from 0..8 to 16..24. The two places do not overlap, so the old one
    // shows what the clear did and not the redrawn child.
    child->setPosition(Vec2(20, 20));
    frame(target);
    EXPECT_EQ(at(target, 20, 20), kGreen);
    EXPECT_EQ(at(target, 4, 4), c.whereTheChildWas);
}

INSTANTIATE_TEST_SUITE_P(ClearFlags, AutoDraw,
                         ::testing::Values(AutoDrawCase{"ColourCleared", GL_COLOR_BUFFER_BIT, kBlue},
                                           AutoDrawCase{"NothingCleared", 0, kGreen}),
                         [](const ::testing::TestParamInfo<AutoDrawCase>& info) { return info.param.name; });

// Points the writable path into the test's own folder through XDG_DATA_HOME and puts the variable
// back afterwards, because the environment is shared by the whole process.
class SavedFiles : public RenderTextureTest {
protected:
    void SetUp() override
    {
        RenderTextureTest::SetUp();
        const char* previous = std::getenv("XDG_DATA_HOME");
        // Copied before setenv, which may invalidate the pointer getenv returned. The flag keeps
        // an unset variable apart from an empty one, so that TearDown can unset it again.
        _previousDataHome = previous ? previous : "";
        _hadDataHome = previous != nullptr;
        setenv("XDG_DATA_HOME", folder.path().c_str(), 1);
        writable = FileUtils::getInstance()->getWritablePath();
    }

    void TearDown() override
    {
        if (_hadDataHome) {
            setenv("XDG_DATA_HOME", _previousDataHome.c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        RenderTextureTest::TearDown();
    }

    // Returns fewer bytes if the file is shorter, and none if it cannot be opened, so a missing
    // file fails the comparison instead of matching padding.
    static std::string firstBytes(const std::string& path, std::size_t count)
    {
        std::ifstream in(path, std::ios::binary);
        std::string bytes(count, '\0');
        in.read(bytes.data(), std::streamsize(count));
        return bytes.substr(0, std::size_t(in.gcount()));
    }

    std::string writable;

private:
    std::string _previousDataHome;
    bool _hadDataHome = false;
};

TEST_F(SavedFiles, TheNameChoosesTheEncoderAndTheFileAppearsAfterTheNextFrame)
{
    RenderTexture* target = capturedTarget();
    std::vector<std::string> reported;
    // Every report adds a line with its path and outcome, so one comparison checks the paths, the
    // order and that each save reported once.
    auto record = [&](RenderTexture*, const std::string& path, bool saved) {
        reported.push_back(path + (saved ? " saved" : " failed"));
    };
    // True means only that the save was accepted. The capital extension counts as PNG, and the
    // file is written when the renderer runs, which is why neither file exists yet.
    EXPECT_TRUE(target->saveToFile("Shot.PNG", true, record));
    EXPECT_TRUE(target->saveToFile("a.jpg", true, record));
    EXPECT_FALSE(std::filesystem::exists(writable + "Shot.PNG"));
    EXPECT_FALSE(std::filesystem::exists(writable + "a.jpg"));

    renderer()->render();
    EXPECT_EQ(reported, (std::vector<std::string>{writable + "Shot.PNG saved", writable + "a.jpg saved"}));
    // The files are judged by their leading signature bytes, so a JPEG stored under a PNG name
    // would be caught.
    EXPECT_EQ(firstBytes(writable + "Shot.PNG", 4), "\x89PNG");
    EXPECT_EQ(firstBytes(writable + "a.jpg", 2), "\xFF\xD8");

    struct {
        const char* file;
        bool alpha;
    } expected[] = {{"Shot.PNG", true}, {"a.jpg", false}};
    for (const auto& e : expected) {
        Image image;
        ASSERT_TRUE(image.initWithImageFile(writable + e.file)) << e.file;
        EXPECT_EQ(image.hasAlpha(), e.alpha) << e.file;
        EXPECT_EQ(image.getWidth(), 32) << e.file;
    }
}

TEST_F(SavedFiles, OtherNamesAndFailedWritesAreRefusedOrReported)
{
    RenderTexture* target = capturedTarget();
    bool called = false;
    EXPECT_FALSE(target->saveToFile("shot.bmp", true, [&](RenderTexture*, const std::string&, bool) {
        called = true;
    }));
    // Naming the format does not help: the extension still has to be one of the accepted ones.
    EXPECT_FALSE(target->saveToFile("shot.bmp", Image::Format::PNG, true));
    // Starts as true, so that only the callback can turn it to false. The save itself is accepted,
    // because a missing folder shows only when the file is written.
    bool saved = true;
    EXPECT_TRUE(target->saveToFile("no/such/folder/x.png", true,
                                   [&](RenderTexture*, const std::string&, bool ok) { saved = ok; }));
    renderer()->render();
    // Looked at after the render, so a late call for the refused name would be noticed as well.
    EXPECT_FALSE(called);
    EXPECT_FALSE(saved);
    EXPECT_FALSE(std::filesystem::exists(writable + "shot.bmp"));
}

TEST_F(RenderTextureTest, AnEmptyTargetIgnoresDrawingAndBadSizesAndFormatsAreRefused)
{
    // Created without any size, so there is no texture to draw into. The extra end() has no
    // begin() to match and must not pop a matrix, which the model-view check at the end confirms.
    RenderTexture target;
    target.begin();
    target.end();
    target.end();
    target.setAutoDraw(true);
    frame(&target);
    EXPECT_EQ(target.newImage(), nullptr);
    EXPECT_FALSE(target.initWithWidthAndHeight(0, 10, PixelFormat::RGBA8888));
    // Each side is 2^30, so at four bytes per pixel the size is 2^62 bytes. Its low 32 bits are
    // all zero, and a 32-bit product would take it for an empty texture.
    EXPECT_FALSE(target.initWithWidthAndHeight(1 << 30, 1 << 30, PixelFormat::RGBA8888));
    EXPECT_EQ(RenderTexture::create(8, 8, PixelFormat::RGBA8888, 0x1234), nullptr);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "a refused format leaves no error behind";
    EXPECT_EQ(Director::getInstance()->getMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW), Mat4::IDENTITY);
    EXPECT_EQ(renderer()->getDrawnBatches(), 0);
}

}  // namespace
}  // namespace brim
