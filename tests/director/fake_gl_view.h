/*
 * Stands in for a platform window so engine code can run without one. Calls to end, swap and input
 * polling are appended to a journal, event polls are only counted, and the view's answers come
 * from public fields that a test may change at any moment. Optional hooks let a test act from
 * inside a swap or an event poll.
 */
#pragma once

#include "platform/GLView.h"

#include <functional>
#include <string>
#include <vector>

namespace brim {
namespace testing {

// A window-less view: it records what the engine asks of it.
class FakeGLView : public GLView {
public:
    explicit FakeGLView(Size designSize = Size(960, 640)) : designSize(designSize), journal(&calls) {}

    void end() override
    {
        journal->push_back("end");
        openGLReady = false;
        shouldClose = true;
    }
    bool isOpenGLReady() override { return openGLReady; }
    void setIMEKeyboardState(bool) override {}
    void swapBuffers() override
    {
        // Recorded before the hook runs, so entries the hook adds to the same journal follow
        // "swap".
        journal->push_back("swap");
        if (onSwap) {
            onSwap();
        }
    }
    void pollInputEvents() override { journal->push_back("input"); }
    bool windowShouldClose() override { return shouldClose; }
    void pollEvents() override
    {
        ++polls;
        if (onPoll) {
            onPoll();
        }
    }

    Size getDesignResolutionSize() const override { return designSize; }
    Size getVisibleSize() const override { return designSize; }
    Vec2 getVisibleOrigin() const override { return Vec2(0, 0); }
    void setViewPortInPoints(float, float, float w, float h) override { viewport = Size(w, h); }

    Size designSize;
    Size viewport;
    bool openGLReady = true;
    bool shouldClose = false;
    int polls = 0;
    std::vector<std::string> calls;
    // Not owned: a vector it is redirected to must outlive the view's last recorded call.
    std::vector<std::string>* journal;  // where the calls are recorded; `calls` unless redirected
    std::function<void()> onSwap;
    std::function<void()> onPoll;
};

}  // namespace testing
}  // namespace brim
