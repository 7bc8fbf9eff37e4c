#include "scripting/lua/manual/UiBindings.h"

#include <functional>
#include <memory>

#include "scripting/lua/generated/LuaUiBindings.h"
#include "scripting/lua/manual/ManualSupport.h"
#include "ui/CheckBox.h"
#include "ui/LayoutParameter.h"
#include "ui/ListView.h"
#include "ui/PageView.h"
#include "ui/Slider.h"
#include "ui/TextField.h"
#include "ui/UIScrollView.h"
#include "ui/Widget.h"

namespace brim {
namespace manual {
namespace ui {
namespace {

using brim::ui::LayoutParameter;
using brim::ui::Margin;

/**
 * The handler id a listener callback holds. Copies of the callback share
 * it, and the last one to go (the widget died or took another callback)
 * takes the Lua function out of the registry, so replaced listeners do not
 * pile up for the life of the state.
 */
class OwnedHandler {
public:
    explicit OwnedHandler(int id) : _id(id) {}
    ~OwnedHandler() {
        if (_id) releaseHandler(_id);
    }
    OwnedHandler(const OwnedHandler&) = delete;
    OwnedHandler& operator=(const OwnedHandler&) = delete;

    int id() const { return _id; }

private:
    int _id;
};

/** Calls the handler's function with (sender as its own Lua class, event code). */
void deliverWidgetEvent(int handler, Ref* sender, int code) {
    if (!handlerState() || !handler) return;
    callCapturedHandler(handler, [sender, code](lua_State* L) {
        pushObjectToLua(L, "cc.Ref", sender);
        lua_pushinteger(L, code);
        return 2;
    });
}

template <class EventType>
using Callback = std::function<void(Ref*, EventType)>;

template <class EventType>
Callback<EventType> listenerCallback(int handler) {
    auto owned = std::make_shared<const OwnedHandler>(handler);
    return [owned](Ref* sender, EventType code) {
        // The function may replace this very callback: the id stays held
        // until the call is over.
        const std::shared_ptr<const OwnedHandler> held = owned;
        deliverWidgetEvent(held->id(), sender, int(code));
    };
}

template <class T>
T* selfOf(lua_State* L, const char* luaName) {
    return L ? bind::readSelf<T>(L, bind::uiClassKey(luaName)) : nullptr;
}

/** (self, function): the function goes to the widget's install as its one
 *  callback of that kind. Self is read as the Lua class, which may be a
 *  derived one (a list view's scroll events install as a scroll view's). A
 *  receiver of another class or a wrong count changes nothing. */
template <class W, class EventType, void (W::*install)(const Callback<EventType>&)>
int addListener(lua_State* L, const char* luaName, const char* method) {
    W* widget = selfOf<W>(L, luaName);
    if (!widget || lua_gettop(L) != 2) return refuseManualCall(L, luaName, method, widget, "1 argument");
    if (!isHandlerArgument(L, 2, luaName, method)) return 0;
    (widget->*install)(listenerCallback<EventType>(makeHandler(L, 2)));
    return 0;
}

/** The margin's sides in the order scripts' tables are read and written. */
struct Side {
    const char* key;
    float Margin::*value;
};
constexpr Side kSides[] = {
    {"left", &Margin::left}, {"top", &Margin::top}, {"right", &Margin::right}, {"bottom", &Margin::bottom}};

}  // namespace

using brim::ui::CheckBox;
using brim::ui::ListView;
using brim::ui::PageView;
using brim::ui::ScrollView;
using brim::ui::Slider;
using brim::ui::TextField;
using brim::ui::Widget;

int addTouchEventListener(lua_State* L) {
    return addListener<Widget, Widget::TouchEventType, &Widget::addTouchEventListener>(L, "ccui.Widget", "addTouchEventListener");
}

int addCheckBoxEventListener(lua_State* L) {
    return addListener<CheckBox, CheckBox::EventType, &CheckBox::addEventListener>(L, "ccui.CheckBox", "addEventListener");
}

int addSliderEventListener(lua_State* L) {
    return addListener<Slider, Slider::EventType, &Slider::addEventListener>(L, "ccui.Slider", "addEventListener");
}

int addTextFieldEventListener(lua_State* L) {
    return addListener<TextField, TextField::EventType, &TextField::addEventListener>(L, "ccui.TextField", "addEventListener");
}

int addPageViewEventListener(lua_State* L) {
    return addListener<PageView, PageView::EventType, &PageView::addEventListener>(L, "ccui.PageView", "addEventListener");
}

int addScrollViewEventListener(lua_State* L) {
    return addListener<ScrollView, ScrollView::EventType, &ScrollView::addEventListener>(L, "ccui.ScrollView", "addEventListener");
}

int addListViewEventListener(lua_State* L) {
    return addListener<ListView, ListView::EventType, &ListView::addEventListener>(L, "ccui.ListView", "addEventListener");
}

int addListViewScrollEventListener(lua_State* L) {
    return addListener<ScrollView, ScrollView::EventType, &ScrollView::addEventListener>(L, "ccui.ListView", "addScrollViewEventListener");
}

int getMargin(lua_State* L) {
    auto* parameter = selfOf<LayoutParameter>(L, "ccui.LayoutParameter");
    if (!parameter || lua_gettop(L) != 1) {
        return refuseManualCall(L, "ccui.LayoutParameter", "getMargin", parameter, "0 arguments");
    }
    const Margin margin = parameter->getMargin();
    lua_createtable(L, 0, 4);
    for (const Side& side : kSides) {
        lua_pushstring(L, side.key);
        lua_pushnumber(L, margin.*side.value);
        lua_rawset(L, -3);
    }
    return 1;
}

int setMargin(lua_State* L) {
    auto* parameter = selfOf<LayoutParameter>(L, "ccui.LayoutParameter");
    if (!parameter || lua_gettop(L) != 2) {
        return refuseManualCall(L, "ccui.LayoutParameter", "setMargin", parameter, "1 argument");
    }
    Margin margin;
    for (const Side& side : kSides) {
        // Ordinary indexing: a value that cannot be indexed raises the Lua error.
        lua_getfield(L, 2, side.key);
        if (!lua_isnil(L, -1)) margin.*side.value = float(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    parameter->setMargin(margin);
    return 0;
}

}  // namespace ui
}  // namespace manual
}  // namespace brim
