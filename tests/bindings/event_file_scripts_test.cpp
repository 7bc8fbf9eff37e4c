// Scripts that handle events, touches and listeners, files and search paths,
// images and the user settings through the module "cc".

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../director/fake_gl_view.h"
#include "../platform/TempFolder.h"
#include "director/Director.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "platform/UserDefault.h"

#include "BindingTestSupport.h"
#include "TestNatives.h"

namespace {

// Runs script files and inline chunks through "cc" and expects an empty error text, so most checks
// sit in the Lua code itself. The temporary data home and the view are set up once for the suite,
// before any core exists, while each test has its own core with the test natives opened in it.
// FileUtils is shared by all tests, so its search paths are saved before a test and put back after
// it.
class EventAndFileScripts : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The writable folder and with it the settings file live here; the
        // settings path is fixed on first use.
        dataHome = std::make_unique<TempFolder>();
        setenv("XDG_DATA_HOME", dataHome->path().c_str(), 1);
        // Touch locations are converted through the view.
        static auto* view = new brim::testing::FakeGLView();
        // The view is a function static, so it is made once and stays valid for the Director after
        // the suite ends.
        brim::Director::getInstance()->setOpenGLView(view);
    }
    static void TearDownTestSuite() {
        // The settings object goes before the folder its file lives in.
        brim::UserDefault::destroyInstance();
        dataHome.reset();
    }

    void SetUp() override {
        bindtest::openTestNatives(core.state());
        // The error list outlives a test, so it starts empty here and TearDown sees this test's
        // errors alone.
        bindtest::callbackErrors().clear();
        searchPaths = brim::FileUtils::getInstance()->getSearchPaths();
    }
    void TearDown() override {
        brim::FileUtils::getInstance()->setSearchPaths(searchPaths);
        // An error inside a callback does not show in the script's own result, so it is checked
        // here. front() is read on failure only, when the list has an entry.
        EXPECT_TRUE(bindtest::callbackErrors().empty()) << bindtest::callbackErrors().front();
    }

    std::string runScript(const std::string& name) {
        return core.run("dofile('" BRIM_BINDINGS_SCRIPTS "/" + name + "')");
    }
    void setGlobal(const char* name, const std::string& value) {
        // The value goes in as a string with its length and not as source text, so quotes or
        // backslashes in a path need no escaping.
        lua_pushlstring(core.state(), value.data(), value.size());
        lua_setglobal(core.state(), name);
    }

    static std::unique_ptr<TempFolder> dataHome;
    bindtest::ScopedCoreState core;
    std::vector<std::string> searchPaths;
};

std::unique_ptr<TempFolder> EventAndFileScripts::dataHome;

TEST_F(EventAndFileScripts, EventsReachTheListenersTheScriptFiled) {
    EXPECT_EQ(runScript("events.lua"), "");
}

TEST_F(EventAndFileScripts, FilesImagesAndSettings) {
    TempFolder folder;
    folder.write("hello.txt", "hello");
    // A 3 x 2 picture with alpha for the script to load and save.
    std::vector<unsigned char> pixels(3 * 2 * 4, 0x80);
    brim::Image picture;
    // 3 x 2 pixels of 4 bytes make 24 bytes, which is the size passed in.
    ASSERT_TRUE(picture.initWithRawData(pixels.data(), ssize_t(pixels.size()), 3, 2, 8));
    ASSERT_TRUE(picture.saveToFile(folder.path() + "picture.png", false));
    setGlobal("folder", folder.path());
    setGlobal("pngPath", folder.path() + "picture.png");
    EXPECT_EQ(runScript("files.lua"), "");
}

TEST_F(EventAndFileScripts, SingletonsDestroyedByScriptLeaveTheirUserdataEmpty) {
    // The script keeps both userdata past the destruction: calls on them must return nothing,
    // while getInstance gives a different, working object. The fallback in the last read is 1, so
    // getting 7 shows that the setting outlived its first instance.
    EXPECT_EQ(core.run("local files, settings = cc.FileUtils:getInstance(), natives.userDefault()\n"
                       "settings:setIntegerForKey('kept', 7)\n"
                       "settings.note = 'a field gives the userdata its own table'\n"
                       "cc.FileUtils:destroyInstance()\n"
                       "cc.UserDefault:destroyInstance()\n"
                       "assert(select('#', files:getWritablePath()) == 0)\n"
                       "assert(select('#', settings:getIntegerForKey('kept', 1)) == 0)\n"
                       "local again = cc.FileUtils:getInstance()\n"
                       "assert(not rawequal(again, files) and type(again:getWritablePath()) == 'string')\n"
                       "assert(natives.userDefault():getIntegerForKey('kept', 1) == 7)"),
              "");
}

}  // namespace
