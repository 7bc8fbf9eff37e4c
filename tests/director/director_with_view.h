#pragma once

#include "director/Director.h"
#include "fake_gl_view.h"
#include "foundation/AutoreleasePool.h"

#include <gtest/gtest.h>

namespace brim {
namespace testing {

// The Director with a window-less view installed. The test holds its own
// reference, so the Director survives its own purge until TearDown; a test
// that purged it already sets `purged`, otherwise TearDown ends it.
class DirectorWithViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        director = Director::getInstance();
        director->retain();
        view = new FakeGLView();
        director->setOpenGLView(view);
    }

    void TearDown() override
    {
        if (!purged) {
            director->end();
            director->mainLoop();
        }
        director->release();
        view->release();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }

    Director* director = nullptr;
    FakeGLView* view = nullptr;
    bool purged = false;
};

}  // namespace testing
}  // namespace brim
