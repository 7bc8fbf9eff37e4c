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

const char kDataSourceKey[] = "TableViewDataSource";
const char kDelegateKey[] = "TableViewDelegate";

/** The kind of the script number in the family that starts at first; false when there is none. */
bool kindFor(lua_State* L, int index, Kind first, Kind* kind) {
    int number = 0;
    if (!bind::readArg(L, index, &number)) return false;
    const int64_t sum = int64_t(first) + number;
    if (sum < std::numeric_limits<int>::min() || sum > std::numeric_limits<int>::max()) return false;
    *kind = Kind(int(sum));
    return true;
}

// --- cc.Control -------------------------------------------------------------------------------

/** handler, events mask */
int controlRegisterEventHandler(lua_State* L) {
    auto* control = bind::readSelf<Control>(L, BRIM_MANUAL_CLASS_KEY("cc.Control"));
    int mask = 0;
    if (!control || argumentCount(L) != 2 || !lua_isfunction(L, 2) || !bind::readArg(L, 3, &mask)) return 0;
    for (int bit = 0; bit < Control::kEventCount; ++bit) {
        // One id per kind: unbinding one kind releases its id, and must not
        // take the function from the other kinds.
        if (mask & (1 << bit)) bindHandler(L, 2, control, Kind(int(Kind::CONTROL_TOUCH_DOWN) + bit));
    }
    return 0;
}

/** events mask: the lowest event in it only */
int controlUnregisterEventHandler(lua_State* L) {
    auto* control = bind::readSelf<Control>(L, BRIM_MANUAL_CLASS_KEY("cc.Control"));
    int mask = 0;
    if (!control || argumentCount(L) != 1 || !bind::readArg(L, 2, &mask)) return 0;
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
    auto* box = bind::readSelf<EditBox>(L, BRIM_MANUAL_CLASS_KEY("cc.EditBox"));
    if (box && argumentCount(L) == 1 && lua_isfunction(L, 2)) box->registerScriptEditBoxHandler(makeHandler(L, 2));
    return 0;
}

int editBoxUnregisterHandler(lua_State* L) {
    auto* box = bind::readSelf<EditBox>(L, BRIM_MANUAL_CLASS_KEY("cc.EditBox"));
    if (box && argumentCount(L) == 0) box->unregisterScriptEditBoxHandler();
    return 0;
}

// --- cc.CCBReader and cc.CCBAnimationManager --------------------------------------------------

/** file name [, owner [, parent size]] */
int readerLoad(lua_State* L) {
    auto* reader = bind::readSelf<CCBReader>(L, BRIM_MANUAL_CLASS_KEY("cc.CCBReader"));
    const int argc = argumentCount(L);
    std::string fileName;
    if (!reader || argc < 1 || argc > 3 || !bind::readArg(L, 2, &fileName)) return 0;
    Ref* owner = nullptr;
    if (argc >= 2 && !bind::readObject(L, 3, BRIM_MANUAL_CLASS_KEY("cc.Ref"), &owner)) return 0;
    Node* root = nullptr;
    if (argc == 3) {
        Size parentSize;
        if (!lua_istable(L, 4) || !bind::readArg(L, 4, &parentSize)) return 0;
        root = reader->readNodeGraphFromFile(fileName.c_str(), owner, parentSize);
    } else {
        root = reader->readNodeGraphFromFile(fileName.c_str(), owner);
    }
    root ? pushObjectToLua(L, "cc.Node", root) : lua_pushnil(L);
    return 1;
}

/** call-function action, callback name (nil: the empty name) */
int animationManagerSetCallFunc(lua_State* L) {
    auto* manager = bind::readSelf<CCBAnimationManager>(L, BRIM_MANUAL_CLASS_KEY("cc.CCBAnimationManager"));
    CallFunc* action = nullptr;
    std::string name;
    if (!manager || argumentCount(L) != 2 || !bind::readObject(L, 2, BRIM_MANUAL_CLASS_KEY("cc.CallFunc"), &action)) {
        return 0;
    }
    if (!lua_isnil(L, 3) && !bind::readArg(L, 3, &name)) return 0;
    manager->setCallFunc(action, name);
    return 0;
}

// --- cc.AssetsManager -------------------------------------------------------------------------

/** handler, event: one Lua delegate per updater, however many events are bound */
int assetsManagerSetDelegate(lua_State* L) {
    auto* manager = bind::readSelf<AssetsManager>(L, BRIM_MANUAL_CLASS_KEY("cc.AssetsManager"));
    Kind kind{};
    if (!manager || argumentCount(L) != 2 || !lua_isfunction(L, 2) ||
        !kindFor(L, 3, Kind::ASSETSMANAGER_PROGRESS, &kind)) {
        return 0;
    }
    auto* delegate = dynamic_cast<LuaAssetsManagerDelegateProtocol*>(manager->getDelegate());
    if (!delegate) {
        delegate = new LuaAssetsManagerDelegateProtocol();
        manager->setUserObject(delegate);
        manager->setDelegate(delegate);
        delegate->release();
    }
    bindHandler(L, 2, static_cast<Ref*>(delegate), kind);
    return 0;
}

// --- cc.ScrollView and cc.TableView ------------------------------------------------------------

int scrollViewSetDelegate(lua_State* L) {
    auto* view = bind::readSelf<ScrollView>(L, BRIM_MANUAL_CLASS_KEY("cc.ScrollView"));
    if (!view || argumentCount(L) != 0) return 0;
    auto* delegate = new LuaScrollViewDelegate();
    view->setUserObject(delegate);
    view->setDelegate(delegate);
    delegate->release();
    return 0;
}

/** handler, event: kind 21 + event of the view (a table view too) */
int viewRegisterScriptHandler(lua_State* L) {
    auto* view = bind::readSelf<ScrollView>(L, BRIM_MANUAL_CLASS_KEY("cc.ScrollView"));
    Kind kind{};
    if (!view || argumentCount(L) != 2 || !lua_isfunction(L, 2) || !kindFor(L, 3, Kind::SCROLLVIEW_SCROLL, &kind)) {
        return 0;
    }
    bindHandler(L, 2, static_cast<Ref*>(view), kind);
    return 0;
}

int viewUnregisterScriptHandler(lua_State* L) {
    auto* view = bind::readSelf<ScrollView>(L, BRIM_MANUAL_CLASS_KEY("cc.ScrollView"));
    Kind kind{};
    if (view && argumentCount(L) == 1 && kindFor(L, 2, Kind::SCROLLVIEW_SCROLL, &kind)) {
        ScriptHandlerMgr::getInstance()->unregisterScriptHandler(static_cast<Ref*>(view), kind);
    }
    return 0;
}

/**
 * The dictionary that keeps the table's Lua callbacks: its user object, or a
 * new one in its place when it has none or something else (whose callbacks
 * the table then forgets).
 */
__Dictionary* callbackDictionary(TableView* table) {
    if (auto* dictionary = dynamic_cast<__Dictionary*>(table->getUserObject())) return dictionary;
    __Dictionary* dictionary = __Dictionary::create();
    table->setUserObject(dictionary);
    return dictionary;
}

/** size [, container], on the class */
int tableViewCreate(lua_State* L) {
    const int argc = argumentCount(L);
    Size size;
    Node* container = nullptr;
    if ((argc != 1 && argc != 2) || !bind::readArg(L, 2, &size)) return 0;
    if (argc == 2 && !bind::readObject(L, 3, BRIM_MANUAL_CLASS_KEY("cc.Node"), &container)) return 0;
    auto* source = new LUA_TableViewDataSource();
    TableView* table = argc == 2 ? TableView::create(source, size, container) : TableView::create(source, size);
    if (table) {
        table->reloadData();
        __Dictionary* dictionary = __Dictionary::create();
        dictionary->setObject(source, kDataSourceKey);
        table->setUserObject(dictionary);
    }
    source->release();
    if (!table) return 0;
    pushObjectToLua(L, "cc.TableView", table);
    return 1;
}

/** A new Callback kept in the table's dictionary under the key (replacing an
 *  earlier one) and installed with the table's setter. */
template <class Callback, class Interface, void (TableView::*kInstall)(Interface*), const char* kKey>
int tableViewInstall(lua_State* L) {
    auto* table = bind::readSelf<TableView>(L, BRIM_MANUAL_CLASS_KEY("cc.TableView"));
    if (!table || argumentCount(L) != 0) return 0;
    auto* callback = new Callback();
    callbackDictionary(table)->setObject(callback, kKey);
    (table->*kInstall)(callback);
    callback->release();
    return 0;
}

}  // namespace
}  // namespace manual

int register_extension_manual(lua_State* L) {
    using namespace manual;
    if (!L) return 0;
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
                                   {"registerScriptHandler", viewRegisterScriptHandler},
                                   {"unregisterScriptHandler", viewUnregisterScriptHandler},
                                   {nullptr, nullptr}};
    extendClass(L, "cc.ScrollView", scrollView);
    const luaL_Reg tableView[] = {{"create", tableViewCreate},
                                  {"setDataSource", tableViewInstall<LUA_TableViewDataSource, extension::TableViewDataSource,
                                                                     &TableView::setDataSource, kDataSourceKey>},
                                  {"setDelegate", tableViewInstall<LUA_TableViewDelegate, extension::TableViewDelegate,
                                                                   &TableView::setDelegate, kDelegateKey>},
                                  {"registerScriptHandler", viewRegisterScriptHandler},
                                  {"unregisterScriptHandler", viewUnregisterScriptHandler},
                                  {nullptr, nullptr}};
    extendClass(L, "cc.TableView", tableView);
    return 0;
}

}  // namespace brim
