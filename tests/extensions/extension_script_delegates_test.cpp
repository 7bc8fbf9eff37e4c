// Scripts as the delegates, data sources and handlers of the extension
// classes, as a game's scripts install them: table views filled and told of
// touches by Lua functions, scroll views reporting to them, control events
// bound by mask, and the updater's reports.

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdint>
#include <string>

#include "../scripting/LuaRunningScene.h"
#include "deprecated/DeprecatedDictionary.h"
#include "extensions/AssetsManager.h"
#include "extensions/Control.h"
#include "extensions/TableView.h"
#include "scripting/lua/ScriptHandlerMgr.h"

namespace brim {
namespace extension {
namespace {

using Kind = ScriptHandlerMgr::HandlerType;

class ExtensionScriptDelegatesTest : public testing::LuaRunningSceneTest {
protected:
    void SetUp() override {
        LuaRunningSceneTest::SetUp();
        // Scripts reach the running scene through this global, which makeTable needs in order to
        // add its table.
        engine->getLuaStack()->pushObject(scene, "cc.Scene");
        lua_setglobal(L(), "scene");
    }

    /** The native object behind a global of the script. */
    template <class T>
    T* global(const char* name) {
        lua_getglobal(L(), name);
        // The userdata holds a pointer to the native object, read here as a Ref and then checked
        // by the dynamic_cast. A global that is not userdata, or an object of another class, gives
        // null, so callers assert on the result.
        auto* object = dynamic_cast<T*>(static_cast<Ref*>(lua_isuserdata(L(), -1)
                                                             ? *static_cast<void**>(lua_touserdata(L(), -1))
                                                             : nullptr));
        lua_settop(L(), 0);
        return object;
    }

    /** The script's value of the expression, as text. */
    std::string value(const std::string& expression) {
        // tostring turns a nil result into the text "nil", which the tests compare against. If the
        // expression fails, the error message is left on the stack and is returned as the text,
        // with the failure recorded.
        EXPECT_EQ(luaL_dostring(L(), ("return tostring(" + expression + ")").c_str()), 0) << lua_tostring(L(), -1);
        std::string text = lua_tostring(L(), -1) ? lua_tostring(L(), -1) : "";
        lua_settop(L(), 0);
        return text;
    }

    /** A press and lift at the point of the 960 x 640 scene (the window's y runs down). */
    void tap(float x, float y) {
        const intptr_t ids[] = {1};
        const float xs[] = {x};
        // The scene's y runs up, so it is turned over for the window: a tap at y 150 is sent as
        // 490.
        const float ys[] = {640 - y};
        view->handleTouchesBegin(1, ids, xs, ys);
        view->handleTouchesEnd(1, ids, xs, ys);
    }

    /** A 200 x 300 table at the window's lower left corner, in the scene; three cells once filled. */
    void makeTable() {
        // fill() is only defined here, so each test decides when the table gets its handlers. Kind
        // 6 answers a cell's size, kind 7 the cell itself and kind 8 the number of cells.
        run(R"(
            tableView = cc.TableView:create({width = 200, height = 300})
            scene:addChild(tableView)
            function fill()
              tableView:registerScriptHandler(function(t, idx) return 100, 40 end, 6)
              tableView:registerScriptHandler(function(t, idx)
                local cell = t:dequeueCell() or cc.TableViewCell:create()
                return cell
              end, 7)
              tableView:registerScriptHandler(function(t) return 3 end, 8)
            end
        )");
    }
};

TEST_F(ExtensionScriptDelegatesTest, ATableMadeByCreateIsEmptyUntilItsHandlersAreBoundAndItReloads) {
    makeTable();
    EXPECT_EQ(value("tolua.type(tableView)"), "cc.TableView");
    EXPECT_EQ(value("tableView:cellAtIndex(0)"), "nil");
    // Binding the handlers does not fill the table by itself; reloadData asks them.
    run("fill(); tableView:reloadData()");
    EXPECT_EQ(value("tolua.type(tableView:cellAtIndex(2))"), "cc.TableViewCell");
    EXPECT_EQ(value("tableView:cellAtIndex(3)"), "nil");
    // The size handler's results are the height, then the width.
    EXPECT_EQ(value("tableView:cellAtIndex(1):getPositionY()"), "100");
    // Laid out sideways, cell 1 sits one width along, at x 40, which is the second result.
    run("tableView:setDirection(0); tableView:reloadData()");
    EXPECT_EQ(value("tableView:cellAtIndex(1):getPositionX()"), "40");
}

// A data source that keeps one cell per index hands back, after an insert,
// cells the table shows at the next index: each is listed once, and every
// row shows a cell at its place.
TEST_F(ExtensionScriptDelegatesTest, CellsKeptPerIndexAreListedOnceAndFillEveryRowAfterAnInsert) {
    makeTable();
    // The script retains its cells, so the handler can return the same object for an index even
    // while the table shows it elsewhere. The count goes to 4 before the insert, because the table
    // asks for it again. Four rows of 50 fit in the height of 300, so every row must have a cell,
    // at y 0, 50, 100 and 150.
    run(R"(
        count, kept = 3, {}
        tableView:registerScriptHandler(function(t, idx) return 50, 200 end, 6)
        tableView:registerScriptHandler(function(t, idx)
          if not kept[idx] then kept[idx] = cc.TableViewCell:create(); kept[idx]:retain() end
          return kept[idx]
        end, 7)
        tableView:registerScriptHandler(function(t) return count end, 8)
        tableView:reloadData()
        count = 4
        tableView:insertCellAtIndex(1)
        for idx = 0, 3 do
          local cell = tableView:cellAtIndex(idx)
          assert(cell and cell:getIdx() == idx and cell:getPositionY() == 50 * idx, "row " .. idx)
        end
    )");
    auto* table = global<TableView>("tableView");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->getUsedCells().size(), 4u);
    // A cell in both lists could be handed out again while it is on show.
    EXPECT_TRUE(table->getFreedCells().empty());
    // Balances the retain made for each cell in the handler.
    run("for _, cell in pairs(kept) do cell:release() end");
}

TEST_F(ExtensionScriptDelegatesTest, ACellHandlerAnsweringSomethingElseGivesNoCell) {
    makeTable();
    // The second binding of kind 7 replaces the one from fill(). Index 0 is answered with a plain
    // node, index 1 with a number and index 2 with a string, and each must end up as no cell.
    run(R"(
        fill()
        local answers = {cc.Node:create(), 7, 'cell', {}, tableView}
        tableView:registerScriptHandler(function(t, idx) return answers[idx + 1] end, 7)
        tableView:reloadData()
    )");
    for (int index = 0; index < 3; ++index) EXPECT_EQ(value("tableView:cellAtIndex(" + std::to_string(index) + ")"), "nil");
}

TEST_F(ExtensionScriptDelegatesTest, TheTableDelegateHearsATouchedCellAndIsKeptOnce) {
    makeTable();
    // The delegate is set twice on purpose: the second call must not leave a second entry among
    // the callbacks.
    run(R"(
        fill()
        tableView:setDelegate()
        tableView:setDelegate()
        tableView:registerScriptHandler(function(t, cell)
          calls[#calls + 1] = 'touched ' .. tolua.type(t) .. ' ' .. cell:getIdx()
        end, 2)
        tableView:reloadData()
    )");
    auto* table = global<TableView>("tableView");
    ASSERT_NE(table, nullptr);
    // The script callbacks live in a dictionary that serves as the table's user object, so whoever
    // replaces that object takes them away too.
    auto* callbacks = dynamic_cast<__Dictionary*>(table->getUserObject());
    ASSERT_NE(callbacks, nullptr);
    EXPECT_EQ(callbacks->count(), 2) << "the data source and one delegate";
    // The dictionary stores Ref objects, hence the cast across to the delegate interface before
    // the two are compared.
    EXPECT_EQ(table->getDelegate(), dynamic_cast<TableViewDelegate*>(callbacks->objectForKey("TableViewDelegate")));
    // The table starts at the scene's corner and its cells are 100 high, so y 150 falls in the
    // cell from 100 to 200, which is index 1.
    tap(20, 150);
    EXPECT_EQ(calls(), "touched cc.TableView 1");
}

TEST_F(ExtensionScriptDelegatesTest, ReplacingTheUserObjectTakesTheScriptCallbacksWithIt) {
    makeTable();
    run("fill(); tableView:setDelegate(); tableView:reloadData(); tableView:setUserObject(cc.Node:create())");
    auto* table = global<TableView>("tableView");
    ASSERT_NE(table, nullptr);
    // The table must drop its pointers together with the dictionary, or the reload below would
    // call objects that are gone.
    EXPECT_EQ(table->getDataSource(), nullptr);
    EXPECT_EQ(table->getDelegate(), nullptr);
    run("tableView:reloadData()");
    EXPECT_EQ(value("tableView:cellAtIndex(0)"), "nil");

    // Setting a callback again keeps the new user object's place for it.
    run("tableView:setDataSource(); tableView:reloadData()");
    EXPECT_EQ(value("tolua.type(tableView:cellAtIndex(0))"), "cc.TableViewCell");
}

TEST_F(ExtensionScriptDelegatesTest, AScrollViewDelegateBecomesTheUserObjectAndCallsWithAnEmptyString) {
    // The first offset is reported while kind 0 is bound. The second comes after it is unbound and
    // must leave no entry, and as nothing zooms, kind 1 stays silent.
    run(R"(
        scrollView = cc.ScrollView:create({width = 100, height = 100}, cc.Layer:create())
        scrollView:setUserObject(cc.Node:create())
        scrollView:setDelegate()
        scrollView:registerScriptHandler(recorder('scrolled'), 0)
        scrollView:registerScriptHandler(recorder('zoomed'), 1)
        scrollView:setContentOffset({x = -10, y = 0})
        scrollView:unregisterScriptHandler(0)
        scrollView:setContentOffset({x = -20, y = 0})
    )");
    // The blank after the word comes from the empty string argument, so it belongs to the expected
    // text.
    EXPECT_EQ(calls(), "scrolled ");
    auto* scroll = global<ScrollView>("scrollView");
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(dynamic_cast<Ref*>(scroll->getDelegate()), scroll->getUserObject());
    // The user object holds the delegate, so clearing it must leave the view with no delegate
    // pointer.
    run("scrollView:setUserObject(nil)");
    EXPECT_EQ(scroll->getDelegate(), nullptr);
}

TEST_F(ExtensionScriptDelegatesTest, AControlMaskBindsEachEventAndUnbindingTakesTheLowestOnly) {
    // The mask is a sum of event bits: 1 is bit 0 and 32 is bit 5. Handler kinds for control
    // events start at 7, so these become kinds 7 and 12.
    run(R"(
        control = cc.Control:create()
        control:registerControlEventHandler(recorder('event'), 1 + 32)
    )");
    auto* control = global<Control>("control");
    ASSERT_NE(control, nullptr);
    ScriptHandlerMgr* handlers = ScriptHandlerMgr::getInstance();
    // Walks the nine kinds from 7 to 15, so a handler bound to an event outside the mask would
    // show up too.
    for (int kind = 7; kind <= 15; ++kind) {
        EXPECT_EQ(handlers->getObjectHandler(control, Kind(kind)) != 0, kind == 7 || kind == 12) << kind;
    }
    // The same mask that bound two events takes away only the one for its lowest bit, so kind 12
    // has to be unbound by a further call.
    run("control:unregisterControlEventHandler(1 + 32)");
    EXPECT_EQ(handlers->getObjectHandler(control, Kind(7)), 0);
    ASSERT_NE(handlers->getObjectHandler(control, Kind(12)), 0);
    // The kind left still reaches its function.
    run("control:sendActionsForControlEvents(1 + 32)");
    EXPECT_EQ(calls(), "event cc.Control 32");
}

TEST_F(ExtensionScriptDelegatesTest, TheUpdaterKeepsOneLuaDelegateForAllItsEvents) {
    // The second call passes one argument fewer and yields nil, so create needs all six. The
    // delegate kinds are 0 for progress, 1 for success and 2 for error.
    run(R"(
        updater = cc.AssetsManager:create('http://127.0.0.1:9/p.zip', 'http://127.0.0.1:9/v', 'x', 1, 2, 3)
        noUpdater = cc.AssetsManager:create('a.zip', 'v', 'x', 1, 2)
        updater:setDelegate(recorder('progress'), 0)
    )");
    EXPECT_EQ(value("noUpdater"), "nil");
    // The storage path gets a closing slash when it is given without one.
    EXPECT_EQ(value("updater:getStoragePath()"), "x/");
    auto* updater = global<AssetsManager>("updater");
    ASSERT_NE(updater, nullptr);
    // Kept to show that the later setDelegate calls add their functions to this same object
    // instead of replacing it.
    Ref* first = updater->getUserObject();
    run("updater:setDelegate(recorder('success'), 1); updater:setDelegate(recorder('error'), 2)");
    EXPECT_EQ(updater->getUserObject(), first);
    AssetsManagerDelegateProtocol* delegate = updater->getDelegate();
    EXPECT_EQ(dynamic_cast<Ref*>(delegate), first);
    ASSERT_NE(delegate, nullptr);
    // The delegate is called directly, so no download has to run. Progress and error pass their
    // number on to the script, and success passes nothing.
    delegate->onProgress(40);
    delegate->onSuccess();
    delegate->onError(2);
    EXPECT_EQ(calls(), "progress 40;success;error 2");
}

}  // namespace
}  // namespace extension
}  // namespace brim
