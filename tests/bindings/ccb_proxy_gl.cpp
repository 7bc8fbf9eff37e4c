// "cc.CCBProxy" from Lua under the installed LuaEngine: naming the script
// class of loaded nodes, binding handlers to menu items and controls, and
// reading ".ccbi" files with and without the proxy as owner.

#include <fstream>
#include <string>

#include "../platform/TempFolder.h"
#include "../support/CcbiWriter.h"
#include "EngineScriptFixture.h"
#include "editors/brimbuilder/CCBReader.h"
#include "scripting/lua/ScriptHandlerMgr.h"
#include "scripting/lua/manual/CCBProxy.h"

namespace {

using Kind = brim::ScriptHandlerMgr::HandlerType;

// Handler tests let a Lua chunk bind functions through the proxy, then look up from C++ which
// handler kinds the bound object ended up with. The chunk and the C++ checks meet only through Lua
// globals, so an object that is inspected afterwards must not be declared local in its chunk. The
// naming test asserts inside Lua alone, and the document test drives the proxy first from C++ and
// then from a script.
class CCBProxyScripts : public bindtest::EngineScripts {
protected:
    // The handler id stored for the object in that Lua global; the tests take 0 to mean that
    // nothing is bound under the kind.
    int handlerOf(const char* name, Kind kind) {
        return brim::ScriptHandlerMgr::getInstance()->getObjectHandler(global(name), kind);
    }
};

// A class missing from the proxy's list takes the name of its nearest listed base: a Control
// answers "cc.Layer" and an EditBox "cc.ControlButton". A plain node gets the text "No Support", a
// nil argument gives nil, and a call without arguments returns no value at all, which only
// select("#") can tell from nil.
TEST_F(CCBProxyScripts, NamesTheScriptClassOfTheMostDerivedListedClass) {
    ASSERT_EQ("", run(R"(
        proxy = cc.CCBProxy:create()
        assert(tolua.type(proxy) == "cc.CCBProxy")
        local cases = {
            {cc.LayerGradient:create(), "cc.LayerGradient"},
            {cc.LayerColor:create(), "cc.LayerColor"},
            {cc.MenuItemImage:create(), "cc.MenuItemImage"},
            {cc.Menu:create(), "cc.Menu"},
            {cc.Layer:create(), "cc.Layer"},
            {cc.Sprite:create(), "cc.Sprite"},
            {cc.Control:create(), "cc.Layer"},
            {cc.ControlButton:create(), "cc.ControlButton"},
            {cc.EditBox:create({width = 10, height = 10}, cc.Scale9Sprite:create()), "cc.ControlButton"},
            {cc.Node:create(), "No Support"},
        }
        for i, case in ipairs(cases) do
            local name = proxy:getNodeTypeName(case[1])
            assert(name == case[2], i .. ": " .. tostring(name))
        end
        assert(proxy:getNodeTypeName(nil) == nil)
        assert(select("#", proxy:getNodeTypeName()) == 0)
    )"));
}

TEST_F(CCBProxyScripts, BindsMenuItemsUnderTheClickKindAndControlsPerEventBit) {
    // The sprite is neither a menu item nor a control; binding to it only has to pass without
    // raising an error.
    ASSERT_EQ("", run(R"(
        proxy = cc.CCBProxy:create()
        item = cc.MenuItemImage:create()
        control = cc.Control:create()
        quiet = cc.Control:create()
        sprite = cc.Sprite:create()
        proxy:setCallback(item, function() end, 0x101)
        proxy:setCallback(control, function() end, 0x101)
        proxy:setCallback(quiet, function() end, 0)
        proxy:setCallback(sprite, function() end)
        defaulted = cc.Control:create()
        proxy:setCallback(defaulted, function() end)
        button = cc.ControlButton:create("go", "Arial", 12)
        assert(tolua.type(button) == "cc.ControlButton")
        proxy:setCallback(button, function() end, 0x101)
    )"));
    // The menu item was given the mask 0x101 too, yet it is bound as a click and not under a
    // control kind.
    EXPECT_NE(0, handlerOf("item", Kind::MENU_CLICKED));
    EXPECT_EQ(0, handlerOf("item", Kind::CONTROL_TOUCH_DOWN));
    // Bit n of the mask lands on kind 7 + n: 0x101 has bits 0 and 8 set, so kinds 7 and 15 are
    // bound and the ones between stay empty.
    EXPECT_NE(0, handlerOf("control", Kind(7)));
    EXPECT_NE(0, handlerOf("control", Kind(15)));
    for (int kind : {1, 8, 9, 10, 11, 12, 13, 14}) EXPECT_EQ(0, handlerOf("control", Kind(kind))) << kind;
    // A mask of 0 is taken literally and binds nothing, unlike an omitted mask.
    for (int kind = 7; kind <= 15; ++kind) EXPECT_EQ(0, handlerOf("quiet", Kind(kind))) << kind;
    // Without a mask the call binds bit 0, kind 7, but not its neighbour.
    EXPECT_NE(0, handlerOf("defaulted", Kind(7)));
    EXPECT_EQ(0, handlerOf("defaulted", Kind(8)));
    // A real button, as documents make them, binds the same two kinds.
    EXPECT_NE(0, handlerOf("button", Kind(7)));
    EXPECT_NE(0, handlerOf("button", Kind(15)));
    for (int kind : {1, 8, 9, 10, 11, 12, 13, 14}) EXPECT_EQ(0, handlerOf("button", Kind(kind))) << kind;
}

// The first call binds kinds 7 and 15, the second replaces kind 7 alone. If both kinds shared one
// reference, letting go of the old function would lose it for kind 15 as well; the collection
// makes that show before event 0x100 has to reach it.
TEST_F(CCBProxyScripts, RebindingOneControlKindKeepsTheOthersFunction) {
    ASSERT_EQ("", run(R"(
        local proxy = cc.CCBProxy:create()
        control = cc.Control:create()
        hits = 0
        proxy:setCallback(control, function() hits = hits + 1 end, 0x101)
        proxy:setCallback(control, function() end, 1)
        collectgarbage()
        control:sendActionsForControlEvents(0x100)
        assert(hits == 1, "hits " .. hits)
    )"));
    EXPECT_NE(handlerOf("control", Kind(7)), handlerOf("control", Kind(15)));
}

TEST_F(CCBProxyScripts, ReadsDocumentsWithOrWithoutTheProxyAsOwner) {
    TempFolder folder;
    const std::string path = folder.path() + "plain.ccbi";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before anything reads it.
    std::ofstream(path, std::ios::binary) << brimtest::writeCcbi(brimtest::CcbiDocument{});

    auto* proxy = brim::CCBProxy::create();
    brim::CCBReader* reader = proxy->createCCBReader();
    ASSERT_NE(nullptr, reader);
    // These calls leave out the last argument, which would make the proxy the owner, so an owner
    // that is still null shows they returned early.
    EXPECT_EQ(nullptr, proxy->readCCBFromFile("", reader));
    EXPECT_EQ(nullptr, proxy->readCCBFromFile(nullptr, reader));
    EXPECT_EQ(nullptr, proxy->readCCBFromFile(path.c_str(), nullptr));
    EXPECT_EQ(nullptr, reader->getOwner()) << "an empty name must not reach the reader";

    // The ownerless read has to come first: once the default call below has set the owner, a null
    // check would no longer prove anything.
    EXPECT_NE(nullptr, proxy->readCCBFromFile(path.c_str(), reader, false));
    EXPECT_EQ(nullptr, reader->getOwner());
    EXPECT_NE(nullptr, proxy->readCCBFromFile(path.c_str(), reader));
    EXPECT_EQ(proxy, reader->getOwner());

    // The path is pasted into a single-quoted Lua string, so it must hold no quote or backslash.
    // In the chunk, a read that fails gives one nil, while a call with missing or wrongly typed
    // arguments gives no values.
    ASSERT_EQ("", run("path = '" + path + R"('
        local proxy = cc.CCBProxy:create()
        local reader = proxy:createCCBReader()
        assert(proxy:readCCBFromFile("", reader) == nil)
        assert(proxy:readCCBFromFile(path .. ".missing", reader) == nil)
        local root = proxy:readCCBFromFile(path, reader, false)
        assert(tolua.type(root) == "cc.Node", tolua.type(root))
        assert(proxy:readCCBFromFile(path, reader) ~= nil)
        assert(select("#", proxy:readCCBFromFile(path)) == 0)

        -- The reader's own "load": a number where the size belongs gives nothing.
        assert(tolua.type(reader:load(path)) == "cc.Node")
        assert(reader:load(path, proxy, {width = 100}) ~= nil)
        assert(select("#", reader:load(path, proxy, 5)) == 0)
        assert(select("#", reader:load({})) == 0)

        reader:addOwnerOutletName("title")
        reader:addOwnerCallbackControlEvents(5)
        local names, events = reader:getOwnerOutletNames(), reader:getOwnerCallbackControlEvents()
        assert(#names == 1 and names[1] == "title" and #events == 1 and events[1] == 5)
        reader:setCCBRootPath("ui/")
        assert(reader:getCCBRootPath() == "ui/")
    )"));
}

}  // namespace
