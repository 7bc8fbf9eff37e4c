// The simulator shell's command model over a real game window.

#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include "ConfigReader.h"
#include "SimulatorShell.h"
#include "director/Director.h"
#include "platform/GLView.h"

using namespace simulator;

namespace {

// One window for the whole suite, as in the game: the shell is set up once.
class SimulatorShellTest : public testing::Test {
protected:
    // The list must be read before the window is created. It gives the preset commands their
    // order: kFirstScreenSize is the 960 x 640 entry, the next number the 640 x 960 one, and the
    // number after that has no entry.
    static void SetUpTestSuite() {
        ConfigReader::getInstance()->readConfigText(R"({"simulator_screen_size":[
            {"title":"Wide","width":960,"height":640},
            {"title":"Tall","width":640,"height":960}]})");
        // The sides are passed as 640 and 1136 with the landscape flag set, so the frame comes out
        // turned, 1136 wide and 640 high.
        ASSERT_TRUE(createSimulator("TuneBrim", 640, 1136, true, 1.0f));
    }

    // The window and its shell outlive each test, so whatever a test changed is undone here
    // through the same commands the tests use.
    void SetUp() override {
        // The action captures this fixture, and gtest builds a new fixture for each test, so it
        // has to be set again to count into the living one.
        shell()->setRestartAction([this] { ++restarts_; });
        // Back to the launch state: landscape, 1136 x 640, 100 %, on top.
        shell()->dispatch(kLandscape);
        shell()->dispatch(kZoom100);
        // The command toggles, so it is sent only when the mark is off; sent every time, it would
        // turn the setting off for every other test.
        if (!shell()->isKeptOnTop()) shell()->dispatch(kKeepOnTop);
    }

    static SimulatorShell* shell() { return SimulatorShell::getInstance(); }
    static brim::GLView* view() { return shell()->view(); }
    // Asks GLFW for the window's own attribute, so that a test can hold the shell's mark against
    // what the window really has.
    static bool floating() { return glfwGetWindowAttrib(view()->getWindow(), GLFW_FLOATING) == GLFW_TRUE; }

    int restarts_ = 0;
};

TEST_F(SimulatorShellTest, LaunchStateIsLandscapeFullSizeOnTop) {
    EXPECT_EQ(brim::Director::getInstance()->getOpenGLView(), view());
    EXPECT_EQ(view()->getFrameSize().width, 1136);
    EXPECT_EQ(view()->getFrameSize().height, 640);
    for (int command : {kLandscape, kZoom100, kKeepOnTop}) EXPECT_TRUE(shell()->isChecked(command)) << command;
    for (int command : {kPortrait, kZoom75, kZoom50, kZoom25}) EXPECT_FALSE(shell()->isChecked(command)) << command;
    EXPECT_TRUE(floating());
    EXPECT_TRUE(createSimulator("Again", 10, 10, false, 1.0f));  // set up once: nothing changes
    EXPECT_EQ(view()->getFrameSize().width, 1136);
}

TEST_F(SimulatorShellTest, OrientationSwapsTheFrame) {
    shell()->dispatch(kPortrait);
    EXPECT_EQ(view()->getFrameSize().width, 640);
    EXPECT_EQ(view()->getFrameSize().height, 1136);
    EXPECT_TRUE(shell()->isChecked(kPortrait));
    EXPECT_FALSE(shell()->isChecked(kLandscape));
    // If the command swapped the sides each time instead of setting an orientation, the width
    // would be back at 1136 here.
    shell()->dispatch(kPortrait);  // the current orientation changes nothing
    EXPECT_EQ(view()->getFrameSize().width, 640);
}

// Turning the window lays the design area out again in the turned frame: a
// game that chose no policy sees its scene whole and in proportion, a policy
// the game chose stays its own, stretching included.
TEST_F(SimulatorShellTest, TurningKeepsTheSceneInProportionUnlessTheGameChoseToStretch) {
    using brim::ResolutionPolicy;
    const struct {
        ResolutionPolicy chosen;
        bool proportional;
    } cases[] = {
        {ResolutionPolicy::UNSET, true},
        {ResolutionPolicy::CONTAIN, true},
        {ResolutionPolicy::STRETCH, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.chosen));
        // Read while the window lies in landscape: the set-up leaves it so, and each round ends by
        // turning it back.
        const brim::Size frame = view()->getFrameSize();
        // The design area equals the frame, so the scale starts at 1 and any other value below
        // comes from the turn alone.
        view()->setDesignResolutionSize(frame.width, frame.height, c.chosen);
        shell()->dispatch(kPortrait);
        EXPECT_EQ(view()->getDesignResolutionSize().width, frame.width);
        EXPECT_EQ(view()->getDesignResolutionSize().height, frame.height);
        // The director reports the design size, so a scene laid out before the turn keeps its
        // coordinates.
        EXPECT_EQ(brim::Director::getInstance()->getWinSize().width, frame.width);
        if (c.proportional) {
            // With a design area of 1136 x 640 in a 640 x 1136 frame, the width is the tight side:
            // 640 / 1136 is about 0.563, and both axes must use it.
            EXPECT_FLOAT_EQ(view()->getScaleX(), frame.height / frame.width);
            EXPECT_FLOAT_EQ(view()->getScaleY(), frame.height / frame.width);
        } else {
            // Stretching fills the height by itself: 1136 / 640 = 1.775, while the width would
            // shrink to about 0.563.
            EXPECT_FLOAT_EQ(view()->getScaleY(), frame.width / frame.height);
            EXPECT_EQ(view()->getResolutionPolicy(), ResolutionPolicy::STRETCH);
        }
        // Turning back makes frame and design area equal again, which also gives the next round
        // its starting point.
        shell()->dispatch(kLandscape);
        EXPECT_FLOAT_EQ(view()->getScaleX(), 1.0f);
        EXPECT_FLOAT_EQ(view()->getScaleY(), 1.0f);
    }
}

TEST_F(SimulatorShellTest, ZoomMarksExactlyOneItem) {
    const struct { int command; float factor; } cases[] = {
        {kZoom50, 0.5f}, {kZoom25, 0.25f}, {kZoom75, 0.75f}, {kZoom100, 1.0f}};
    for (const auto& c : cases) {
        shell()->dispatch(c.command);
        EXPECT_FLOAT_EQ(view()->getFrameZoomFactor(), c.factor);
        // All four items are asked after each command, so a mark left over from the previous
        // factor fails as surely as a missing one.
        for (int item : {kZoom100, kZoom75, kZoom50, kZoom25}) {
            EXPECT_EQ(shell()->isChecked(item), item == c.command) << c.command << " " << item;
        }
    }
}

TEST_F(SimulatorShellTest, PresetsSetTheFrameAndMarkOnlyLandscapeLists) {
    shell()->dispatch(kPortrait);
    // In portrait the listed sides are swapped, so 960 x 640 gives a frame 640 wide and 960 high.
    shell()->dispatch(kFirstScreenSize);  // 960 x 640 chosen in portrait
    EXPECT_EQ(view()->getFrameSize().width, 640);
    EXPECT_EQ(view()->getFrameSize().height, 960);
    EXPECT_TRUE(shell()->isChecked(kFirstScreenSize));
    // The frame now measures just what this entry lists, yet the mark belongs to the wide entry
    // with the same sides.
    EXPECT_FALSE(shell()->isChecked(kFirstScreenSize + 1));

    shell()->dispatch(kLandscape);
    // In landscape the sides are taken as listed, so the tall entry gives a tall frame here too.
    shell()->dispatch(kFirstScreenSize + 1);  // 640 x 960 chosen in landscape
    EXPECT_EQ(view()->getFrameSize().width, 640);
    EXPECT_EQ(view()->getFrameSize().height, 960);
    EXPECT_FALSE(shell()->isChecked(kFirstScreenSize + 1));  // listed tall: never marked
    EXPECT_TRUE(shell()->isChecked(kFirstScreenSize));       // names the same sides, wide

    shell()->dispatch(kFirstScreenSize + 2);  // beyond the list
    EXPECT_EQ(view()->getFrameSize().height, 960);
}

TEST_F(SimulatorShellTest, KeepOnTopToggles) {
    shell()->dispatch(kKeepOnTop);
    EXPECT_FALSE(shell()->isChecked(kKeepOnTop));
    EXPECT_FALSE(floating());
    shell()->dispatch(kKeepOnTop);
    EXPECT_TRUE(shell()->isChecked(kKeepOnTop));
    EXPECT_TRUE(floating());
}

TEST_F(SimulatorShellTest, AcceleratorsReachTheirCommands) {
    // A command of 0 means that the key has none: P without Control and Control with A. Alt with 2
    // picks the second preset, one past kFirstScreenSize.
    const struct { int key, mods, command; } cases[] = {
        {GLFW_KEY_F5, 0, kRestart}, {GLFW_KEY_Q, GLFW_MOD_CONTROL, kExit},
        {GLFW_KEY_P, GLFW_MOD_CONTROL, kPortrait}, {GLFW_KEY_L, GLFW_MOD_CONTROL, kLandscape},
        {GLFW_KEY_3, GLFW_MOD_CONTROL, kZoom50}, {GLFW_KEY_T, GLFW_MOD_CONTROL, kKeepOnTop},
        {GLFW_KEY_2, GLFW_MOD_ALT, kFirstScreenSize + 1}, {GLFW_KEY_P, 0, 0}, {GLFW_KEY_A, GLFW_MOD_CONTROL, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SimulatorShell::commandForKey(c.key, c.mods), c.command) << c.key << " " << c.mods;
    }
}

TEST_F(SimulatorShellTest, RestartRunsTheRestartAndExitClosesTheWindow) {
    shell()->dispatch(kRestart);
    EXPECT_EQ(restarts_, 1);
    // A number that is no command must neither run the restart again nor ask the window to close.
    shell()->dispatch(12345);
    EXPECT_EQ(restarts_, 1);
    EXPECT_FALSE(view()->windowShouldClose());
    shell()->dispatch(kExit);
    EXPECT_TRUE(view()->windowShouldClose());
    // The window is shared by the suite, so the close request is taken back for the tests that may
    // follow.
    glfwSetWindowShouldClose(view()->getWindow(), GLFW_FALSE);
}

}  // namespace
