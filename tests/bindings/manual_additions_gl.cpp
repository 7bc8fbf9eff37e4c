// The hand-written creators, rendering calls, console commands and the
// module "cc.utils", used from Lua under the installed LuaEngine (which
// calls the functions scripts hand over) on a Director stepping a 480 x 320
// window at a fixed delta.

#include <GL/glew.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "../platform/TempFolder.h"
#include "../transitions/transition_test_context.h"
#include "director/Console.h"
#include "platform/Image.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/TextureCache.h"
#include "scripting/lua/LuaBasicConversions.h"
#include "scripting/lua/LuaEngine.h"

namespace {

using brim::testing::TransitionTestContext;

std::thread::id g_mainThread;

class ManualAdditions : public TransitionTestContext {
protected:
    void SetUp() override {
        TransitionTestContext::SetUp();
        runOutgoing();
        g_mainThread = std::this_thread::get_id();
        engine = brim::LuaEngine::getInstance();
        brim::ScriptEngineManager::getInstance()->setScriptEngine(engine);
        lua_State* L = state();
        lua_register(L, "frames", &ManualAdditions::frames);
        lua_register(L, "rest", &ManualAdditions::rest);
        lua_register(L, "pixel", &ManualAdditions::pixel);
        lua_register(L, "onMainThread", &ManualAdditions::onMainThread);
        lua_register(L, "uniformValues", &ManualAdditions::uniformValues);
        lua_register(L, "appliedAttribute", &ManualAdditions::appliedAttribute);
        // A 16 x 8 image: red on the left half, blue on the right.
        folderPath = folder.path().substr(0, folder.path().size() - 1);
        imagePath = folderPath + "/cells.png";
        std::vector<uint8_t> pixels(16 * 8 * 4);
        for (int i = 0; i < 16 * 8; ++i) {
            const bool left = i % 16 < 8;
            pixels[std::size_t(i) * 4] = left ? 255 : 0;
            pixels[std::size_t(i) * 4 + 2] = left ? 0 : 255;
            pixels[std::size_t(i) * 4 + 3] = 255;
        }
        brim::Image image;
        ASSERT_TRUE(image.initWithRawData(pixels.data(), ssize_t(pixels.size()), 16, 8, 8, false));
        ASSERT_TRUE(image.saveToFile(imagePath, false));
    }

    void TearDown() override {
        brim::Director::getInstance()->getTextureCache()->removeAllTextures();
        TransitionTestContext::TearDown();
        brim::ScriptEngineManager::getInstance()->removeScriptEngine();
    }

    lua_State* state() const { return engine->getLuaStack()->getLuaState(); }

    /** Runs the script with imagePath and folder set; the error text, "" on success. */
    std::string runScript(const char* name) {
        return run("imagePath = '" + imagePath + "'\nfolder = '" + folderPath + "'\ndofile('" BRIM_BINDINGS_SCRIPTS
                   "/" + name + "')");
    }

    std::string run(const std::string& code) {
        lua_State* L = state();
        std::string error;
        if (luaL_dostring(L, code.c_str()) != 0) error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "error";
        lua_settop(L, 0);
        return error;
    }

    /** frames(n): n fixed steps of the scheduler, each with its frame. */
    static int frames(lua_State* L) {
        for (int i = 0, n = int(luaL_checkinteger(L, 1)); i < n; ++i) frame();
        return 0;
    }

    /** rest(): a frame after a short sleep, for work other threads finish. */
    static int rest(lua_State*) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        frame();
        return 0;
    }

    /** pixel(fx, fy): the red, green and blue of the window at that share of its size. */
    static int pixel(lua_State* L) {
        const brim::testing::Colour colour = pixelAt(float(luaL_checknumber(L, 1)), float(luaL_checknumber(L, 2)));
        for (int channel : colour) lua_pushinteger(L, channel);
        return 3;
    }

    static int onMainThread(lua_State* L) {
        lua_pushboolean(L, std::this_thread::get_id() == g_mainThread);
        return 1;
    }

    /** uniformValues(programName, uniformName, n, "int" | "float"): the first n values GL holds. */
    static int uniformValues(lua_State* L) {
        const auto program = GLuint(luaL_checknumber(L, 1));
        const GLint location = glGetUniformLocation(program, luaL_checkstring(L, 2));
        const int n = int(luaL_checkinteger(L, 3));
        GLint ints[16] = {};
        GLfloat floats[16] = {};
        const bool integers = std::string(luaL_checkstring(L, 4)) == "int";
        if (integers) {
            glGetUniformiv(program, location, ints);
        } else {
            glGetUniformfv(program, location, floats);
        }
        for (int i = 0; i < n && i < 16; ++i) lua_pushnumber(L, integers ? ints[i] : floats[i]);
        return n;
    }

    /** appliedAttribute(state, name, n): the first n floats GL reads for the attribute once the
     *  state is applied; nothing when the state does not feed it. */
    static int appliedAttribute(lua_State* L) {
        auto* programState =
            static_cast<brim::GLProgramState*>(static_cast<brim::Ref*>(brim::luaUserTypePointer(L, 1)));
        brim::VertexAttribValue* attribute =
            programState ? programState->getVertexAttribValue(luaL_checkstring(L, 2)) : nullptr;
        if (!attribute || !attribute->isEnabled()) return 0;
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        programState->applyAttributes();
        brim::GL::invalidateStateCache();
        void* pointer = nullptr;
        const auto index = GLuint(attribute->getVertexAttrib()->index);
        glGetVertexAttribPointerv(index, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        if (!pointer) return 0;
        const int n = int(luaL_checkinteger(L, 3));
        for (int i = 0; i < n; ++i) lua_pushnumber(L, static_cast<const float*>(pointer)[i]);
        return n;
    }

    brim::LuaEngine* engine = nullptr;
    TempFolder folder;
    std::string folderPath;  // without the trailing slash
    std::string imagePath;
};

TEST_F(ManualAdditions, CreatorsBuildFromArgumentListsPointsAndFunctions) {
    EXPECT_EQ(runScript("manual_creators.lua"), "");
}

TEST_F(ManualAdditions, RenderingCallsReachGLAndTheNodes) { EXPECT_EQ(runScript("manual_rendering.lua"), ""); }

TEST_F(ManualAdditions, UtilitiesCaptureFindAndReachTheSingletons) {
    // The capture reads as many pixels as the view's frame has.
    brim::Director::getInstance()->getOpenGLView()->setFrameSize(float(kWidth), float(kHeight));
    EXPECT_EQ(runScript("manual_utils.lua"), "");
}

// ---- the console ------------------------------------------------------------------------------

/** A socket listening on a free loopback port; the port goes to *port. */
int listeningSocket(int* port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(addr);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(fd, 4) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
        return -1;
    }
    *port = ntohs(addr.sin_port);
    return fd;
}

int connectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(uint16_t(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

/** What arrives on the socket until the text is among it, frames running meanwhile; "" on time-out. */
std::string readUntil(int fd, const std::string& wanted, const std::function<void()>& step) {
    std::string got;
    for (int round = 0; round < 2000 && got.find(wanted) == std::string::npos; ++round) {
        step();
        pollfd watched{fd, POLLIN, 0};
        if (::poll(&watched, 1, 5) > 0) {
            char bytes[256];
            const ssize_t read = ::recv(fd, bytes, sizeof(bytes), 0);
            if (read <= 0) break;
            got.append(bytes, std::size_t(read));
        }
    }
    return got.find(wanted) == std::string::npos ? "" : got;
}

TEST_F(ManualAdditions, AConsoleCommandFromLuaRunsOnTheMainThreadAndAnswers) {
    int port = 0;
    const int listening = listeningSocket(&port);
    ASSERT_GE(listening, 0);
    ASSERT_EQ(run("calls = {}\n"
                  "console = cc.Director:getInstance():getConsole()\n"
                  "console:addCommand({name = 'greet', help = 'says hello'}, function(fd, text)\n"
                  "  calls[#calls + 1] = text .. (onMainThread() and ' main' or ' other')\n"
                  "  console:send(fd, 'hello ' .. text .. '\\n')\n"
                  "end)\n"
                  "-- Replaced by the second of the name; no help given is an empty help.\n"
                  "console:addCommand({name = 'greet'}, function(fd, text) calls[#calls + 1] = 'old' end)\n"
                  "console:addCommand({name = 'greet', help = 'says hello'}, function(fd, text)\n"
                  "  calls[#calls + 1] = text .. (onMainThread() and ' main' or ' other')\n"
                  "  clientFd = fd\n"
                  "  console:send(fd, 'hello ' .. text .. '\\n')\n"
                  "end)\n"
                  "assert(console:listenOnFileDescriptor(" + std::to_string(listening) + ") == true)"),
              "");
    const int client = connectTo(port);
    ASSERT_GE(client, 0);
    const std::string line = "greet brave  world\n";
    ASSERT_EQ(::send(client, line.data(), line.size(), MSG_NOSIGNAL), ssize_t(line.size()));
    EXPECT_NE(readUntil(client, "hello brave world\n", [] { frame(); }), "");
    EXPECT_EQ(run("assert(#calls == 1 and calls[1] == 'brave world main', table.concat(calls, ';'))"), "");
    ::close(client);
    // A reply to a client that is gone fails quietly instead of ending the process.
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(run("for i = 1, 3 do console:send(clientFd, 'anyone?') end\nconsole:stop()"), "");
}

}  // namespace
