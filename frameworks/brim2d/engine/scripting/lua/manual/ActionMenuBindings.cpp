// Creators that take argument lists, point lists or a Lua function: the
// sequences, spawns, menus, toggles and layer multiplexers built from their
// arguments, the curve actions built from point tables, the call-function
// action, the menu item creators and alignment calls, the two reverses the
// generated classes leave out, and the two forms of "createWithTTF".

#include <memory>
#include <string>

#include "2d/LayerColor.h"
#include "2d/Menu.h"
#include "2d/MenuItemLabel.h"
#include "2d/MenuItemSprite.h"
#include "2d/MenuItemToggle.h"
#include "2d/actions/CameraActions.h"
#include "2d/actions/CompositeActions.h"
#include "2d/actions/GridActions.h"
#include "2d/actions/PositionActions.h"
#include "2d/actions/SplineActions.h"
#include "2d/labels/Label.h"
#include "foundation/Log.h"
#include "scripting/lua/LuaCallFunc.h"
#include "scripting/lua/LuaEngine.h"
#include "scripting/lua/LuaTypeConversions.h"
#include "scripting/lua/LuaValueConversions.h"
#include "scripting/lua/manual/CoreManual.h"
#include "scripting/lua/manual/ManualSupport.h"

namespace brim {
namespace manual {
namespace {

using Kind = ScriptHandlerMgr::HandlerType;

/** The object at index when it is a live one of the class (or derived);
 *  null for nil, plain values and objects of other classes alike. */
template <class T>
T* typedObjectAt(lua_State* L, int index, const bind::ClassKey& key) {
    // Only userdata reaches readObject, so nil, numbers, strings and tables give null here and the
    // caller decides whether that means skip or refuse.
    if (!lua_isuserdata(L, index)) return nullptr;
    T* object = nullptr;
    // The out pointer counts only when readObject reports success, so whatever a failed read left
    // in it never reaches the caller.
    return bind::readObject(L, index, key, &object) ? object : nullptr;
}

/** Arguments 2..top of the class, in order; the others are skipped as nil is. */
template <class T>
Vector<T*> typedArguments(lua_State* L, const bind::ClassKey& key) {
    Vector<T*> objects;
    // Index 1 is the class table the method was called on, so the list starts at 2. For create(a,
    // nil, b) the loop visits 2, 3 and 4 and returns a, b in that order. The result can therefore
    // be shorter than the argument count, even empty, and no refusal is raised for a skipped
    // value.
    for (int index = 2; index <= lua_gettop(L); ++index) {
        if (T* object = typedObjectAt<T>(L, index, key)) objects.pushBack(object);
    }
    return objects;
}

/** The actions of one array table, or of the arguments; false with none given. */
bool readActionList(lua_State* L, Vector<FiniteTimeAction*>* actions) {
    // The count leaves out self: with argc arguments, the last one sits at stack index argc + 1.
    // The index arithmetic in the creators below relies on this.
    const int argc = argumentCount(L);
    if (argc < 1) return false;
    // A lone action is a userdata, not a table, so create(a) takes the argument path below while
    // create({a, b}) is read as an array. A failed table read returns false and so ends in the
    // same refusal as an empty call.
    if (argc == 1 && lua_istable(L, 2)) return readTableToVector(L, 2, actions);
    *actions = typedArguments<FiniteTimeAction>(L, BRIM_MANUAL_CLASS_KEY("cc.FiniteTimeAction"));
    // True even when some arguments were skipped as no action; only a call without arguments or a
    // failed table read counts as nothing given.
    return true;
}

template <class T>
int pushCreated(lua_State* L, const char* luaName, T* object) {
    // The return value is the number of Lua results. A creator that failed gives none, which a
    // script's assignment sees as nil, and nothing is pushed for a null object.
    if (!object) return 0;
    pushObjectToLua(L, luaName, object);
    return 1;
}

/** The refusal of a list creator given nothing to list. */
int refuseEmptyList(lua_State* L, const char* luaName) {
    return bind::refuseCount(L, luaName, "create", argumentCount(L), "1 or more arguments");
}

int sequenceCreate(lua_State* L) {
    Vector<FiniteTimeAction*> actions;
    if (!L) return 0;
    // The refusal's return value is handed on as the result count, so nothing may be pushed
    // between a failed read and this return.
    if (!readActionList(L, &actions)) return refuseEmptyList(L, "cc.Sequence");
    return pushCreated(L, "cc.Sequence", Sequence::create(actions));
}

int spawnCreate(lua_State* L) {
    Vector<FiniteTimeAction*> actions;
    if (!L) return 0;
    if (!readActionList(L, &actions)) return refuseEmptyList(L, "cc.Spawn");
    return pushCreated(L, "cc.Spawn", Spawn::create(actions));
}

// --- menus and menu items ---------------------------------------------------------------------

const bind::ClassKey& menuItemKey() { return BRIM_MANUAL_CLASS_KEY("cc.MenuItem"); }

int menuCreate(lua_State* L) {
    if (!L) return 0;
    // An empty call is valid for a menu, unlike for the list creators that use refuseEmptyList.
    if (argumentCount(L) == 0) return pushCreated(L, "cc.Menu", Menu::create());
    return pushCreated(L, "cc.Menu", Menu::createWithArray(typedArguments<MenuItem>(L, menuItemKey())));
}

// A null state gives a null menu as well, so menuAlign has a single pointer to test before it
// touches the stack.
Menu* readMenu(lua_State* L) { return L ? bind::readSelf<Menu>(L, BRIM_MANUAL_CLASS_KEY("cc.Menu")) : nullptr; }

/** The counts after self as values; false (nothing to align) without one. */
bool readAlignmentCounts(lua_State* L, ValueVector* counts) {
    const int argc = argumentCount(L);
    // The order matters: the arguments are converted only when there are some, and the emptiness
    // test looks at what the conversion produced, not at argc.
    return argc > 0 && readVariadicArgsToValueVector(L, argc, counts) && !counts->empty();
}

// The C++ method is a template argument because a Lua C function receives nothing but the state.
// The two thin wrappers below fix the method and its script name, and share all checks here.
template <void (Menu::*kAlign)(const ValueVector&)>
int menuAlign(lua_State* L, const char* method) {
    Menu* menu = readMenu(L);
    ValueVector counts;
    // The counts are not read when self is no menu. The refusal receives the menu pointer, null or
    // not, so this one exit covers both a wrong self and missing counts.
    if (!menu || !readAlignmentCounts(L, &counts)) {
        return refuseManualCall(L, "cc.Menu", method, menu, "1 or more numbers");
    }
    (menu->*kAlign)(counts);
    return 0;
}

int menuAlignItemsInColumns(lua_State* L) {
    return menuAlign<&Menu::alignItemsInColumnsWithArray>(L, "alignItemsInColumns");
}

int menuAlignItemsInRows(lua_State* L) { return menuAlign<&Menu::alignItemsInRowsWithArray>(L, "alignItemsInRows"); }

int menuItemToggleCreate(lua_State* L) {
    if (!L) return 0;
    if (argumentCount(L) < 1) return refuseEmptyList(L, "cc.MenuItemToggle");
    MenuItemToggle* toggle = MenuItemToggle::create();
    for (MenuItem* item : typedArguments<MenuItem>(L, menuItemKey())) toggle->addSubItem(item);
    // The selection is an index into the items added above, so it can only be set after the loop.
    // Index 0 is the first argument that was a menu item.
    toggle->setSelectedIndex(0);
    return pushCreated(L, "cc.MenuItemToggle", toggle);
}

int menuItemFontCreate(lua_State* L) {
    if (!L) return 0;
    ManualCall call(L, "cc.MenuItemFont", "create");
    if (argumentCount(L) != 1) return call.refuseCount("1 argument");
    std::string text;
    // refuseArgument takes no position or type: those were given to the read or check that failed.
    // It has to be returned directly after that failure, which is why the creators below chain
    // their reads with || and stop at the first bad argument.
    if (!call.read(2, &text, "a string")) return call.refuseArgument();
    return pushCreated(L, "cc.MenuItemFont", MenuItemFont::create(text));
}

int menuItemImageCreate(lua_State* L) {
    if (!L) return 0;
    ManualCall call(L, "cc.MenuItemImage", "create");
    const int argc = argumentCount(L);
    if (argc == 0) return pushCreated(L, "cc.MenuItemImage", MenuItemImage::create());
    if (argc != 2 && argc != 3) return call.refuseCount("0, 2 or 3 arguments");
    std::string normal, selected, disabled;
    // Index 4 is read only for a call with three arguments. With two, the chain ends after the
    // selected image and disabled stays unread, which is why the overload without it is chosen
    // below.
    if (!call.read(2, &normal, "a string") || !call.read(3, &selected, "a string") ||
        (argc == 3 && !call.read(4, &disabled, "a string"))) {
        return call.refuseArgument();
    }
    if (argc == 2) return pushCreated(L, "cc.MenuItemImage", MenuItemImage::create(normal, selected));
    return pushCreated(L, "cc.MenuItemImage", MenuItemImage::create(normal, selected, disabled));
}

const bind::ClassKey& nodeKey() { return BRIM_MANUAL_CLASS_KEY("cc.Node"); }

int menuItemLabelCreate(lua_State* L) {
    if (!L) return 0;
    ManualCall call(L, "cc.MenuItemLabel", "create");
    if (argumentCount(L) != 1) return call.refuseCount("1 argument");
    Node* label = typedObjectAt<Node>(L, 2, nodeKey());
    // A single required object is refused when it is missing or of another class, whereas the list
    // creators skip such a value.
    if (!call.check(label != nullptr, 2, "a cc.Node")) return call.refuseArgument();
    return pushCreated(L, "cc.MenuItemLabel", MenuItemLabel::create(label));
}

/** normal, selected [, disabled] */
int menuItemSpriteCreate(lua_State* L) {
    if (!L) return 0;
    ManualCall call(L, "cc.MenuItemSprite", "create");
    const int argc = argumentCount(L);
    if (argc != 2 && argc != 3) return call.refuseCount("2 or 3 arguments");
    Node* normal = typedObjectAt<Node>(L, 2, nodeKey());
    Node* selected = typedObjectAt<Node>(L, 3, nodeKey());
    Node* disabled = argc == 3 ? typedObjectAt<Node>(L, 4, nodeKey()) : nullptr;
    // The third check lets an absent argument and an explicit nil through, both as a null disabled
    // sprite. For create(a, b, 5), argc is 3, disabled is null and index 4 is not nil, so argument
    // 4 is refused and the 5 is not silently dropped.
    if (!call.check(normal != nullptr, 2, "a cc.Node") || !call.check(selected != nullptr, 3, "a cc.Node") ||
        !call.check(argc == 2 || disabled || lua_isnil(L, 4), 4, "a cc.Node or nil")) {
        return call.refuseArgument();
    }
    return pushCreated(L, "cc.MenuItemSprite", MenuItemSprite::create(normal, selected, disabled));
}

int layerMultiplexCreate(lua_State* L) {
    Vector<Layer*> layers;
    if (!L) return 0;
    if (argumentCount(L) < 1) return refuseEmptyList(L, "cc.LayerMultiplex");
    // A false from this reader refuses the whole call, where the creators using typedArguments
    // would build from the arguments that fit.
    if (!readVarargsToVector(L, argumentCount(L), &layers)) {
        return bind::refuseCall(L, "cc.LayerMultiplex", "create", "an argument is a userdata of no engine object");
    }
    return pushCreated(L, "cc.LayerMultiplex", LayerMultiplex::createWithArray(layers));
}

// --- the call-function action -----------------------------------------------------------------

/**
 * The extra value of a call-function action: a registry reference, handed
 * to the first run only. Shared with the action's clones; an action that
 * never ran lets go of it when the last of them dies, in the state it was
 * made in (a reference is only valid in its own state).
 */
struct CallFuncExtra {
    // Kept behind a shared_ptr and not to be copied by value: two copies would each release the
    // same registry reference.
    lua_State* owner = nullptr;
    int reference = LUA_NOREF;

    ~CallFuncExtra() {
        // The owner is only compared, not used, until it proves to be the current handler state.
        // If that state is gone or another has taken its place, the reference is left alone, since
        // the same number could name an unrelated value there.
        if (reference != LUA_NOREF && owner && owner == handlerState()) {
            // Dies with its action, on the engine's time: protected.
            LuaEngine::existingInstance()->getLuaStack()->runProtected("while releasing a call-function value", [this] {
                luaL_unref(owner, LUA_REGISTRYINDEX, reference);
                return 0;
            });
        }
    }

    /** Pushes the value once, when it is a table; how many values were pushed. */
    int pushForFirstRun(lua_State* state) {
        // After the first run the reference is LUA_NOREF, so later runs push nothing. A run in
        // another state also pushes nothing, but keeps the reference for its owner.
        if (reference == LUA_NOREF || state != owner) return 0;
        // The value is on the stack before its reference is released, so the collector cannot take
        // it in between. Resetting to LUA_NOREF then keeps the destructor from releasing the slot
        // a second time, when luaL_ref may already have given it to another value.
        lua_rawgeti(state, LUA_REGISTRYINDEX, reference);
        luaL_unref(state, LUA_REGISTRYINDEX, reference);
        reference = LUA_NOREF;
        // Anything but a table is popped again, so the stack matches the returned count. A nil
        // extra ends here too: luaL_ref answers LUA_REFNIL for it, which reads back as nil and
        // which luaL_unref ignores.
        if (lua_istable(state, -1)) return 1;
        lua_pop(state, 1);
        return 0;
    }
};

/** function [, extra value] */
int callFuncCreate(lua_State* L) {
    if (!L) return 0;
    const int argc = argumentCount(L);
    if (argc != 1 && argc != 2) return bind::refuseCount(L, "cc.CallFunc", "create", argc, "1 or 2 arguments");
    // A non-function is handler 0: the script still gets its action (a
    // Sequence built around it keeps working), one that calls nothing.
    const int handler = lua_isfunction(L, 2) ? makeHandler(L, 2) : 0;
    if (!handler) log("cc.CallFunc:create: argument 1 is a %s, not a function; the action calls nothing", luaL_typename(L, 2));
    auto extra = std::make_shared<CallFuncExtra>();
    extra->owner = handlerState();
    // The value is stored only when there is a state that can release it later. Without one,
    // reference stays LUA_NOREF and both the destructor and pushForFirstRun do nothing.
    if (argc == 2 && extra->owner) {
        // luaL_ref pops what it stores, so it gets a copy and the argument stays in place. L may
        // be a coroutine: it shares the registry with its main state, so the reference is valid in
        // both.
        lua_pushvalue(L, 3);
        extra->reference = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    // The closure holds the shared extra but not the handler, which is looked up by the running
    // action's address on each run. Copies of the closure share one extra, so whichever runs first
    // uses it up.
    LuaCallFunc* action = LuaCallFunc::create([extra](void* self, Node* target) {
        const int bound = ScriptHandlerMgr::getInstance()->getObjectHandler(self, Kind::CALLFUNC);
        // This is the path of an action made from a non-function: no handler was registered for
        // it, so the run ends without calling Lua and without using up the extra value.
        if (!bound) return;
        callCapturedHandler(bound, [&extra, target](lua_State* state) {
            pushObjectToLua(state, "cc.Node", target);
            // The result is the number of arguments pushed for the handler. With create(f, {1})
            // the first run pushes the node and the table and returns 2; the next pushes the node
            // alone and returns 1.
            return 1 + extra->pushForFirstRun(state);
        });
    });
    // The action's address is the key of the registration, so this can only follow its creation.
    if (handler) ScriptHandlerMgr::getInstance()->registerScriptHandler(action, handler, Kind::CALLFUNC);
    return pushCreated(L, "cc.CallFunc", action);
}

// --- point-list creators ----------------------------------------------------------------------

/** The points of the table at index, at least minimum of them. */
bool readPoints(lua_State* L, int index, int minimum, std::unique_ptr<Vec2[]>* points, int* count) {
    Vec2* read = nullptr;
    *count = 0;
    if (!readVec2ArrayFromLua(L, index, &read, count)) return false;
    // Ownership is taken before the minimum is tested, so an array that is too short is freed with
    // the caller's pointer when the call is refused.
    points->reset(read);
    // A false return can leave points and count filled in, so callers use them only after true.
    return *count >= minimum;
}

/** duration, points: the first three points are the two control points and the end. */
template <class Bezier>
int bezierCreate(lua_State* L, const char* luaName) {
    if (!L) return 0;
    ManualCall call(L, luaName, "create");
    if (argumentCount(L) != 2) return call.refuseCount("2 arguments");
    float duration = 0;
    std::unique_ptr<Vec2[]> points;
    int count = 0;
    // The minimum of 3 is what makes points[0] to points[2] valid below. Further points are
    // accepted and ignored: a table of four uses its first three.
    if (!call.read(2, &duration, "a number") ||
        !call.check(readPoints(L, 3, 3, &points, &count), 3, "an array of 3 points")) {
        return call.refuseArgument();
    }
    BezierConfig config;
    config.controlPoint1 = points[0];
    config.controlPoint2 = points[1];
    config.endPosition = points[2];
    return pushCreated(L, luaName, Bezier::create(duration, config));
}

int bezierByCreate(lua_State* L) { return bezierCreate<BezierBy>(L, "cc.BezierBy"); }
int bezierToCreate(lua_State* L) { return bezierCreate<BezierTo>(L, "cc.BezierTo"); }

/** duration, points [, tension when the spline has one]: the point array, or
 *  null after the refusal's line. */
PointArray* readSpline(lua_State* L, ManualCall& call, int argc, float* duration) {
    std::unique_ptr<Vec2[]> points;
    int count = 0;
    // argc is the exact count required, 3 for a spline with tension and 2 for one without. The
    // tension itself is left to the caller, because only the duration and points are common to
    // both.
    if (argumentCount(L) != argc) {
        call.refuseCount(argc == 3 ? "3 arguments" : "2 arguments");
        return nullptr;
    }
    // One point is enough here, while an empty table is refused as argument 3.
    if (!call.read(2, duration, "a number") ||
        !call.check(readPoints(L, 3, 1, &points, &count), 3, "an array of points")) {
        call.refuseArgument();
        return nullptr;
    }
    PointArray* array = PointArray::create(count);
    // A failed creation also gives null, but without a refusal line, so callers return no result
    // in either case.
    if (!array) return nullptr;
    for (int i = 0; i < count; ++i) array->addControlPoint(points[i]);
    return array;
}

int cardinalSplineByCreate(lua_State* L) {
    if (!L) return 0;
    ManualCall call(L, "cc.CardinalSplineBy", "create");
    float duration = 0, tension = 0;
    PointArray* points = readSpline(L, call, 3, &duration);
    // The refusal has already been reported through call, so a second one here would report the
    // same call twice.
    if (!points) return 0;
    // readSpline has checked for exactly three arguments, so index 4 exists and only its type is
    // in question.
    if (!call.read(4, &tension, "a number")) return call.refuseArgument();
    return pushCreated(L, "cc.CardinalSplineBy", CardinalSplineBy::create(duration, points, tension));
}

template <class Spline>
int catmullRomCreate(lua_State* L, const char* luaName) {
    if (!L) return 0;
    ManualCall call(L, luaName, "create");
    float duration = 0;
    PointArray* points = readSpline(L, call, 2, &duration);
    return points ? pushCreated(L, luaName, Spline::create(duration, points)) : 0;
}

int catmullRomByCreate(lua_State* L) { return catmullRomCreate<CatmullRomBy>(L, "cc.CatmullRomBy"); }
int catmullRomToCreate(lua_State* L) { return catmullRomCreate<CatmullRomTo>(L, "cc.CatmullRomTo"); }

// --- reverses ---------------------------------------------------------------------------------

template <class T, const char* const* kLuaName>
int reverseAs(lua_State* L) {
    if (!L) return 0;
    T* action = bind::readSelf<T>(L, bind::coreClassKey(*kLuaName));
    // A null action means self is not of the class. It is passed to the refusal together with the
    // expected count, so both mistakes share this exit.
    if (!action || argumentCount(L) != 0) return refuseManualCall(L, *kLuaName, "reverse", action, "0 arguments");
    Action* reversed = action->reverse();
    // A missing reverse is answered with an explicit nil and a count of 1, so the script gets one
    // value in both cases; pushCreated would return no value at all.
    if (!reversed) {
        lua_pushnil(L);
        return 1;
    }
    pushObjectToLua(L, *kLuaName, reversed);
    return 1;
}

extern const char* const kActionCameraName;
extern const char* const kGridActionName;
// reverseAs takes the address of these variables because a string literal cannot be a template
// argument. The variable then serves as class key, refusal name and pushed type alike.
const char* const kActionCameraName = "cc.ActionCamera";
const char* const kGridActionName = "cc.GridAction";

// --- labels -----------------------------------------------------------------------------------

// The two forms' counts, for a call that fits neither.
constexpr const char* kLabelCounts = "3 to 6 arguments (text, font file, size, ...) or 2 to 4 (config, text, ...)";

/** text, font file, size [, dimensions [, horizontal [, vertical alignment]]] */
int createLabelFromText(lua_State* L) {
    ManualCall call(L, "cc.Label", "createWithTTF");
    const int argc = argumentCount(L);
    if (argc < 3 || argc > 6) return call.refuseCount(kLabelCounts);
    // The types are tested strictly before anything is converted. lua_isstring also accepts
    // numbers, so a text of 42 passes, but the size goes by lua_type, so the string "24" is
    // refused although Lua could convert it.
    if (!call.check(lua_isstring(L, 2), 2, "a string or a TTF configuration table") ||
        !call.check(lua_isstring(L, 3), 3, "a string") || !call.check(lua_type(L, 4) == LUA_TNUMBER, 4, "a number") ||
        (argc >= 4 && !call.check(lua_istable(L, 5) || lua_isnil(L, 5), 5, "a table {width, height} or nil"))) {
        return call.refuseArgument();
    }
    // Covers only the alignments that were given: none up to argc 4, index 6 for argc 5, and 6 and
    // 7 for argc 6.
    for (int index = 6; index <= argc + 1; ++index) {
        if (!call.check(lua_type(L, index) == LUA_TNUMBER, index, "a number")) return call.refuseArgument();
    }
    std::string text, fontFile;
    float fontSize = 0;
    Size dimensions = Size::ZERO;
    int horizontal = 0, vertical = 0;
    // Values not given keep the defaults above. For ("Hi", "a.ttf", 20, nil, 1), argc is 5: the
    // nil leaves dimensions at Size::ZERO, horizontal becomes 1 from index 6 and vertical stays 0.
    if (!call.read(2, &text, "a string") || !call.read(3, &fontFile, "a string") ||
        !call.read(4, &fontSize, "a number") ||
        (argc >= 4 && lua_istable(L, 5) && !call.read(5, &dimensions, "a table {width, height} or nil")) ||
        (argc >= 5 && !call.read(6, &horizontal, "a number")) || (argc >= 6 && !call.read(7, &vertical, "a number"))) {
        return call.refuseArgument();
    }
    return pushCreated(L, "cc.Label",
                       Label::createWithTTF(text, fontFile, fontSize, dimensions, TextHAlignment(horizontal),
                                            TextVAlignment(vertical)));
}

/** configuration table, text [, alignment = 1 [, maximum line width = 0]] */
int createLabelFromConfig(lua_State* L) {
    ManualCall call(L, "cc.Label", "createWithTTF");
    const int argc = argumentCount(L);
    if (argc < 2 || argc > 4) return call.refuseCount(kLabelCounts);
    TTFConfig config;
    std::string text;
    // The alignment starts at 1 here but at 0 in the text form, so the same label text can be
    // aligned differently depending on the form used.
    int alignment = 1, maxLineWidth = 0;
    // Optional arguments are read by count: for (config, "Hi", 2), argc is 3, so alignment becomes
    // 2 and the line width stays 0. An explicit nil counts as given and must pass the number read.
    if (!call.check(readTTFConfigFromLua(L, 2, &config), 2, "a TTF configuration table") ||
        !call.read(3, &text, "a string") || (argc >= 3 && !call.read(4, &alignment, "a number")) ||
        (argc >= 4 && !call.read(5, &maxLineWidth, "a number"))) {
        return call.refuseArgument();
    }
    return pushCreated(L, "cc.Label", Label::createWithTTF(config, text, TextHAlignment(alignment), maxLineWidth));
}

/** A table first is the configuration form; anything else is the text form. */
int labelCreateWithTTF(lua_State* L) {
    if (!L) return 0;
    // Catches a call with a dot whose first argument is a string. A dotted call with a
    // configuration table gets past this test, but then finds its text at index 2, takes the text
    // form with argc 1 and is refused there, with the counts of both forms in the message.
    if (!lua_istable(L, 1)) return bind::refuseSelf(L, "cc.Label", "createWithTTF");
    return lua_istable(L, 2) ? createLabelFromConfig(L) : createLabelFromText(L);
}

// --- registration -----------------------------------------------------------------------------

const luaL_Reg kMenuMethods[] = {
    {"create", menuCreate},
    {"alignItemsInColumns", menuAlignItemsInColumns},
    {"alignItemsInRows", menuAlignItemsInRows},
    {nullptr, nullptr},
};

}  // namespace

// Runs once the classes of "cc" are registered and before inheritBaseMethods. That pass copies
// base methods into the derived class tables, so a method replaced here afterwards would leave the
// derived classes with the earlier one.
void extendActionsMenusAndLabels(lua_State* L) {
    addMethod(L, "cc.Sequence", "create", sequenceCreate);
    addMethod(L, "cc.Spawn", "create", spawnCreate);
    extendClass(L, "cc.Menu", kMenuMethods);
    addMethod(L, "cc.MenuItemToggle", "create", menuItemToggleCreate);
    addMethod(L, "cc.MenuItemFont", "create", menuItemFontCreate);
    addMethod(L, "cc.MenuItemImage", "create", menuItemImageCreate);
    addMethod(L, "cc.MenuItemLabel", "create", menuItemLabelCreate);
    addMethod(L, "cc.MenuItemSprite", "create", menuItemSpriteCreate);
    addMethod(L, "cc.LayerMultiplex", "create", layerMultiplexCreate);
    addMethod(L, "cc.CallFunc", "create", callFuncCreate);
    addMethod(L, "cc.BezierBy", "create", bezierByCreate);
    addMethod(L, "cc.BezierTo", "create", bezierToCreate);
    addMethod(L, "cc.CardinalSplineBy", "create", cardinalSplineByCreate);
    addMethod(L, "cc.CatmullRomBy", "create", catmullRomByCreate);
    addMethod(L, "cc.CatmullRomTo", "create", catmullRomToCreate);
    addMethod(L, "cc.ActionCamera", "reverse", reverseAs<ActionCamera, &kActionCameraName>);
    addMethod(L, "cc.GridAction", "reverse", reverseAs<GridAction, &kGridActionName>);
    addMethod(L, "cc.Label", "createWithTTF", labelCreateWithTTF);
}

}  // namespace manual
}  // namespace brim
