// The grabber draws into its texture and puts back the framebuffer and the
// clear colour it found.

#include "grid_test_context.h"

#include "2d/Grabber.h"

namespace brim {
namespace testing {
namespace {

// Checks a grabber's capture cycle against real GL state: grab ties it to a texture, beforeRender
// redirects drawing there, and afterRender undoes that. The fixture supplies a second framebuffer,
// so the restored binding can be something other than the window's 0, and reads state back through
// GL queries. The tests own their grabber and capture and release them at the end, while TearDown
// frees the second framebuffer and its texture.
class GrabberTest : public GridTestContext {
protected:
    void TearDown() override
    {
        // The window is bound again first, so a failed test leaves no deleted or foreign
        // framebuffer current. The GL names go before the base TearDown because deleting them
        // needs a current context.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (_otherFramebuffer) glDeleteFramebuffers(1, &_otherFramebuffer);
        if (_otherTexture) _otherTexture->release();
        GridTestContext::TearDown();
    }

    // A framebuffer of some other drawing, complete with a texture of its own.
    GLuint otherFramebuffer()
    {
        _otherTexture = texture(8, 8, solid(8, 8, rgba(kBlue)));
        glGenFramebuffers(1, &_otherFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, _otherFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _otherTexture->getName(), 0);
        // Leaves the window bound, so a case has to bind this framebuffer itself.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return _otherFramebuffer;
    }

    static GLint boundFramebuffer()
    {
        // No framebuffer binding reads as -1, so a query that wrote nothing cannot pass for the
        // window.
        GLint bound = -1;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        return bound;
    }

    static std::array<float, 4> clearColour()
    {
        std::array<float, 4> colour{};
        glGetFloatv(GL_COLOR_CLEAR_VALUE, colour.data());
        return colour;
    }

    // RGBA of the bound framebuffer's pixel (0, 0).
    static Colour firstPixel()
    {
        uint8_t pixel[4] = {};
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        return {pixel[0], pixel[1], pixel[2], pixel[3]};
    }

private:
    GLuint _otherFramebuffer = 0;
    Texture2D* _otherTexture = nullptr;
};

TEST_F(GrabberTest, AfterRenderPutsBackTheFramebufferAndClearColourBeforeRenderFound)
{
    Texture2D* capture = texture(16, 16, solid(16, 16, rgba(kRed)));
    auto* grabber = new Grabber();
    grabber->grab(capture);
    EXPECT_EQ(boundFramebuffer(), 0) << "grab leaves the binding it found";

    const struct {
        const char* what;
        GLuint framebuffer;
        std::array<float, 4> clear;
    } cases[] = {
        {"the window", 0, {0.25f, 0.5f, 0.75f, 1.0f}},
        {"another capture", otherFramebuffer(), {1.0f, 0.0f, 0.5f, 0.25f}},
    };
    // One grabber runs both cases, so a state saved once and never refreshed would fail the
    // second: it would restore framebuffer 0 instead of the other one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        glBindFramebuffer(GL_FRAMEBUFFER, c.framebuffer);
        glClearColor(c.clear[0], c.clear[1], c.clear[2], c.clear[3]);

        grabber->beforeRender(capture);
        EXPECT_EQ(boundFramebuffer(), GLint(grabber->getFramebuffer()));
        EXPECT_EQ(clearColour(), (std::array<float, 4>{0, 0, 0, 0}));

        grabber->afterRender(capture);
        EXPECT_EQ(boundFramebuffer(), GLint(c.framebuffer));
        EXPECT_EQ(clearColour(), c.clear);
    }
    grabber->release();
    capture->release();
}

TEST_F(GrabberTest, EveryCaptureStartsFromTransparentBlack)
{
    Texture2D* capture = texture(16, 16, solid(16, 16, rgba(kRed)));
    auto* grabber = new Grabber();
    grabber->grab(capture);
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        // The first pass finds the texture's solid red and the second the green of the pass
        // before; both must read as zeros here.
        grabber->beforeRender(capture);
        EXPECT_EQ(firstPixel(), (Colour{0, 0, 0, 0}));
        // Something drawn in this capture is gone by the next.
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // The pixel is read before afterRender, while the capture is still the bound framebuffer.
        EXPECT_EQ(firstPixel(), kGreen);
        grabber->afterRender(capture);
    }
    grabber->release();
    capture->release();
}

}  // namespace
}  // namespace testing
}  // namespace brim
