#pragma once

#include "../../renderer/gl_test_context.h"
#include "../scene_touches.h"

namespace brim {
namespace testing {

// A running, touched scene for the containers. They clip by the stencil,
// whose shape needs a GL context; the flat projection maps window points
// to GL points exactly.
class ContainerSceneTest : public SceneTouchTest {
public:
    static void SetUpTestSuite() {
        GLTestContext::SetUpTestSuite();
        // GLFW, and the context with it, ends with the last live view: this
        // one outlives every test's own view.
        static FakeGLView* keeper = new FakeGLView();
        (void)keeper;
    }

protected:
    void SetUp() override {
        SceneTouchTest::SetUp();
        director->setProjection(Director::Projection::_2D);
    }
    void TearDown() override {
        director->setProjection(Director::Projection::DEFAULT);
        SceneTouchTest::TearDown();
    }
};

}  // namespace testing
}  // namespace brim
