// Runs the Lua scripts under lua/ in a real Lua 5.1 state that offers the
// game's libraries through package.preload, as the script start does.

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../scripting/LuaScriptSuite.h"
#include "HelperModule.h"
#include "LpackModule.h"
#include "ScriptKey.h"
#include "platform/FileUtils.h"
#include "platform/linux/dialogs/FileChooser.h"

namespace {

// A stand-in for the "Open" chooser: it notes the request in args.txt of
// its folder and answers with the lines of choice.txt, or cancels when
// there is none.
class FolderChooser : public brim::platform::FileChooserProvider {
public:
    explicit FolderChooser(std::string folder) : _folder(std::move(folder)) {}

    std::vector<std::string> choose(const brim::platform::FileChooserRequest& request) override {
        std::ofstream args(_folder + "args.txt");
        args << "title=" << request.title << "\nfolder=" << request.initialFolder << "\n";
        if (request.multiple) args << "multiple\n";
        for (const auto& filter : request.filters) {
            args << "filter=" << filter.name << " |";
            for (const std::string& pattern : filter.patterns) args << " " << pattern;
            args << "\n";
        }
        std::vector<std::string> paths;
        std::ifstream choice(_folder + "choice.txt");
        for (std::string line; std::getline(choice, line);) paths.push_back(line);
        return paths;
    }

private:
    std::string _folder;
};

class HostLuaScript : public testing::TestWithParam<std::string> {
protected:
    // Every path the scripts touch lies under one temporary folder: the
    // writable folder follows XDG_DATA_HOME, the chooser's notes lie in bin/.
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/host-lua-XXXXXX";
        root_ = mkdtemp(pattern);
        std::filesystem::create_directories(root_ + "/data");
        std::filesystem::create_directories(root_ + "/bin");
        setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
        brim::platform::FileChooser::setProvider(std::make_unique<FolderChooser>(root_ + "/bin/"));
        setScriptKeyMaterial("0123456789abcdef0123456789abcdef");
    }
    static void TearDownTestSuite() {
        brim::platform::FileChooser::setProvider(nullptr);
        std::filesystem::remove_all(root_);
    }

    void SetUp() override {
        L_ = brimtest::newLuaStateWithPreloads({{"lpack", openLpackModule}, {"helper", openHelperModule}});
        const std::string scratch = root_ + "/scratch/";
        std::filesystem::remove_all(scratch);
        std::filesystem::create_directories(scratch);
        setGlobal("SCRATCH", scratch);
        setGlobal("CHOOSER_DIR", root_ + "/bin/");
        setGlobal("WRITABLE", brim::FileUtils::getInstance()->getWritablePath());
        setGlobal("SCRIPT_KEY", getScriptKey());
    }
    void TearDown() override { lua_close(L_); }

    void setGlobal(const char* name, const std::string& value) {
        lua_pushlstring(L_, value.data(), value.size());
        lua_setglobal(L_, name);
    }

    static std::string root_;

    lua_State* L_ = nullptr;
};

std::string HostLuaScript::root_;

TEST_P(HostLuaScript, Passes) {
    const std::string path = std::string(HOST_LUA_TEST_DIR) + "/" + GetParam();
    const int status = luaL_dofile(L_, path.c_str());
    EXPECT_EQ(status, 0) << (lua_isstring(L_, -1) ? lua_tostring(L_, -1) : "");
}

INSTANTIATE_TEST_SUITE_P(Scripts, HostLuaScript,
                         testing::ValuesIn(brimtest::luaTestScripts(HOST_LUA_TEST_DIR)),
                         brimtest::luaScriptTestName);

}  // namespace
