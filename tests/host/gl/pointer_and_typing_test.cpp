// Real X input to the real executable: xdotool moves the pointer, clicks and
// types into the game's window on a display of the suite's own, and the
// game's script writes what its listeners and its text field heard.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "../../support/GameProcess.h"
#include "../../support/X11Desktop.h"

namespace {

using namespace gameprocess;

// Each click notes the mouse's and the touch's scene point, then chooses
// the next resolution policy (the first click has none). After the last one
// a text field with a touch area wider than itself waits, and its events are
// noted with its text.
const char kScript[] = R"(
local function note(text)
  local f = io.open(os.getenv("HOST_TEST_MARKER"), "a")
  f:write(text, "\n")
  f:close()
end
local director = cc.Director:getInstance()
local view = director:getOpenGLView()
local scene = cc.Scene:create()
director:runWithScene(scene)
local dispatcher = director:getEventDispatcher()

local policies = {0, 1, 2, 3, 4}
local clicks, touched = 0, nil

local touches = cc.EventListenerTouchOneByOne:create()
touches:registerScriptHandler(function(touch) touched = touch:getLocation() return true end, 40)
dispatcher:addEventListenerWithFixedPriority(touches, 1)

local function showField()
  view:setDesignResolutionSize(1136, 640, 2)
  local field = ccui.TextField:create("your name", "sans", 30)
  field:setPosition({x = 568, y = 320})
  field:setTouchSize({width = 320, height = 44})
  field:setTouchAreaEnabled(true)
  local names = {[0] = "attach", "detach", "insert", "delete"}
  field:addEventListener(function(sender, event)
    note("field " .. names[event] .. " " .. sender:getStringValue())
  end)
  scene:addChild(field)
  -- In the touch area, right of the centre and past the field's own box.
  local size = field:getContentSize()
  note(string.format("area %d %d %d", 568 + 140, 640 - 320, size.width))
end

local mouse = cc.EventListenerMouse:create()
mouse:registerScriptHandler(function(event)
  clicks = clicks + 1
  note(string.format("click %d mouse %.4f %.4f touch %.4f %.4f", clicks, event:getCursorX(), event:getCursorY(),
                     touched.x, touched.y))
  local policy = policies[clicks]
  if policy then view:setDesignResolutionSize(960, 640, policy) else showField() end
end, 48)
dispatcher:addEventListenerWithFixedPriority(mouse, 1)

local viewport = view:getViewPortRect()
note(string.format("ready %d %d %d %d", viewport.x, viewport.y, viewport.width, viewport.height))
)";

// Runs xdotool with the arguments on the test's display; its exit status.
int xdotool(const std::string& arguments) {
    const std::string command = std::string(BRIM_XDOTOOL) + " " + arguments;
    return std::system(command.c_str());
}

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> split;
    for (std::string word; in >> word;) split.push_back(word);
    return split;
}

class PointerAndTyping : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(desktop_.ready()) << "no display";
        ASSERT_NE(std::string(BRIM_XDOTOOL), "") << "xdotool is missing: run tools/setup.sh";
        game_.write("src/main.lua", kScript);
        pid_ = game_.start();
        ASSERT_TRUE(waitUntil([&] { return !linesStarting("ready").empty(); })) << game_.output();
        window_ = desktop_.windowOf(pid_);
        ASSERT_NE(window_, 0u);
    }

    void TearDown() override {
        if (window_) desktop_.close(window_);
        EXPECT_EQ(waitForExit(pid_), 0);
        EXPECT_EQ(game_.output().find("LUA ERROR"), std::string::npos) << game_.output();
    }

    std::vector<std::string> linesStarting(const std::string& start) const {
        std::vector<std::string> found;
        for (const std::string& line : game_.markerLines()) {
            if (line.rfind(start, 0) == 0) found.push_back(line);
        }
        return found;
    }

    // Waits for the count-th line starting so and returns it ("" when none came).
    std::string awaitLine(const std::string& start, size_t count) const {
        std::vector<std::string> found;
        waitUntil([&] { return (found = linesStarting(start)).size() >= count; });
        return found.size() >= count ? found[count - 1] : "";
    }

    void click(int x, int y) {
        ASSERT_EQ(xdotool("mousemove --window " + std::to_string(window_) + " " + std::to_string(x) + " " +
                          std::to_string(y) + " click 1"),
                  0);
    }

    GameFolder game_;
    Desktop desktop_;
    pid_t pid_ = 0;
    Window window_ = 0;
};

TEST_F(PointerAndTyping, AClickGivesTheMouseTheTouchsPointUnderEveryPolicy) {
    EXPECT_EQ(linesStarting("ready").front(), "ready 0 0 1136 640") << "without a policy the viewport is the frame";
    const char* policies[] = {"no design resolution", "STRETCH", "COVER", "CONTAIN", "FIT_HEIGHT", "FIT_WIDTH"};
    for (size_t i = 0; i < std::size(policies); ++i) {
        SCOPED_TRACE(policies[i]);
        click(300, 100);
        const std::vector<std::string> seen = words(awaitLine("click", i + 1));
        ASSERT_EQ(seen.size(), 8u) << game_.output();
        EXPECT_EQ(seen[3], seen[6]) << "x";
        EXPECT_EQ(seen[4], seen[7]) << "y";
        if (i == 0) {
            // 100 px below the top of 640 is about 540 up; the default
            // projection draws the scene slightly larger around its centre.
            EXPECT_NEAR(std::stod(seen[4]), 540, 1.0);
        }
    }
}

TEST_F(PointerAndTyping, AClickInTheTouchAreaAttachesTheFieldAndBackspaceDeletes) {
    for (size_t i = 1; i <= 6; ++i) {
        click(10, 10);
        ASSERT_NE(awaitLine("click", i), "");
    }
    const std::vector<std::string> field = words(awaitLine("area", 1));
    ASSERT_EQ(field.size(), 4u) << game_.output();
    ASSERT_LT(std::stoi(field[3]) / 2, 140) << "the click must fall outside the field's own box";
    click(std::stoi(field[1]), std::stoi(field[2]));
    ASSERT_EQ(awaitLine("field attach", 1), "field attach ");

    ASSERT_EQ(xdotool("type --delay 30 ABCDExy"), 0);
    ASSERT_TRUE(waitUntil([&] {
        const std::vector<std::string> inserts = linesStarting("field insert");
        return !inserts.empty() && inserts.back() == "field insert ABCDExy";
    })) << readFile(game_.marker());
    // One key at a time, each waited for: the field reports once a frame.
    const char* left[] = {"ABCDEx", "ABCDE", "ABCD"};
    for (size_t i = 0; i < std::size(left); ++i) {
        ASSERT_EQ(xdotool("key BackSpace"), 0);
        ASSERT_EQ(awaitLine("field delete", i + 1), std::string("field delete ") + left[i]);
    }
    ASSERT_EQ(xdotool("key Return"), 0);
    EXPECT_EQ(awaitLine("field detach", 1), "field detach ABCD") << "Enter ends the entry";
}

}  // namespace
