// Widgets made and driven from Lua through the module "ccui", in the state
// the LuaEngine opens (so the hand-written listeners are in place), on a
// Director drawing a 480 x 320 window: the create forms, the conversions,
// the binding mould's refusals, object lifetime, listeners fed by real
// touches, and layout parameter margins.

#include <string>

#include <gtest/gtest.h>
#include <lua.hpp>
#include <tolua++.h>

#include "../platform/TempFolder.h"
#include "HandlerCount.h"
#include "../transitions/transition_test_context.h"
#include "platform/Image.h"
#include "2d/labels/Label.h"
#include "renderer/TextureCache.h"
#include "scripting/lua/LuaEngine.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/LayoutBoxes.h"
#include "ui/ListView.h"
#include "ui/RichText.h"
#include "ui/Text.h"

namespace {

using brim::testing::TransitionTestContext;
using namespace brim;

// Fixture whose tests drive the LuaEngine's state with chunks of Lua and then look at the same
// objects from C++. A name a chunk assigns without "local" outlives that chunk, so a later run()
// can use it and global() can fetch the engine object behind it; a "local" name is gone when the
// chunk ends.
class UiScripts : public TransitionTestContext {
protected:
    // The order matters: the base context and runOutgoing() come first, the engine and the helper
    // functions next, and the chunk that reads the running scene last. The assertions are fatal,
    // so when one fails here googletest skips the test body but still calls TearDown().
    void SetUp() override {
        TransitionTestContext::SetUp();
        runOutgoing();
        engine = LuaEngine::getInstance();
        ScriptEngineManager::getInstance()->setScriptEngine(engine);
        lua_register(state(), "frame", &UiScripts::luaFrame);
        lua_register(state(), "tap", &UiScripts::tap);
        // lua_register sets plain globals, so a chunk calls frame(), tap() and handlerCount()
        // without a module name. The engine is a shared instance, and registering again for the
        // next test simply overwrites them.
        lua_register(state(), "handlerCount", &bindtest::luaHandlerCount);
        // A 16 x 16 opaque image for every texture the widgets load.
        imagePath = folder.path() + "box.png";
        // Four bytes a pixel make 16 * 16 * 4 = 1024 bytes; with each at 255 the image is plain
        // opaque white.
        std::vector<uint8_t> pixels(16 * 16 * 4, 255);
        Image image;
        ASSERT_TRUE(image.initWithRawData(pixels.data(), ssize_t(pixels.size()), 16, 16, 8, false));
        ASSERT_TRUE(image.saveToFile(imagePath, false));
        // Both names are assigned without "local", which is what lets the later chunks of a test
        // use image and scene.
        ASSERT_EQ(run("image = '" + imagePath + "'\nscene = cc.Director:getInstance():getRunningScene()"), "");
    }

    // The base tear-down runs while the script engine is still set, so whatever it destroys can
    // still reach the engine; only then is the engine taken out of the manager.
    void TearDown() override {
        Director::getInstance()->getTextureCache()->removeAllTextures();
        TransitionTestContext::TearDown();
        ScriptEngineManager::getInstance()->removeScriptEngine();
    }

    // Fetched anew on each call and owned by the engine, so the tests must not close it.
    lua_State* state() const { return engine->getLuaStack()->getLuaState(); }

    /** Runs the chunk; the error text, "" on success. */
    std::string run(const std::string& code) {
        // luaL_dostring answers non-zero both when the chunk does not compile and when it raises
        // an error, with the error value on top of the stack.
        lua_State* L = state();
        std::string error;
        // lua_tostring gives null for an error value that is neither a string nor a number, hence
        // the fallback word. The text is copied into error here because the pointer is good only
        // while the value stays on the stack.
        if (luaL_dostring(L, code.c_str()) != 0) error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "error";
        // Drops the error value as well as anything the chunk returned, so the next chunk starts
        // on an empty stack.
        lua_settop(L, 0);
        return error;
    }

    /** The engine object a global holds, as T (null when it is not one). */
    template <class T>
    T* global(const char* name) {
        // The pointer read below is to the engine object, not into the Lua value, so it stays
        // usable after the pop. Nothing is retained for the caller: the result lasts only as long
        // as the object's other holders keep it.
        lua_State* L = state();
        lua_getglobal(L, name);
        // A global that is unset or holds a number, string or table is no userdata and gives null
        // before its content is looked at.
        void* pointer = lua_isuserdata(L, -1) ? tolua_tousertype(L, -1, nullptr) : nullptr;
        lua_pop(L, 1);
        // The userdata's pointer is taken for a Ref, so global() is only for names that hold Ref
        // objects. The dynamic_cast then gives null when the object is of another class than T.
        return pointer ? dynamic_cast<T*>(static_cast<Ref*>(pointer)) : nullptr;
    }

    /** frame(): one fixed step and the frame after it, which empties the autorelease pool. */
    static int luaFrame(lua_State*) {
        // The zero returned to Lua is the number of results, so frame() gives a script nothing to
        // read.
        frame();
        return 0;
    }

    /** tap(x, y): a touch that begins and ends at the point (GL coordinates). */
    static int tap(lua_State* L) {
        // Begin and end carry the same id, which makes them one touch.
        const intptr_t id = 0;
        // luaL_checknumber raises a Lua error for an argument that is no number, and run() then
        // reports it.
        const float x = float(luaL_checknumber(L, 1));
        // Touches come in with y counted from the top of the window, while scripts count from the
        // bottom: in a window 320 high, tap(100, 100) hands over y = 220.
        const float y = float(kHeight - luaL_checknumber(L, 2));
        GLViewProtocol* view = Director::getInstance()->getOpenGLView();
        // Both halves of the touch are fed without a frame between them. The scripts check their
        // listeners' records straight after tap(), so they count on the listeners being called
        // inside these two calls.
        view->handleTouchesBegin(1, &id, &x, &y);
        view->handleTouchesEnd(1, &id, &x, &y);
        return 0;
    }


    // The shared instance, borrowed and not deleted here.
    LuaEngine* engine = nullptr;
    TempFolder folder;
    std::string imagePath;
};

// A call with a count of arguments that fits no form gives nil instead of raising an error; an
// error would end the chunk and show up in run()'s result. The four objects are globals so that
// C++ can examine them, and no frame() runs in between, which would empty the autorelease pool.
TEST_F(UiScripts, CreateFormsFillTheNativeDefaultsAndRefuseOtherCounts) {
    ASSERT_EQ(run("button = ccui.Button:create(image)\n"
                  "assert(tolua.type(button) == 'ccui.Button')\n"
                  "assert(ccui.Button:create(image, image, image, 0, 5) == nil)\n"
                  "assert(ccui.CheckBox:create(image, image, image, image) == nil)\n"
                  "box = ccui.CheckBox:create(image, image, image, image, image)\n"
                  "assert(tolua.type(box) == 'ccui.CheckBox')\n"
                  "assert(ccui.RichElementText:create(1, {r = 1, g = 2, b = 3}, 255, 'a', 'Arial') == nil)\n"
                  "hbox = ccui.HBox:create({width = 30, height = 20})\n"
                  "assert(ccui.HBox:create({width = 30, height = 20}, 1) == nil)\n"
                  "text = ccui.Text:create()\n"
                  "text:enableShadow()"),
              "");
    // The script passed the normal image alone, so the other values checked here are the ones
    // filled in for it.
    auto* button = global<ui::Button>("button");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getNormalFileName(), imagePath);
    EXPECT_EQ(button->getPressedFileName(), "");
    EXPECT_EQ(button->getDisabledFileName(), "");
    EXPECT_EQ(button->getNormalTextureType(), ui::Widget::TextureResType::LOCAL);
    auto* box = global<ui::CheckBox>("box");
    ASSERT_NE(box, nullptr);
    EXPECT_NE(box->getFrontCrossDisabledRenderer(), nullptr);
    auto* hbox = global<ui::HBox>("hbox");
    ASSERT_NE(hbox, nullptr);
    // The Lua table {width = 30, height = 20} has become the native Size.
    EXPECT_EQ(hbox->getContentSize(), Size(30, 20));
    // The shadow settings sit on the Label that the Text draws with, so the test goes through the
    // virtual renderer to read them. enableShadow() was called without arguments, and all values
    // below are its defaults.
    auto* label = dynamic_cast<Label*>(global<ui::Text>("text")->getVirtualRenderer());
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isShadowEnabled());
    EXPECT_EQ(label->getShadowColor(), Color3B(0, 0, 0));
    EXPECT_FLOAT_EQ(label->getShadowOpacity(), 1.0f);
    EXPECT_EQ(label->getShadowOffset(), Size(2, -2));
    EXPECT_EQ(label->getShadowBlurRadius(), 0);
}

// The same Lua number ends differently by the parameter's type: 42.9 becomes 42 for the slider's
// whole percentage, but stays 42.9, within float precision, for the loading bar.
TEST_F(UiScripts, ArgumentsConvertByTheirNativeTypes) {
    // The opacity wraps to one byte, 300 - 256 = 44, and is not clamped to 255. A refused NaN
    // leaves the bar at its earlier 42.9, and the number 12 is accepted as a title and read back
    // as the string '12'.
    EXPECT_EQ(run("local slider = ccui.Slider:create()\n"
                  "slider:setPercent(42.9)\n"
                  "assert(slider:getPercent() == 42, slider:getPercent())\n"
                  "local bar = ccui.LoadingBar:create()\n"
                  "bar:setPercent(42.9)\n"
                  "assert(math.abs(bar:getPercent() - 42.9) < 1e-5, bar:getPercent())\n"
                  "bar:setPercent(0/0)\n"
                  "assert(math.abs(bar:getPercent() - 42.9) < 1e-5, 'NaN is refused')\n"
                  "local layout = ccui.Layout:create()\n"
                  "layout:setBackGroundColorOpacity(300)\n"
                  "assert(layout:getBackGroundColorOpacity() == 44)\n"
                  "local button = ccui.Button:create()\n"
                  "button:setTitleText(12)\n"
                  "assert(button:getTitleText() == '12')\n"
                  "local colour = button:getTitleColor()\n"
                  "button:setTitleColor({r = 10, g = 20, b = 30})\n"
                  "colour = button:getTitleColor()\n"
                  "assert(colour.r == 10 and colour.g == 20 and colour.b == 30)"),
              "");
}

// The Lua type follows the object itself: a layout parameter read back through the button is still
// a ccui.LinearLayoutParameter. A null pointer arrives as nil, as for the button before it has a
// parameter, and a clone is a new object of the same class.
TEST_F(UiScripts, ObjectsArriveAsTheirOwnClass) {
    EXPECT_EQ(run("assert(tolua.type(ccui.Button:createInstance()) == 'ccui.Button')\n"
                  "assert(tolua.type(ccui.Layout:createInstance()) == 'ccui.Layout')\n"
                  "local button = ccui.Button:create()\n"
                  "assert(button:getLayoutParameter() == nil)\n"
                  "button:setLayoutParameter(ccui.LinearLayoutParameter:create())\n"
                  "assert(tolua.type(button:getLayoutParameter()) == 'ccui.LinearLayoutParameter')\n"
                  "local copy = button:clone()\n"
                  "assert(tolua.type(copy) == 'ccui.Button' and copy ~= button)\n"
                  "local relative = ccui.RelativeLayoutParameter:create()\n"
                  "assert(tolua.type(relative:clone()) == 'ccui.RelativeLayoutParameter')"),
              "");
}

// A refusal is quiet: the call gives nil and the object keeps its state, as the font size stays 12
// after setFontSize({}). Since nil is also what a missing object looks like, each refusal stands
// next to a call that fits and succeeds.
TEST_F(UiScripts, TheMouldRefusesWhatDoesNotFit) {
    EXPECT_EQ(run("-- a static called with a dot has no class table at index 1\n"
                  "assert(ccui.Button.create() == nil)\n"
                  "local text = ccui.Text:create('hi', 'Arial', 12)\n"
                  "assert(text:getString() == 'hi')\n"
                  "assert(text:getString(1) == nil)\n"
                  "assert(ccui.Text:create('hi', 'Arial') == nil)\n"
                  "text:setFontSize({})\n"
                  "assert(text:getFontSize() == 12)\n"
                  "-- the receiver is checked: a text is no button\n"
                  "assert(ccui.Button.getTitleText(text) == nil)\n"
                  "-- a derived object passes a base check\n"
                  "local layout = ccui.Layout:create()\n"
                  "layout:addChild(text)\n"
                  "assert(text:getParent() == layout)\n"
                  "assert(ccui.Widget.isEnabled(layout) == true)\n"
                  "-- nil reaches the engine as a null object where it may\n"
                  "layout:setLayoutParameter(nil)\n"
                  "local node = cc.Node:create()\n"
                  "assert(ccui.RichElementCustomNode:create(1, {r = 0, g = 0, b = 0}, 255, nil) == nil)\n"
                  "assert(ccui.RichElementCustomNode:new():init(1, {r = 0, g = 0, b = 0}, 255, nil) == nil)\n"
                  "assert(tolua.type(ccui.RichElementCustomNode:create(1, {r = 0, g = 0, b = 0}, 255, node))\n"
                  "       == 'ccui.RichElementCustomNode')"),
              "");
}

// An object made with new() can be used at once but has no holder of its own. The frame() call
// empties the autorelease pool, which ends loose, while held survives because the scene took it as
// a child. A method called on the dead button gives nil and raises no error.
TEST_F(UiScripts, NewObjectsAreUsableAndGoneAfterTheFrameUnlessHeld) {
    ASSERT_EQ(run("loose = ccui.Button:new()\n"
                  "loose:setTitleText('usable')\n"
                  "assert(loose:getTitleText() == 'usable')\n"
                  "held = ccui.Widget:new()\n"
                  "scene:addChild(held)\n"
                  "local element = ccui.RichElementText:new()\n"
                  "assert(element:init(3, {r = 1, g = 2, b = 3}, 300, 'x', 'Arial', 10) == true)\n"
                  "frame()\n"
                  "assert(loose:getTitleText() == nil, 'a dead button still answers')\n"
                  "assert(held:isEnabled() == true)\n"
                  "held:removeFromParent()"),
              "");
    // The Lua variable still has its userdata; it is the engine object behind it that is gone.
    EXPECT_EQ(global<ui::Button>("loose"), nullptr);
}

// The list goes from [second] to [first, second] to [first, second, third]; removing index 0
// leaves [second, third], and removing the object third leaves [second]. Removing nil changes
// nothing.
TEST_F(UiScripts, RichTextElementsAreInsertedAndRemovedByObjectOrIndex) {
    ASSERT_EQ(run("local white = {r = 255, g = 255, b = 255}\n"
                  "rich = ccui.RichText:create()\n"
                  "local first = ccui.RichElementText:create(1, white, 255, 'first', 'Arial', 12)\n"
                  "local second = ccui.RichElementText:create(2, white, 255, 'second', 'Arial', 12)\n"
                  "local third = ccui.RichElementText:create(3, white, 255, 'third', 'Arial', 12)\n"
                  "rich:pushBackElement(second)\n"
                  "rich:insertElement(first, 0)\n"
                  "rich:pushBackElement(third)\n"
                  "rich:removeElement(0)\n"
                  "rich:removeElement(third)\n"
                  "rich:removeElement(nil)\n"
                  "rich:formatText()"),
              "");
    auto* rich = global<ui::RichText>("rich");
    ASSERT_NE(rich, nullptr);
    // formatText() has built the renderers from the elements left, so their number and text show
    // which element survived.
    const auto& renderers = rich->getElementRenderersContainer()->getChildren();
    ASSERT_EQ(renderers.size(), 1u);
    auto* label = dynamic_cast<Label*>(renderers.at(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "second");
}

// Two taps toggle the box on and off, which the listener sees as events 0 and 1. The comparison
// sender == box holds only if the listener receives the same Lua value the script already has, not
// a second wrapper.
TEST_F(UiScripts, ListenersGetTheWidgetAsItsClassAndTheEventNumber) {
    EXPECT_EQ(run("local box = ccui.CheckBox:create(image, image, image, image, image)\n"
                  "box:setPosition(100, 100)\n"
                  "box:setTouchEnabled(true)\n"
                  "scene:addChild(box)\n"
                  "local got = {}\n"
                  "box:addEventListener(function(sender, event)\n"
                  "  got[#got + 1] = {tolua.type(sender), sender == box, event}\n"
                  "end)\n"
                  "tap(100, 100)\n"
                  "tap(100, 100)\n"
                  "assert(#got == 2, #got)\n"
                  "assert(got[1][1] == 'ccui.CheckBox' and got[1][2])\n"
                  "assert(got[1][3] == 0 and got[2][3] == 1, got[1][3] .. ' ' .. got[2][3])\n"
                  "box:removeFromParent()"),
              "");
}

// A tap yields just two events, 0 for the begin and 2 for the end, since the finger does not move.
// After nil the count stays at 2, and the calls with two arguments or none install nothing, so the
// last tap finds no listener to call.
TEST_F(UiScripts, ASecondTouchListenerReplacesTheFirstAndNilRemovesIt) {
    EXPECT_EQ(run("local button = ccui.Button:create(image)\n"
                  "button:setPosition(200, 150)\n"
                  "button:setTouchEnabled(true)\n"
                  "scene:addChild(button)\n"
                  "local first, second = {}, {}\n"
                  "button:addTouchEventListener(function(_, event) first[#first + 1] = event end)\n"
                  "button:addTouchEventListener(function(sender, event)\n"
                  "  assert(tolua.type(sender) == 'ccui.Button')\n"
                  "  second[#second + 1] = event\n"
                  "end)\n"
                  "tap(200, 150)\n"
                  "assert(#first == 0)\n"
                  "assert(#second == 2 and second[1] == 0 and second[2] == 2)\n"
                  "button:addTouchEventListener(nil)\n"
                  "tap(200, 150)\n"
                  "assert(#second == 2)\n"
                  "-- two functions or none: a wrong count changes nothing\n"
                  "button:addTouchEventListener(function() error('installed') end, function() end)\n"
                  "button:addTouchEventListener()\n"
                  "tap(200, 150)\n"
                  "button:removeFromParent()"),
              "");
}

// The Lua function of a replaced or destroyed listener leaves the registry.
TEST_F(UiScripts, ListenersReleaseTheirFunctions) {
    // Counts are compared with a baseline because the state is shared and may already hold
    // functions. The slider adds one, its replacement none, and the field's two listeners bring
    // the total to three. The slider loses its parent and the field never had one, so the frame()
    // ends both and the count returns to the baseline.
    EXPECT_EQ(run("local before = handlerCount()\n"
                  "local slider = ccui.Slider:create()\n"
                  "scene:addChild(slider)\n"
                  "slider:addEventListener(function() end)\n"
                  "assert(handlerCount() == before + 1)\n"
                  "slider:addEventListener(function() end)\n"
                  "assert(handlerCount() == before + 1)\n"
                  "local field = ccui.TextField:create()\n"
                  "field:addEventListener(function() end)\n"
                  "field:addTouchEventListener(function() end)\n"
                  "assert(handlerCount() == before + 3)\n"
                  "slider:removeFromParent()\n"
                  "frame()\n"
                  "assert(handlerCount() == before, handlerCount() - before)"),
              "");
}

// An item of a widget class no module registers: a list hands scripts only what they can hold.
class UnboundWidget : public ui::Widget {
public:
    // The widget comes back autoreleased, so the caller must give it to a holder, as the test does
    // with the list, before the next frame empties the pool.
    static UnboundWidget* create() {
        auto* widget = new UnboundWidget();
        widget->init();
        widget->autorelease();
        return widget;
    }
};

// After both chunks the native list is button, unbound widget, text, yet getItems() gives a table
// of two without a gap. Its positions therefore differ from the native indices: items[2] is the
// text, whose getIndex() is 2, and 1 once item 0 is removed.
TEST_F(UiScripts, ListItemsAndPagesArriveAsTheirClassesWithoutHoles) {
    ASSERT_EQ(run("list = ccui.ListView:create()\n"
                  "assert(#list:getItems() == 0)\n"
                  "list:pushBackCustomItem(ccui.Button:create())"),
              "");
    auto* list = global<ui::ListView>("list");
    ASSERT_NE(list, nullptr);
    // Put in from C++ between the two chunks, because scripts have no class with which to make it;
    // its place in the middle is what would leave a hole in the table.
    list->pushBackCustomItem(UnboundWidget::create());
    EXPECT_EQ(run("list:pushBackCustomItem(ccui.Text:create())\n"
                  "local items = list:getItems()\n"
                  "assert(#items == 2 and items[3] == nil, #items)\n"
                  "assert(tolua.type(items[1]) == 'ccui.Button' and tolua.type(items[2]) == 'ccui.Text')\n"
                  "assert(list:getIndex(items[2]) == 2)\n"
                  "assert(tolua.type(list:getItem(2)) == 'ccui.Text' and list:getItem(7) == nil)\n"
                  "list:removeItem(0)\n"
                  "assert(list:getIndex(items[2]) == 1)\n"
                  "local pages = ccui.PageView:create()\n"
                  "pages:addPage(ccui.HBox:create())\n"
                  "pages:insertPage(ccui.Layout:create(), 0)\n"
                  "local all = pages:getPages()\n"
                  "assert(#all == 2 and tolua.type(all[1]) == 'ccui.Layout' and tolua.type(all[2]) == 'ccui.HBox')\n"
                  "assert(tolua.type(pages:getPage(1)) == 'ccui.HBox')\n"
                  "local root = ccui.Layout:create()\n"
                  "local child = ccui.Button:create()\n"
                  "child:setName('deep')\n"
                  "child:setActionTag(9)\n"
                  "local middle = ccui.Layout:create()\n"
                  "middle:addChild(child)\n"
                  "root:addChild(middle)\n"
                  "assert(ccui.Helper:seekWidgetByName(root, 'deep') == child)\n"
                  "assert(tolua.type(ccui.Helper:seekActionWidgetByActionTag(root, 9)) == 'ccui.Button')\n"
                  "assert(ccui.Helper:seekWidgetByTag(nil, 1) == nil)\n"
                  "assert(tolua.type(ccui.ScrollView:create():getInnerContainer()) == 'ccui.Layout')"),
              "");
}

// Six items 40 high make 240 in a view of 100, so there is something to scroll, and after
// jumpToTop() the tap at height 80 falls on the first item, which spans 60 to 100. That tap gives
// the selection listener its start and end, 0 and 1.
TEST_F(UiScripts, AListViewsSelectionAndScrollListenersCoexist) {
    // The listeners are added after the first frame(), so the jump is not recorded. Eight frames
    // are run for the quarter-second scroll; its events must reach the scroll listener alone,
    // leaving the selection count at 2.
    EXPECT_EQ(run("local list = ccui.ListView:create()\n"
                  "list:setContentSize({width = 100, height = 100})\n"
                  "list:setPosition(0, 0)\n"
                  "for i = 1, 6 do\n"
                  "  local item = ccui.Button:create(image)\n"
                  "  item:ignoreContentAdaptWithSize(false)\n"
                  "  item:setContentSize({width = 100, height = 40})\n"
                  "  list:pushBackCustomItem(item)\n"
                  "end\n"
                  "scene:addChild(list)\n"
                  "list:jumpToTop()\n"
                  "frame()\n"
                  "local selected, scrolled = {}, {}\n"
                  "list:addEventListener(function(sender, event)\n"
                  "  assert(tolua.type(sender) == 'ccui.ListView')\n"
                  "  selected[#selected + 1] = event\n"
                  "end)\n"
                  "list:addScrollViewEventListener(function(sender, event)\n"
                  "  assert(tolua.type(sender) == 'ccui.ListView')\n"
                  "  scrolled[#scrolled + 1] = event\n"
                  "end)\n"
                  "tap(50, 80)\n"
                  "assert(#selected == 2 and selected[1] == 0 and selected[2] == 1, #selected)\n"
                  "list:scrollToBottom(0.25, false)\n"
                  "for _ = 1, 8 do frame() end\n"
                  "assert(#scrolled > 0)\n"
                  "for _, event in ipairs(scrolled) do assert(event == 1 or event == 4, event) end\n"
                  "assert(#selected == 2)\n"
                  "list:removeFromParent()"),
              "");
}

// A side the table lacks becomes 0 and does not keep its old value: after the second setMargin()
// left falls from 5 to 0. The string '3' is taken as a number, and fields supplied by a
// metatable's __index count too.
TEST_F(UiScripts, MarginsCrossAsTables) {
    // The last check needs pcall because setMargin(5) raises a Lua error when the number is
    // indexed, whereas a wrong count, as in getMargin(1), just gives nil.
    EXPECT_EQ(run("local parameter = ccui.LinearLayoutParameter:new()\n"
                  "local margin = parameter:getMargin()\n"
                  "assert(margin.left == 0 and margin.top == 0 and margin.right == 0 and margin.bottom == 0)\n"
                  "parameter:setMargin({left = 5, bottom = '3'})\n"
                  "margin = parameter:getMargin()\n"
                  "assert(margin.left == 5 and margin.top == 0 and margin.right == 0 and margin.bottom == 3)\n"
                  "local sides = setmetatable({}, {__index = function(_, key) return key == 'top' and 7 or nil end})\n"
                  "parameter:setMargin(sides)\n"
                  "assert(parameter:getMargin().top == 7 and parameter:getMargin().left == 0)\n"
                  "assert(parameter:getMargin(1) == nil)\n"
                  "local ok, message = pcall(parameter.setMargin, parameter, 5)\n"
                  "assert(not ok and message:find('attempt to index'), message)"),
              "");
}

}  // namespace
