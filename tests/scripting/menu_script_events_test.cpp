// A tap on a running menu's item reaches the Lua function a script bound to
// the item as "menu item clicked", with the item's tag and the item, by way
// of the view, the dispatcher, the menu's listener and the installed LuaEngine.

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdint>
#include <string>

#include "2d/Menu.h"
#include "2d/MenuItem.h"
#include "LuaRunningScene.h"
#include "scripting/lua/LuaEngine.h"
#include "scripting/lua/ScriptHandlerMgr.h"

namespace brim {
namespace {

class MenuScriptEventsTest : public testing::LuaRunningSceneTest {
protected:
    void SetUp() override
    {
        LuaRunningSceneTest::SetUp();
        brimtest::registerExtraTestClass(L(), "MenuItem", "cc.MenuItem", "cc.Node");
        item = MenuItem::create();
        item->setContentSize(Size(100, 40));
        item->setTag(5);
        menu = Menu::createWithItem(item);
        scene->addChild(menu);
        engine->getLuaStack()->pushObject(item, "cc.MenuItem");
        lua_setglobal(L(), "item");
        run("ScriptHandlerMgr:getInstance():registerScriptHandler(item, function(tag, sender)\n"
            "  calls[#calls + 1] = tag .. ' ' .. tolua.type(sender) .. ' ' .. tostring(rawequal(sender, item))\n"
            "end, " + std::to_string(int(ScriptHandlerMgr::HandlerType::MENU_CLICKED)) + ")");
    }

    // A press and lift at the centre of the 960 x 640 window, where the item sits.
    void tapCentre()
    {
        const intptr_t ids[] = {1};
        const float xs[] = {480};
        const float ys[] = {320};
        view->handleTouchesBegin(1, ids, xs, ys);
        view->handleTouchesEnd(1, ids, xs, ys);
    }

    MenuItem* item = nullptr;
    Menu* menu = nullptr;
};

TEST_F(MenuScriptEventsTest, TheHandlerGetsTheTagAndTheItemAfterTheCallback)
{
    ASSERT_EQ(item->getScriptType(), kScriptTypeLua);
    item->setCallback([this](Ref*) { run("calls[#calls + 1] = 'callback'"); });
    tapCentre();
    EXPECT_EQ(calls(), "callback;5 cc.MenuItem true");

    item->setEnabled(false);
    tapCentre();
    EXPECT_EQ(calls(), "") << "a disabled item is not hit";

    item->setEnabled(true);
    run("ScriptHandlerMgr:getInstance():unregisterScriptHandler(item, " +
        std::to_string(int(ScriptHandlerMgr::HandlerType::MENU_CLICKED)) + ")");
    tapCentre();
    EXPECT_EQ(calls(), "callback") << "only the script handler is gone";
}

// The scene holds the only reference to the menu, which holds the item's:
// the callback drops both before the engine reads the item for its handler.
TEST_F(MenuScriptEventsTest, ACallbackThatRemovesTheMenuStillHandsALiveItemToTheHandler)
{
    item->setCallback([this](Ref*) { menu->removeFromParent(); });
    PoolManager::getInstance()->getCurrentPool()->clear();
    tapCentre();
    EXPECT_EQ(calls(), "5 cc.MenuItem true");
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

}  // namespace
}  // namespace brim
