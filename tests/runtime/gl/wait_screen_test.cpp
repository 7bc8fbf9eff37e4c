// The waiting screen in a real window: its layout in both orientations,
// the status line following an upload, and the play button's touches sent
// through the view and the event dispatcher.

#include <gtest/gtest.h>

#include <lua.hpp>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

// Before Xlib-style headers that define "Status".
#include "UploadFrames.h"

#include "ConfigReader.h"
#include "ConnectWaitLayer.h"
#include "FileServer.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "director/Director.h"
#include "director/Scheduler.h"
#include "foundation/AutoreleasePool.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "2d/labels/Label.h"
#include "scripting/lua/LuaEngine.h"

namespace {

namespace fs = std::filesystem;
using runtime::ConnectWaitLayer;

// The window's size in pixels, which touch() uses to turn design points into window points.
constexpr float kFrameWidth = 1280;
constexpr float kFrameHeight = 800;

// All tests share one window and one director, because the view is made once for the suite. A test
// gets a clean start through show(), which sets the configuration and puts up a new layer, and
// TearDown, which takes the layer away again.
class WaitScreenTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_view = brim::GLView::createWithRect("waiting screen", brim::Rect(0, 0, kFrameWidth, kFrameHeight), 1.0f);
        ASSERT_NE(s_view, nullptr);
        // Holds a reference for the test suite, as step() empties the autorelease pool after every
        // frame.
        s_view->retain();
        brim::Director::getInstance()->setOpenGLView(s_view);
        // The test's fixed steps drive the scheduler; the director only
        // hands scenes over and draws.
        brim::Director::getInstance()->pause();
    }

    void SetUp() override
    {
        // A failed check in SetUpTestSuite does not keep the tests from running, so each one stops
        // here before it uses a null view.
        ASSERT_NE(s_view, nullptr);
        char pattern[] = "/tmp/wait-screen-XXXXXX";
        _folder = mkdtemp(pattern);
        brim::FileUtils::getInstance()->addSearchPath(_folder.string(), true);
        _host.entryFile = [] { return std::string("wait_entry.lua"); };
        // The entry counts its runs in a Lua global, which stays "nil" until the play button has
        // started it.
        std::ofstream(_folder / "wait_entry.lua") << "entryStarted = (entryStarted or 0) + 1\n";
    }

    void TearDown() override
    {
        // The scene changes only when the next frame is drawn, hence the step. After it the layer
        // is no longer on show when the configuration and the folder are cleared away.
        brim::Director::getInstance()->replaceScene(brim::Scene::create());
        step();
        ConfigReader::getInstance()->reset();
        brim::FileUtils::getInstance()->setSearchPaths({});
        fs::remove_all(_folder);
    }

    // The screen running as the director's scene.
    ConnectWaitLayer* show(bool landscape)
    {
        ConfigReader::getInstance()->reset();
        // The orientation has to be set before the layer is created. The reset above removes what
        // an earlier call of show() had read.
        ConfigReader::getInstance()->readConfigText(std::string(R"({"init_cfg":{"isLandscape":)") +
                                                    (landscape ? "true" : "false") + "}}");
        ConnectWaitLayer* layer = ConnectWaitLayer::create(_host);
        brim::Scene* scene = brim::Scene::create();
        scene->addChild(layer);
        brim::Director* director = brim::Director::getInstance();
        // The director takes its first scene through runWithScene and later ones through
        // replaceScene. The window is shared, so which of the two applies depends on whether a
        // test has run before.
        if (director->getRunningScene()) {
            director->replaceScene(scene);
        } else {
            director->runWithScene(scene);
        }
        step();
        // The scene owns the layer, so the pointer is good until the next show() or TearDown.
        return layer;
    }

    // Frames of 1/30 s: scene hand-over, scheduler, drawing.
    static void step(int frames = 1)
    {
        brim::Director* director = brim::Director::getInstance();
        for (int i = 0; i < frames; ++i) {
            // Drawing comes first because it brings in a waiting scene, so the update after it
            // already reaches the new layer. The pool is cleared last, when nothing in the frame
            // needs its objects any more.
            director->drawScene();
            director->getScheduler()->update(1 / 30.0f);
            brim::PoolManager::getInstance()->getCurrentPool()->clear();
        }
    }

    // A touch as the window delivers it, at a point of the design area.
    void touch(const brim::Vec2& began, const brim::Vec2& ended)
    {
        const brim::Size design = s_view->getDesignResolutionSize();
        // Undoes the view's scaling. Design points count upwards from the bottom and window points
        // downwards from the top, so y is flipped: with a design area of 1280 x 800, the point
        // (100, 100) becomes (100, 700) in the window.
        const auto toFrame = [&design](const brim::Vec2& at, float* x, float* y) {
            *x = at.x * kFrameWidth / design.width;
            *y = (design.height - at.y) * kFrameHeight / design.height;
        };
        // Every touch gets a new number, so it cannot be mistaken for an earlier one.
        const intptr_t ids[] = {++_touchId};
        float xs[1], ys[1];
        toFrame(began, &xs[0], &ys[0]);
        s_view->handleTouchesBegin(1, ids, xs, ys);
        toFrame(ended, &xs[0], &ys[0]);
        s_view->handleTouchesEnd(1, ids, xs, ys);
    }

    static std::string luaGlobal(const char* name)
    {
        lua_State* L = brim::LuaEngine::getInstance()->getLuaStack()->getLuaState();
        lua_getglobal(L, name);
        // A global that is neither a string nor a number also gives "nil" here. The text is copied
        // before the value is popped.
        const std::string text = lua_tostring(L, -1) ? lua_tostring(L, -1) : "nil";
        lua_pop(L, 1);
        return text;
    }

    static std::map<int, brim::Node*> childrenByZ(brim::Node* layer)
    {
        std::map<int, brim::Node*> children;
        for (brim::Node* child : layer->getChildren()) {
            // Two children with the same order would share one entry, so the count of six in the
            // layout test also shows that their orders differ.
            children[child->getLocalZOrder()] = child;
        }
        return children;
    }

    static inline brim::GLView* s_view = nullptr;
    fs::path _folder;
    runtime::DebugHost _host;
    intptr_t _touchId = 0;
};

TEST_F(WaitScreenTest, LaysOutBothOrientations)
{
    const struct {
        bool landscape;
        brim::Size design;
        brim::Size background;
        brim::Vec2 button;
    } cases[] = {
        {true, {1280, 800}, {1280, 800}, {902, 400}},
        {false, {800, 1280}, {800, 1280}, {400, 500}},
    };
    for (const auto& c : cases) {
        ConnectWaitLayer* layer = show(c.landscape);
        EXPECT_EQ(s_view->getDesignResolutionSize().width, c.design.width);
        EXPECT_EQ(s_view->getDesignResolutionSize().height, c.design.height);
        const auto children = childrenByZ(layer);
        ASSERT_EQ(children.size(), 6u);

        brim::Node* background = children.at(ConnectWaitLayer::kBackgroundZ);
        EXPECT_EQ(background->getContentSize().width, c.background.width) << c.landscape;
        EXPECT_EQ(background->getContentSize().height, c.background.height) << c.landscape;
        EXPECT_EQ(background->getAnchorPoint(), brim::Vec2(0, 0));
        EXPECT_EQ(background->getPosition(), brim::Vec2(0, 0));

        // The shine lies exactly over the button, with the same position and the same size, in
        // both orientations.
        for (const int z : {ConnectWaitLayer::kPlayButtonZ, ConnectWaitLayer::kShineZ}) {
            brim::Node* sprite = children.at(z);
            EXPECT_EQ(sprite->getPosition(), c.button) << z;
            EXPECT_EQ(sprite->getContentSize().width, 452) << z;
            EXPECT_EQ(sprite->getContentSize().height, 544) << z;
        }
        EXPECT_EQ(layer->playButton(), children.at(ConnectWaitLayer::kPlayButtonZ));
        // The shine starts dark and pulses for ever.
        EXPECT_EQ(layer->shine()->getOpacity(), 0);
        EXPECT_EQ(layer->shine()->getNumberOfRunningActions(), 1);
        // 20 frames of 1/30 s are about 0.67 s.
        step(20);  // past the first 0.4 s delay, into the fade up
        EXPECT_GT(layer->shine()->getOpacity(), 0);

        const brim::Rect visible = s_view->getVisibleRect();
        // Measured from the visible rectangle and not from the design size, since its origin need
        // not be zero. If 800 units are visible from zero, the address is at y 600 and the status
        // line at 528.
        const float top = visible.origin.y + visible.size.height;
        auto* address = dynamic_cast<brim::Label*>(children.at(ConnectWaitLayer::kAddressZ));
        auto* version = dynamic_cast<brim::Label*>(children.at(ConnectWaitLayer::kVersionZ));
        auto* status = dynamic_cast<brim::Label*>(children.at(ConnectWaitLayer::kStatusZ));
        ASSERT_TRUE(address && version && status);
        // The address itself depends on the machine, so only the start of the text is checked;
        // rfind with position 0 looks nowhere else.
        EXPECT_EQ(address->getString().rfind("IP: ", 0), 0u) << address->getString();
        EXPECT_EQ(address->getPosition(), brim::Vec2(visible.origin.x + 72, top - 200));
        EXPECT_EQ(version->getString(), "runtimeVersion:1.3 \nbrim2dVersion:brim2d 3.2");
        EXPECT_EQ(version->getPositionY(), visible.origin.y);
        // The label ends at the right edge. Its width is cut to a whole number first, so a width
        // of 300.6 in a visible width of 1280 puts it at 980.
        EXPECT_EQ(version->getPositionX(),
                  visible.origin.x + visible.size.width - std::trunc(version->getBoundingBox().size.width));
        // Without this the position check would also pass for a label that drew no text.
        EXPECT_GT(version->getBoundingBox().size.width, 0);
        EXPECT_EQ(status, layer->statusLabel());
        EXPECT_EQ(status->getString(), ConnectWaitLayer::kWaitingText);
        EXPECT_EQ(status->getPosition(), brim::Vec2(visible.origin.x + 72, top - 200 - 72));
    }
}

TEST_F(WaitScreenTest, TheStatusLineShowsTheUploadedPath)
{
    ConnectWaitLayer* layer = show(true);
    // Frames alone must not change the text as long as nothing has been uploaded.
    step(3);
    EXPECT_EQ(layer->statusLabel()->getString(), ConnectWaitLayer::kWaitingText);

    // The shared instance, because the layer is not told about any particular server. It has to be
    // stopped at the end, or it would run on into later tests.
    runtime::FileServer* server = runtime::FileServer::getInstance();
    fs::create_directories(_folder / "uploads");
    ASSERT_TRUE(server->listenOnTCP({(_folder / "uploads").string(), "127.0.0.1", 0}));
    {
        uploadtest::Client client(server->port());
        ASSERT_TRUE(client.send(uploadtest::frameOf(uploadtest::Part{"src/shown.lua", 1, "x"})));
        int protocol = 0;
        runtime::FileSendComplete reply;
        // The answer shows that the server has dealt with the part, so a single frame is enough
        // afterwards for the path to appear.
        ASSERT_TRUE(client.receiveReply(&protocol, &reply));
    }
    step();
    EXPECT_EQ(layer->statusLabel()->getString(), "src/shown.lua");
    server->stop();
}

TEST_F(WaitScreenTest, ThePlayButtonStartsTheEntryOnlyForATouchOnIt)
{
    // The button's position in landscape. With its size of 452 x 544 around that point it covers x
    // from 676 to 1128 and y from 128 to 672.
    const brim::Vec2 onButton(902, 400);
    const brim::Vec2 offButton(100, 100);
    ConnectWaitLayer* layer = show(true);
    brim::Sprite* button = layer->playButton();

    touch(offButton, onButton);  // not claimed: its end is never seen
    EXPECT_EQ(button->getNumberOfRunningActions(), 0);
    EXPECT_EQ(luaGlobal("entryStarted"), "nil");

    touch(onButton, offButton);  // pulses, does not start
    EXPECT_EQ(button->getNumberOfRunningActions(), 1);
    // Two frames in, the button has begun to shrink. The ten frames after them complete 0.4 s, by
    // which time the pulse must be over and the scale back at 1.
    step(2);
    EXPECT_LT(button->getScale(), 1.0f);
    EXPECT_EQ(luaGlobal("entryStarted"), "nil");
    step(10);
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);

    // Ends at (1052, 250), away from the centre but within the button. The counter then reads "1",
    // so this touch started the entry once and the two before it not at all.
    touch(onButton, onButton + brim::Vec2(150, -150));  // still on the button
    EXPECT_EQ(luaGlobal("entryStarted"), "1");
}

}  // namespace
