#pragma once

// The native delegates that stand for scripts at the extension classes.
// Each is an engine object and the interface it implements at once, kept
// alive by the node it serves (as that node's user object, or inside its
// user-object dictionary); its operations look the Lua handlers up in the
// ScriptHandlerMgr and call them on the main thread.

#include "extensions/AssetsManager.h"
#include "extensions/ExtensionScrollView.h"
#include "extensions/TableView.h"
#include "foundation/Ref.h"

namespace brim {

/** Scroll (kind 21) and zoom (kind 22) of the view, sent to its handlers as common events. */
class LuaScrollViewDelegate : public Ref, public extension::ScrollViewDelegate {
public:
    void scrollViewDidScroll(extension::ScrollView* view) override;
    void scrollViewDidZoom(extension::ScrollView* view) override;
};

/** The table's scrolling (kinds 21, 22) and its cells' touches, highlights and recycling (23 to 26). */
class LUA_TableViewDelegate : public Ref, public extension::TableViewDelegate {
public:
    void scrollViewDidScroll(extension::ScrollView* view) override;
    void scrollViewDidZoom(extension::ScrollView* view) override;
    void tableCellTouched(extension::TableView* table, extension::TableViewCell* cell) override;
    void tableCellHighlight(extension::TableView* table, extension::TableViewCell* cell) override;
    void tableCellUnhighlight(extension::TableView* table, extension::TableViewCell* cell) override;
    void onCellRecycle(extension::TableView* table, extension::TableViewCell* cell) override;
};

/**
 * The table's queries, answered by its handlers: the cell size (kind 27,
 * two results: height, then width), the cell (28) and the count (29).
 * Without a handler: a zero size, no cell, no cells.
 */
class LUA_TableViewDataSource : public Ref, public extension::TableViewDataSource {
public:
    Size tableCellSizeForIndex(extension::TableView* table, ssize_t idx) override;
    /** Anything but a "cc.TableViewCell" (or a class derived from it) counts as no cell. */
    extension::TableViewCell* tableCellAtIndex(extension::TableView* table, ssize_t idx) override;
    ssize_t numberOfCellsInTableView(extension::TableView* table) override;
};

/** The updater's progress (kind 31), success (32) and errors (33), to the handlers bound to this delegate. */
class LuaAssetsManagerDelegateProtocol : public Ref, public extension::AssetsManagerDelegateProtocol {
public:
    void onError(int errorCode) override;
    void onProgress(int percent) override;
    void onSuccess() override;
};

}  // namespace brim
