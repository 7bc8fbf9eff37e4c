"""The scroll, list and page views and the widget finder of the module
"ccui" (method notation as in core_director.py). "ccui.ScrollView" is the
widget's scroll view, not the extension's "cc.ScrollView". Item and page
indices are signed sizes; the event-listener functions are replaced by
hand-written ones (ADDITIONS of module_ccui.py)."""

GROUP = "ccui_scrolling"

S = "brim::ui::ScrollView"
CORNERS = ("Bottom", "BottomLeft", "BottomRight", "Left", "Right", "Top", "TopLeft", "TopRight")


def scroll_view_methods():
    methods = [
        ("addEventListener", "cb"),
        ("create", "static -> obj:ccui.ScrollView"),
        ("createInstance", "static -> obj:cc.Ref"),
        ("getDirection", "-> num"),
        ("getInnerContainer", "-> obj:ccui.Layout"),
        ("getInnerContainerSize", "-> size"),
        ("isBounceEnabled", "-> bool"),
        ("isInertiaScrollEnabled", "-> bool"),
        ("jumpToPercentBothDirection", "vec2"),
        ("jumpToPercentHorizontal", "float"),
        ("jumpToPercentVertical", "float"),
        ("new", "new @init"),
        ("scrollToPercentBothDirection", "vec2 float bool"),
        ("scrollToPercentHorizontal", "float float bool"),
        ("scrollToPercentVertical", "float float bool"),
        ("setBounceEnabled", "bool"),
        ("setDirection", "enum:%s::Direction" % S),
        ("setInertiaScrollEnabled", "bool"),
        ("setInnerContainerSize", "size"),
    ]
    methods += [("jumpTo" + corner, "") for corner in CORNERS]
    # Time and whether the motion slows towards its end.
    methods += [("scrollTo" + corner, "float bool") for corner in CORNERS]
    return sorted(methods)


CLASSES = [
    {
        "lua": "ccui.ScrollView", "native": S, "header": "ui/UIScrollView.h",
        "methods": scroll_view_methods(),
    },
    {
        "lua": "ccui.ListView", "native": "brim::ui::ListView", "header": "ui/ListView.h",
        "methods": [
            ("addEventListener", "cb"),
            ("create", "static -> obj:ccui.ListView"),
            ("createInstance", "static -> obj:cc.Ref"),
            ("doLayout", ""),
            ("getCurSelectedIndex", "-> num"),
            ("getIndex", "obj:ccui.Widget -> num"),
            ("getItem", "ssize -> obj:ccui.Widget"),
            ("getItems", "-> objs"),
            ("getItemsMargin", "-> num"),
            ("insertCustomItem", "obj:ccui.Widget ssize"),
            ("insertDefaultItem", "ssize"),
            ("new", "new @init"),
            ("pushBackCustomItem", "obj:ccui.Widget"),
            ("pushBackDefaultItem", ""),
            ("refreshView", ""),
            ("removeAllItems", ""),
            ("removeItem", "ssize"),
            ("removeLastItem", ""),
            ("requestRefreshView", ""),
            ("setGravity", "enum:brim::ui::ListView::Gravity"),
            ("setItemModel", "obj:ccui.Widget"),
            ("setItemsMargin", "float"),
        ],
    },
    {
        "lua": "ccui.PageView", "native": "brim::ui::PageView", "header": "ui/PageView.h",
        "methods": [
            ("addEventListener", "cb"),
            ("addPage", "obj:ccui.Layout"),
            ("addWidgetToPage", "obj:ccui.Widget ssize bool"),
            ("create", "static -> obj:ccui.PageView"),
            ("createInstance", "static -> obj:cc.Ref"),
            ("getCurPageIndex", "-> num"),
            ("getPage", "ssize -> obj:ccui.Layout"),
            ("getPages", "-> objs"),
            ("insertPage", "obj:ccui.Layout int"),
            ("new", "new @init"),
            ("removeAllPages", ""),
            ("removePage", "obj:ccui.Layout"),
            ("removePageAtIndex", "ssize"),
            ("scrollToPage", "ssize"),
        ],
    },
    {
        "lua": "ccui.Helper", "native": "brim::ui::Helper", "header": "ui/Helper.h",
        "methods": [
            ("seekActionWidgetByActionTag", "static obj:ccui.Widget int -> obj:ccui.Widget"),
            ("seekWidgetByName", "static obj:ccui.Widget str -> obj:ccui.Widget"),
            ("seekWidgetByTag", "static obj:ccui.Widget int -> obj:ccui.Widget"),
        ],
    },
]
