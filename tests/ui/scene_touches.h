#pragma once

#include <cstdint>

#include "../events/running_scene.h"
#include "director/Scheduler.h"

namespace brim {
namespace testing {

// A running scene whose touches go through the view's entry points, and so
// through the real dispatcher, at GL points (y upwards); time moves only
// when the test steps the scheduler.
class SceneTouchTest : public RunningSceneTest {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void began(const Vec2& at) { send(&GLViewProtocol::handleTouchesBegin, at); }
    void moved(const Vec2& at) { send(&GLViewProtocol::handleTouchesMove, at); }
    void ended(const Vec2& at) { send(&GLViewProtocol::handleTouchesEnd, at); }
    void tap(const Vec2& at) {
        began(at);
        ended(at);
    }
    // A press at `from`, one move to `to` and the release there.
    void drag(const Vec2& from, const Vec2& to) {
        began(from);
        moved(to);
        ended(to);
    }

    // Runs the per-frame updates `count` times, `dt` seconds each.
    void frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) director->getScheduler()->update(dt);
    }

private:
    // The view takes window coordinates: y grows downwards from the top.
    void send(void (GLViewProtocol::*entry)(int, const intptr_t[], const float[], const float[]),
              const Vec2& at) {
        const intptr_t id = 0;
        const float x = at.x;
        const float y = view->getDesignResolutionSize().height - at.y;
        (view->*entry)(1, &id, &x, &y);
    }
};

}  // namespace testing
}  // namespace brim
