#pragma once

#include <gtest/gtest.h>

namespace brim {
namespace testing {

// A test's own subclass of a widget (one that opens protected steps to the
// test), made as the widget's create makes the widget: initialised and
// autoreleased.
template <typename W>
W* createInitialised() {
    auto* widget = new W();
    EXPECT_TRUE(widget->init());
    widget->autorelease();
    return widget;
}

}  // namespace testing
}  // namespace brim
