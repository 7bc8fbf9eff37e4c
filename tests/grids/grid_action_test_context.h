#pragma once

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "grid_test_context.h"
#include "2d/Grid3D.h"
#include "2d/NodeGrid.h"
#include "2d/TiledGrid3D.h"
#include "2d/actions/Action.h"

namespace brim {
namespace testing {

// A grid node in the 64 x 64 window for the grid actions to deform; the
// actions are started and updated by hand at chosen progress values, and
// the geometry is read back from the node's grid.
class GridActionTest : public GridTestContext {
protected:
    void SetUp() override
    {
        GridTestContext::SetUp();
        node = NodeGrid::create();
    }

    // Starts the action on the target (the fixture's node by default).
    template <typename T>
    T* start(T* action, Node* target = nullptr)
    {
        action->startWithTarget(target ? target : node);
        return action;
    }

    template <typename T>
    T* startAt(T* action, float time, Node* target = nullptr)
    {
        start(action, target)->update(time);
        return action;
    }

    Grid3D* mesh() const { return dynamic_cast<Grid3D*>(node->getGrid()); }
    TiledGrid3D* tiles() const { return dynamic_cast<TiledGrid3D*>(node->getGrid()); }

    // Calls check(i, j) for every vertex of a mesh of the size, column by column.
    static void eachVertex(const Size& size, const std::function<void(int, int)>& check)
    {
        for (int i = 0; i <= int(size.width); ++i) {
            for (int j = 0; j <= int(size.height); ++j) check(i, j);
        }
    }

    static void eachTile(const Size& size, const std::function<void(int, int)>& check)
    {
        for (int i = 0; i < int(size.width); ++i) {
            for (int j = 0; j < int(size.height); ++j) check(i, j);
        }
    }

    static ::testing::AssertionResult near(const Vec3& got, const Vec3& expected, float tolerance = 1e-4f)
    {
        if (std::fabs(got.x - expected.x) <= tolerance && std::fabs(got.y - expected.y) <= tolerance &&
            std::fabs(got.z - expected.z) <= tolerance) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "(" << got.x << ", " << got.y << ", " << got.z << ") expected ("
                                             << expected.x << ", " << expected.y << ", " << expected.z << ")";
    }

    static ::testing::AssertionResult near(const Quad3& got, const Quad3& expected, float tolerance = 1e-4f)
    {
        const Vec3 g[4] = {got.bl, got.br, got.tl, got.tr};
        const Vec3 e[4] = {expected.bl, expected.br, expected.tl, expected.tr};
        for (int c = 0; c < 4; ++c) {
            ::testing::AssertionResult corner = near(g[c], e[c], tolerance);
            if (!corner) return corner << " at corner " << c;
        }
        return ::testing::AssertionSuccess();
    }

    // The phase the wave effects use, in the same single-precision steps.
    static float phase(float time, unsigned int waves) { return time * 3.1415927f * float(waves) * 2.0f; }
    static float sinOf(float x) { return float(std::sin(double(x))); }

    NodeGrid* node = nullptr;
};

}  // namespace testing
}  // namespace brim
