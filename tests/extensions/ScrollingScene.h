#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "../events/running_scene.h"
#include "platform/Device.h"
#include "platform/linux/PlatformClock.h"

namespace brim {
namespace testing {

// A running scene whose frames the test draws on a clock it moves itself,
// touched through the view's entry points in GL coordinates, on a screen of
// 160 dots per inch (the drag threshold is then 7 points).
class ScrollingScene : public RunningSceneTest {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override
    {
        RunningSceneTest::SetUp();
        // A flat projection maps window points to GL points exactly.
        director->setProjection(Director::Projection::_2D);
        Device::setDPIOverride(160);
        s_ticks = platform::clockTicks();
        platform::setClockSource(steppedTicks);
    }

    void TearDown() override
    {
        // The view's touch slots outlive the test: free those still held.
        while (!_held.empty()) {
            cancelled(*_held.begin(), Vec2::ZERO);
        }
        platform::setClockSource(nullptr);
        Device::setDPIOverride(0);
        director->setProjection(Director::Projection::DEFAULT);
        RunningSceneTest::TearDown();
    }

    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            s_ticks += int64_t(double(kFrame) * platform::kClockTicksPerSecond);
            director->drawScene();
        }
    }

    void began(int id, const Vec2& at)
    {
        _held.insert(id);
        send(&GLViewProtocol::handleTouchesBegin, id, at);
    }
    void moved(int id, const Vec2& at) { send(&GLViewProtocol::handleTouchesMove, id, at); }
    void ended(int id, const Vec2& at)
    {
        _held.erase(id);
        send(&GLViewProtocol::handleTouchesEnd, id, at);
    }
    void cancelled(int id, const Vec2& at)
    {
        _held.erase(id);
        send(&GLViewProtocol::handleTouchesCancel, id, at);
    }

private:
    // The view takes window coordinates: y grows downwards from the top.
    void send(void (GLViewProtocol::*entry)(int, const intptr_t[], const float[], const float[]), int id,
              const Vec2& at)
    {
        const intptr_t ids[] = {id};
        const float x = at.x;
        const float y = view->getDesignResolutionSize().height - at.y;
        (view->*entry)(1, ids, &x, &y);
    }

    std::set<int> _held;

    static int64_t steppedTicks() { return s_ticks; }
    static inline int64_t s_ticks = 0;
};

}  // namespace testing
}  // namespace brim
