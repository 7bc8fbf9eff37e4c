#pragma once

#include "foundation/Ref.h"

namespace brim {

class Texture2D;

// Redirects drawing into a texture through a framebuffer of its own, and
// puts back the framebuffer and clear colour it found. One capture at a
// time: beforeRender and afterRender pair up and must not nest, since only
// one binding and one colour are saved. Needs a current GL context.
class Grabber : public Ref {
public:
    Grabber();
    ~Grabber() override;
    Grabber(const Grabber&) = delete;
    Grabber& operator=(const Grabber&) = delete;

    /** Attaches the texture as the framebuffer's colour; the binding found stays current. */
    void grab(Texture2D* texture);
    /** Draws into the texture from here on, starting from transparent black. */
    void beforeRender(Texture2D* texture);
    /** Back to the framebuffer and clear colour beforeRender found. */
    void afterRender(Texture2D* texture);

    unsigned int getFramebuffer() const { return _framebuffer; }

private:
    unsigned int _framebuffer = 0;
    int _previousFramebuffer = 0;
    float _previousClearColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace brim
