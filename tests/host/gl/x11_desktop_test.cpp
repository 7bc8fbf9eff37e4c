// The desktop helper walks every window on the display that the suites
// share, while other suites' windows come and go.

#include <gtest/gtest.h>

#include "../../support/X11Desktop.h"

namespace {

TEST(Desktop, AWindowThatHasGoneIsNoError) {
    gameprocess::Desktop desktop;
    ASSERT_TRUE(desktop.ready());
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    const Window gone = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(other, gone);
    XSync(other, False);
    EXPECT_EQ("", desktop.title(gone));
    EXPECT_EQ(std::make_pair(0, 0), desktop.size(gone));
    XCloseDisplay(other);
}

}  // namespace
