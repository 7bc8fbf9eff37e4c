/*
 * Turns the callbacks of scroll views, tables and the assets updater into calls of Lua handlers
 * found by object and kind. Plain notifications go through forward, which wraps a short-lived
 * value in a record for the LuaEngine, while LuaScrollViewDelegate looks the handler id up itself
 * and sends a common event. The data source's questions go through query, whose reader takes the
 * Lua results off the stack into locals of the calling method. Those locals start out as the
 * answer for "no handler", so they are returned unchanged when nothing replies.
 */
#include "scripting/lua/manual/LuaExtensionDelegates.h"

#include <lua.hpp>

#include "foundation/ScriptSupport.h"
#include "scripting/lua/LuaEngine.h"
#include "scripting/lua/LuaEventData.h"
#include "scripting/lua/manual/ManualSupport.h"

namespace brim {

namespace {

using Kind = ScriptHandlerMgr::HandlerType;
using extension::ScrollView;
using extension::TableView;
using extension::TableViewCell;

/** The address handlers are bound to: the engine object. */
Ref* objectOf(Node* node) { return node; }

/** The registry route: the object's handler of the kind with the record's value. */
void forward(Ref* object, Kind kind, void* value) {
    // Without an engine or an object the event is dropped silently. The value is passed by
    // pointer, so callers can keep it on their stack for the length of the call.
    LuaEngine* engine = LuaEngine::existingInstance();
    if (!engine || !object) return;
    BasicScriptData record(object, value);
    engine->handleEvent(kind, &record);
}

void forwardCell(TableView* table, Kind kind, TableViewCell* cell) {
    // An event without a cell never reaches Lua, so handlers need not expect a missing one.
    if (!cell) return;
    TableViewEventData value(objectOf(cell));
    forward(objectOf(table), kind, &value);
}

// The handler id is resolved here, before sending, because the common event carries an id and not
// an object with a kind.
void sendEmptyCommonEvent(ScrollView* view, Kind kind) {
    const int handler = ScriptHandlerMgr::getInstance()->getObjectHandler(objectOf(view), kind);
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
    if (!handler || !engine) return;
    CommonScriptEventData data(handler, "");
    ScriptEvent event(kCommonEvent, &data);
    engine->sendEvent(&event);
}

/** Asks the table's handler of the kind; the reader takes its results. */
void query(TableView* table, Kind kind, void* value, int numResults, const LuaStack::ResultReader& reader) {
    // On this early return the reader never runs, which is why each caller sets its default answer
    // beforehand.
    LuaEngine* engine = LuaEngine::existingInstance();
    if (!engine || !table) return;
    BasicScriptData record(objectOf(table), value);
    engine->handleEvent(kind, &record, numResults, reader);
}

// Lua yields 0 for a value that is not convertible to a number, so such a result gives a zero
// width or height.
float numberAt(lua_State* L, int index) { return float(lua_tonumber(L, index)); }

}  // namespace

void LuaScrollViewDelegate::scrollViewDidScroll(ScrollView* view) { sendEmptyCommonEvent(view, Kind::SCROLLVIEW_SCROLL); }

void LuaScrollViewDelegate::scrollViewDidZoom(ScrollView* view) { sendEmptyCommonEvent(view, Kind::SCROLLVIEW_ZOOM); }

// Uses the same kind as the plain scroll view but takes the record route, with a value that names
// no cell or index.
void LUA_TableViewDelegate::scrollViewDidScroll(ScrollView* view) {
    TableViewEventData value;
    forward(objectOf(view), Kind::SCROLLVIEW_SCROLL, &value);
}

void LUA_TableViewDelegate::scrollViewDidZoom(ScrollView* view) {
    TableViewEventData value;
    forward(objectOf(view), Kind::SCROLLVIEW_ZOOM, &value);
}

void LUA_TableViewDelegate::tableCellTouched(TableView* table, TableViewCell* cell) {
    forwardCell(table, Kind::TABLECELL_TOUCHED, cell);
}

void LUA_TableViewDelegate::tableCellHighlight(TableView* table, TableViewCell* cell) {
    forwardCell(table, Kind::TABLECELL_HIGHLIGHT, cell);
}

void LUA_TableViewDelegate::tableCellUnhighlight(TableView* table, TableViewCell* cell) {
    forwardCell(table, Kind::TABLECELL_UNHIGHLIGHT, cell);
}

void LUA_TableViewDelegate::onCellRecycle(TableView* table, TableViewCell* cell) {
    forwardCell(table, Kind::TABLECELL_WILL_RECYCLE, cell);
}

Size LUA_TableViewDataSource::tableCellSizeForIndex(TableView* table, ssize_t idx) {
    // The record takes an address, so the index needs a local that outlives the query.
    std::ptrdiff_t index = idx;
    TableViewEventData value(&index);
    Size size = Size::ZERO;
    query(table, Kind::TABLECELL_SIZE_FOR_INDEX, &value, 2, [&size](lua_State* L, int count) {
        // The last result is the width, the one before it the height.
        size.width = numberAt(L, -1);
        // A handler that ends with "return 60, 320" leaves 320 at -1 and 60 at -2, giving a cell
        // 320 wide and 60 high.
        size.height = numberAt(L, -2);
        // Each reader removes the results it was given, and only after reading them, since the
        // negative indices count from the top.
        lua_pop(L, count);
    });
    return size;
}

TableViewCell* LUA_TableViewDataSource::tableCellAtIndex(TableView* table, ssize_t idx) {
    std::ptrdiff_t index = idx;
    TableViewEventData value(&index);
    TableViewCell* cell = nullptr;
    query(table, Kind::TABLECELL_AT_INDEX, &value, 1, [&cell](lua_State* L, int count) {
        // Reading into a separate variable keeps the answer null when the conversion fails.
        TableViewCell* read = nullptr;
        if (bind::readObject(L, -1, BRIM_MANUAL_CLASS_KEY("cc.TableViewCell"), &read)) cell = read;
        lua_pop(L, count);
    });
    return cell;
}

ssize_t LUA_TableViewDataSource::numberOfCellsInTableView(TableView* table) {
    TableViewEventData value;
    int count = 0;
    query(table, Kind::TABLEVIEW_NUMS_OF_CELLS, &value, 1, [&count](lua_State* L, int results) {
        int read = 0;
        // A result that cannot be read as an int leaves the count at 0, so the table shows no
        // cells.
        if (bind::readArg(L, -1, &read)) count = read;
        lua_pop(L, results);
    });
    return count;
}

void LuaAssetsManagerDelegateProtocol::onError(int errorCode) {
    // Error code and percentage are stored through the same constructor; only the kind tells a
    // handler's event which of the two the number is.
    AssetsManagerEventData value(errorCode);
    forward(this, Kind::ASSETSMANAGER_ERROR, &value);
}

void LuaAssetsManagerDelegateProtocol::onProgress(int percent) {
    AssetsManagerEventData value(percent);
    forward(this, Kind::ASSETSMANAGER_PROGRESS, &value);
}

void LuaAssetsManagerDelegateProtocol::onSuccess() {
    // Success has no number to report, so the record is built without one.
    AssetsManagerEventData value;
    forward(this, Kind::ASSETSMANAGER_SUCCESS, &value);
}

}  // namespace brim
