// Scripts as delegates and handlers of the extension classes. A script
// number becomes a handler kind by adding it to the first kind of its
// family; a sum outside the kinds' range binds nothing.

#include "scripting/lua/manual/ExtensionBindings.h"

#include <cstdint>
#include <limits>
#include <string>

#include <tolua++.h>

#include "2d/actions/CallFuncActions.h"
#include "deprecated/DeprecatedDictionary.h"
#include "editors/brimbuilder/CCBAnimationManager.h"
#include "editors/brimbuilder/CCBReader.h"
#include "extensions/Control.h"
#include "extensions/EditBox.h"
#include "scripting/lua/manual/LuaExtensionDelegates.h"
#include "scripting/lua/manual/ManualSupport.h"

namespace brim {

namespace manual {
namespace {

using Kind = ScriptHandlerMgr::HandlerType;
using extension::AssetsManager;
using extension::Control;
using extension::EditBox;
using extension::ScrollView;
using extension::TableView;

// Keys of the entries in a table view's callback dictionary. tableViewCreate and setDataSource
// share the data source key, so a source set later takes the place of the one made at creation.
// These are named arrays because they serve as template arguments of tableViewInstall, where a
// string literal is not allowed.
const char kDataSourceKey[] = "TableViewDataSource";
const char kDelegateKey[] = "TableViewDelegate";
const char kSetDataSource[] = "setDataSource";
const char kSetDelegate[] = "setDelegate";

/** The kind of the script number in the family that starts at first; false when there is none. */
bool kindFor(lua_State* L, int index, Kind first, Kind* kind) {
    int number = 0;
    if (!bind::readArg(L, index, &number)) return false;
    // Added in 64 bits because the script picks the number: 21 + 2147483647 is 2147483668, which
    // would overflow an int but is refused here. On refusal the caller's kind is left as it was.
    const int64_t sum = int64_t(first) + number;
    if (sum < std::numeric_limits<int>::min() || sum > std::numeric_limits<int>::max()) return false;
    *kind = Kind(int(sum));
    return true;
}

// --- cc.Control -------------------------------------------------------------------------------

/** handler, events mask */
int controlRegisterEventHandler(lua_State* L) {
    ManualCall call(L, "cc.Control", "registerControlEventHandler");
    auto* control = bind::readSelf<Control>(L, BRIM_MANUAL_CLASS_KEY("cc.Control"));
    if (!control || argumentCount(L) != 2) return call.refuse(control, "2 arguments");
    int mask = 0;
    // Self is at index 1, so the first argument is at 2. The chain stops at the first argument
    // that does not fit, so the mask is not read when the handler is no function.
    if (!call.check(lua_isfunction(L, 2), 2, "a function") || !call.read(3, &mask, "a number")) {
        return call.refuseArgument();
    }
    // A mask of 5 has bits 0 and 2 set, so the function is bound to CONTROL_TOUCH_DOWN and to the
    // kind two after it. Bits from kEventCount upwards are ignored, and a mask of 0 binds nothing
    // without an error.
    for (int bit = 0; bit < Control::kEventCount; ++bit) {
        // One id per kind: unbinding one kind releases its id, and must not
        // take the function from the other kinds.
        if (mask & (1 << bit)) bindHandler(L, 2, control, Kind(int(Kind::CONTROL_TOUCH_DOWN) + bit));
    }
    return 0;
}

/** events mask: the lowest event in it only */
int controlUnregisterEventHandler(lua_State* L) {
    ManualCall call(L, "cc.Control", "unregisterControlEventHandler");
    auto* control = bind::readSelf<Control>(L, BRIM_MANUAL_CLASS_KEY("cc.Control"));
    if (!control || argumentCount(L) != 1) return call.refuse(control, "1 argument");
    int mask = 0;
    if (!call.read(2, &mask, "a number")) return call.refuseArgument();
    // With a mask of 6 the loop skips bit 0, unbinds bit 1 and stops, so the event of bit 2 stays
    // bound. A script that registered several events in one call has to unregister them one call
    // at a time.
    for (int bit = 0; bit < Control::kEventCount; ++bit) {
        if (mask & (1 << bit)) {
            ScriptHandlerMgr::getInstance()->unregisterScriptHandler(control, Kind(int(Kind::CONTROL_TOUCH_DOWN) + bit));
            break;
        }
    }
    return 0;
}

// --- cc.EditBox -------------------------------------------------------------------------------

int editBoxRegisterHandler(lua_State* L) {
    ManualCall call(L, "cc.EditBox", "registerScriptEditBoxHandler");
    auto* box = bind::readSelf<EditBox>(L, BRIM_MANUAL_CLASS_KEY("cc.EditBox"));
    if (!box || argumentCount(L) != 1) return call.refuse(box, "1 argument");
    if (!call.check(lua_isfunction(L, 2), 2, "a function")) return call.refuseArgument();
    // The edit box itself is given the handler, rather than bindHandler with a kind as for the
    // control, so removing it is also a call on the box and needs no event number.
    box->registerScriptEditBoxHandler(makeHandler(L, 2));
    return 0;
}

int editBoxUnregisterHandler(lua_State* L) {
    auto* box = bind::readSelf<EditBox>(L, BRIM_MANUAL_CLASS_KEY("cc.EditBox"));
    if (!box || argumentCount(L) != 0) {
        return refuseManualCall(L, "cc.EditBox", "unregisterScriptEditBoxHandler", box, "0 arguments");
    }
    box->unregisterScriptEditBoxHandler();
    return 0;
}

// --- cc.CCBReader and cc.CCBAnimationManager --------------------------------------------------

/** file name [, owner [, parent size]] */
int readerLoad(lua_State* L) {
    ManualCall call(L, "cc.CCBReader", "load");
    auto* reader = bind::readSelf<CCBReader>(L, BRIM_MANUAL_CLASS_KEY("cc.CCBReader"));
    const int argc = argumentCount(L);
    if (!reader || argc < 1 || argc > 3) return call.refuse(reader, "1, 2 or 3 arguments");
    std::string fileName;
    Ref* owner = nullptr;
    // The owner at index 3 is looked at only when the script passed it; with the file name alone
    // it stays null and the reader is called with a null owner.
    if (!call.read(2, &fileName, "a string") ||
        (argc >= 2 &&
         !call.check(bind::readObject(L, 3, BRIM_MANUAL_CLASS_KEY("cc.Ref"), &owner), 3, "a cc.Ref or nil"))) {
        return call.refuseArgument();
    }
    Node* root = nullptr;
    if (argc == 3) {
        Size parentSize;
        // Unlike the owner, a third argument of nil is refused: a script that has no parent size
        // must leave the argument out, which selects the reader's overload without one.
        if (!call.check(lua_istable(L, 4) && bind::readArg(L, 4, &parentSize), 4, "a table {width, height}")) {
            return call.refuseArgument();
        }
        root = reader->readNodeGraphFromFile(fileName.c_str(), owner, parentSize);
    } else {
        root = reader->readNodeGraphFromFile(fileName.c_str(), owner);
    }
    // A null root becomes nil, so the script receives one result either way and can test it.
    root ? pushObjectToLua(L, "cc.Node", root) : lua_pushnil(L);
    return 1;
}

/** call-function action, callback name (nil: the empty name) */
int animationManagerSetCallFunc(lua_State* L) {
    ManualCall call(L, "cc.CCBAnimationManager", "setCallFuncForLuaCallbackNamed");
    auto* manager = bind::readSelf<CCBAnimationManager>(L, BRIM_MANUAL_CLASS_KEY("cc.CCBAnimationManager"));
    if (!manager || argumentCount(L) != 2) return call.refuse(manager, "2 arguments");
    CallFunc* action = nullptr;
    std::string name;
    // The nil test comes before the read, so nil is accepted without a conversion and the name
    // keeps its initial empty value. The count check above already ensures that an argument was
    // really passed.
    if (!call.check(bind::readObject(L, 2, BRIM_MANUAL_CLASS_KEY("cc.CallFunc"), &action), 2, "a cc.CallFunc or nil") ||
        !call.check(lua_isnil(L, 3) || bind::readArg(L, 3, &name), 3, "a string or nil")) {
        return call.refuseArgument();
    }
    manager->setCallFunc(action, name);
    return 0;
}

// --- cc.AssetsManager -------------------------------------------------------------------------

/** handler, event: one Lua delegate per updater, however many events are bound */
int assetsManagerSetDelegate(lua_State* L) {
    ManualCall call(L, "cc.AssetsManager", "setDelegate");
    auto* manager = bind::readSelf<AssetsManager>(L, BRIM_MANUAL_CLASS_KEY("cc.AssetsManager"));
    if (!manager || argumentCount(L) != 2) return call.refuse(manager, "2 arguments");
    Kind kind{};
    if (!call.check(lua_isfunction(L, 2), 2, "a function") ||
        !call.check(kindFor(L, 3, Kind::ASSETSMANAGER_PROGRESS, &kind), 3, "an event number")) {
        return call.refuseArgument();
    }
    // The cast gives null both when the manager has no delegate and when its delegate is of
    // another class; either way a new one is installed. A later call finds the Lua delegate and
    // reuses it, so handlers bound for other events stay in force.
    auto* delegate = dynamic_cast<LuaAssetsManagerDelegateProtocol*>(manager->getDelegate());
    if (!delegate) {
        delegate = new LuaAssetsManagerDelegateProtocol();
        // The new delegate starts with one reference, which release() gives up below. The user
        // object slot has to hold it by then, or the manager would be left with a pointer to a
        // destroyed delegate. Whatever user object the manager had before is displaced.
        manager->setUserObject(delegate);
        manager->setDelegate(delegate);
        delegate->release();
    }
    // The handler belongs to the delegate, not to the manager, so replacing the delegate also
    // leaves its handlers behind.
    bindHandler(L, 2, static_cast<Ref*>(delegate), kind);
    return 0;
}

// --- cc.ScrollView and cc.TableView ------------------------------------------------------------

int scrollViewSetDelegate(lua_State* L) {
    auto* view = bind::readSelf<ScrollView>(L, BRIM_MANUAL_CLASS_KEY("cc.ScrollView"));
    if (!view || argumentCount(L) != 0) return refuseManualCall(L, "cc.ScrollView", "setDelegate", view, "0 arguments");
    // No function is passed here: the script binds its handlers to the view with
    // registerScriptHandler. Each call makes a fresh delegate and puts it in the user object slot
    // before release() drops the reference from new.
    auto* delegate = new LuaScrollViewDelegate();
    view->setUserObject(delegate);
    view->setDelegate(delegate);
    delegate->release();
    return 0;
}

// Lua names of the two view classes, which share the handler functions and
// name their own class when they refuse a call.
const char kScrollViewName[] = "cc.ScrollView";
const char kTableViewName[] = "cc.TableView";

/** handler, event: kind 21 + event of the view (a table view too) */
template <const char* kLuaName>
int viewRegisterScriptHandler(lua_State* L) {
    ManualCall call(L, kLuaName, "registerScriptHandler");
    // Self is read as a scroll view for both classes; the template argument changes only the name
    // given in a refusal.
    auto* view = bind::readSelf<ScrollView>(L, BRIM_MANUAL_CLASS_KEY("cc.ScrollView"));
    if (!view || argumentCount(L) != 2) return call.refuse(view, "2 arguments");
    Kind kind{};
    if (!call.check(lua_isfunction(L, 2), 2, "a function") ||
        !call.check(kindFor(L, 3, Kind::SCROLLVIEW_SCROLL, &kind), 3, "an event number")) {
        return call.refuseArgument();
    }
    // The handler is stored under the view's Ref pointer. viewUnregisterScriptHandler makes the
    // same cast, so both calls use the same address for one view; changing just one of them could
    // leave handlers that cannot be found again.
    bindHandler(L, 2, static_cast<Ref*>(view), kind);
    return 0;
}

// Takes the same event number the handler was registered with: event 1 is kind 22 in both
// functions. Here it is at index 2, since no function comes before it.
template <const char* kLuaName>
int viewUnregisterScriptHandler(lua_State* L) {
    ManualCall call(L, kLuaName, "unregisterScriptHandler");
    auto* view = bind::readSelf<ScrollView>(L, BRIM_MANUAL_CLASS_KEY("cc.ScrollView"));
    if (!view || argumentCount(L) != 1) return call.refuse(view, "1 argument");
    Kind kind{};
    if (!call.check(kindFor(L, 2, Kind::SCROLLVIEW_SCROLL, &kind), 2, "an event number")) return call.refuseArgument();
    ScriptHandlerMgr::getInstance()->unregisterScriptHandler(static_cast<Ref*>(view), kind);
    return 0;
}

/**
 * The dictionary that keeps the table's Lua callbacks: its user object, or a
 * new one in its place when it has none or something else (whose callbacks
 * the table then forgets).
 */
__Dictionary* callbackDictionary(TableView* table) {
    if (auto* dictionary = dynamic_cast<__Dictionary*>(table->getUserObject())) return dictionary;
    // The dictionary from create() is autoreleased, so it is the user object slot that keeps it
    // alive; callers only borrow the returned pointer.
    __Dictionary* dictionary = __Dictionary::create();
    table->setUserObject(dictionary);
    return dictionary;
}

/** size [, container], on the class */
int tableViewCreate(lua_State* L) {
    ManualCall call(L, "cc.TableView", "create");
    const int argc = argumentCount(L);
    // Called on the class, so index 1 holds the class table instead of an object and there is no
    // self to read; the arguments still start at index 2.
    if (argc != 1 && argc != 2) return call.refuseCount("1 or 2 arguments");
    Size size;
    Node* container = nullptr;
    if (!call.read(2, &size, "a table {width, height}") ||
        (argc == 2 &&
         !call.check(bind::readObject(L, 3, BRIM_MANUAL_CLASS_KEY("cc.Node"), &container), 3, "a cc.Node or nil"))) {
        return call.refuseArgument();
    }
    auto* source = new LUA_TableViewDataSource();
    // A container passed as nil still selects the three-argument overload; only leaving it out
    // selects the shorter one.
    TableView* table = argc == 2 ? TableView::create(source, size, container) : TableView::create(source, size);
    if (table) {
        table->reloadData();
        // The dictionary takes over keeping the source alive; until then the reference from new
        // does, which covers the reload above. The key is the one setDataSource uses.
        __Dictionary* dictionary = __Dictionary::create();
        dictionary->setObject(source, kDataSourceKey);
        table->setUserObject(dictionary);
    }
    // Runs on both paths: with a table the dictionary still holds the source, without one this
    // gives up the reference made here, so the early return below leaks nothing.
    source->release();
    if (!table) return 0;
    pushObjectToLua(L, "cc.TableView", table);
    return 1;
}

/** A new Callback kept in the table's dictionary under the key (replacing an
 *  earlier one) and installed with the table's setter. */
template <class Callback, class Interface, void (TableView::*kInstall)(Interface*), const char* kKey,
          const char* kMethod>
int tableViewInstall(lua_State* L) {
    auto* table = bind::readSelf<TableView>(L, BRIM_MANUAL_CLASS_KEY("cc.TableView"));
    if (!table || argumentCount(L) != 0) return refuseManualCall(L, "cc.TableView", kMethod, table, "0 arguments");
    auto* callback = new Callback();
    // The callback is stored first so that the dictionary holds it when release() drops the
    // reference from new. callbackDictionary also covers tables that were not made by
    // tableViewCreate and have no dictionary yet.
    callbackDictionary(table)->setObject(callback, kKey);
    (table->*kInstall)(callback);
    callback->release();
    return 0;
}

}  // namespace
}  // namespace manual

// Runs after register_extension_bindings, because it adds to class tables that must already exist.
// A null state is ignored.
int register_extension_manual(lua_State* L) {
    using namespace manual;
    if (!L) return 0;
    // The null pair marks the end of the list, so new methods go before it.
    const luaL_Reg control[] = {{"registerControlEventHandler", controlRegisterEventHandler},
                                {"unregisterControlEventHandler", controlUnregisterEventHandler},
                                {nullptr, nullptr}};
    extendClass(L, "cc.Control", control);
    const luaL_Reg editBox[] = {{"registerScriptEditBoxHandler", editBoxRegisterHandler},
                                {"unregisterScriptEditBoxHandler", editBoxUnregisterHandler},
                                {nullptr, nullptr}};
    extendClass(L, "cc.EditBox", editBox);
    addMethod(L, "cc.CCBReader", "load", readerLoad);
    addMethod(L, "cc.CCBAnimationManager", "setCallFuncForLuaCallbackNamed", animationManagerSetCallFunc);
    addMethod(L, "cc.AssetsManager", "setDelegate", assetsManagerSetDelegate);
    const luaL_Reg scrollView[] = {{"setDelegate", scrollViewSetDelegate},
                                   {"registerScriptHandler", viewRegisterScriptHandler<kScrollViewName>},
                                   {"unregisterScriptHandler", viewUnregisterScriptHandler<kScrollViewName>},
                                   {nullptr, nullptr}};
    extendClass(L, "cc.ScrollView", scrollView);
    // The setter, key and method name are fixed as template arguments, so each instance is a plain
    // C function that Lua can call without upvalues. The two instances differ in these arguments
    // alone.
    const lua_CFunction setDataSource = tableViewInstall<LUA_TableViewDataSource, extension::TableViewDataSource,
                                                         &TableView::setDataSource, kDataSourceKey, kSetDataSource>;
    const lua_CFunction setDelegate = tableViewInstall<LUA_TableViewDelegate, extension::TableViewDelegate,
                                                       &TableView::setDelegate, kDelegateKey, kSetDelegate>;
    // The handler functions are listed again for the table view, in their own instances, so that a
    // refused call names cc.TableView rather than cc.ScrollView. Its setDelegate likewise differs
    // from the scroll view's: it keeps the callback in the dictionary, beside the data source,
    // instead of taking the whole user object slot.
    const luaL_Reg tableView[] = {{"create", tableViewCreate},
                                  {kSetDataSource, setDataSource},
                                  {kSetDelegate, setDelegate},
                                  {"registerScriptHandler", viewRegisterScriptHandler<kTableViewName>},
                                  {"unregisterScriptHandler", viewUnregisterScriptHandler<kTableViewName>},
                                  {nullptr, nullptr}};
    extendClass(L, "cc.TableView", tableView);
    return 0;
}

}  // namespace brim
