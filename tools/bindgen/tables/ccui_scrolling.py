"""The scroll, list and page views and the widget finder of the module
"ccui" (method notation as in core_director.py). "ccui.ScrollView" is the
widget's scroll view, not the extension's "cc.ScrollView". Item and page
indices are signed sizes; the event-listener functions are replaced by
hand-written ones (ADDITIONS of module_ccui.py)."""

GROUP = "ccui_scrolling"

S = "brim::ui::ScrollView"
# The ends and corners a scroll view jumps or scrolls to, with their words.
CORNERS = {"Bottom": "bottom", "BottomLeft": "bottom left corner", "BottomRight": "bottom right corner",
           "Left": "left end", "Right": "right end", "Top": "top", "TopLeft": "top left corner",
           "TopRight": "top right corner"}


def scroll_view_methods():
    methods = [
        ("addEventListener", "cb",
         "Sets the function called with (view, event) as it scrolls, see {ccui scroll view events}."),
        ("create", "static -> obj:ccui.ScrollView",
         "Makes a scroll view: a window on a larger inner container dragged by touch."),
        ("createInstance", "static -> obj:cc.Ref",
         "Makes a scroll view: a window on a larger inner container dragged by touch, as an editor's file reader does."),
        ("getDirection", "-> num", "Which ways the view scrolls (0 none, 1 vertical, 2 horizontal, 3 both)."),
        ("getInnerContainer", "-> obj:ccui.Layout", "The layout that holds the content and moves as it scrolls."),
        ("getInnerContainerSize", "-> size", "The size of the content."),
        ("isBounceEnabled", "-> bool", "Whether the content bounces back past its ends."),
        ("isInertiaScrollEnabled", "-> bool", "Whether the content keeps moving after a swipe."),
        ("jumpToPercentBothDirection", "vec2", "Shows the content at these percents across and down at once."),
        ("jumpToPercentHorizontal", "float", "Shows the content at this percent across at once."),
        ("jumpToPercentVertical", "float", "Shows the content at this percent down at once."),
        ("new", "new @init",
         "Makes a scroll view: a window on a larger inner container dragged by touch without its textures (create is "
         "the usual way)."),
        ("scrollToPercentBothDirection", "vec2 float bool", "Scrolls to these percents across and down."),
        ("scrollToPercentHorizontal", "float float bool", "Scrolls to this percent across."),
        ("scrollToPercentVertical", "float float bool", "Scrolls to this percent down."),
        ("setBounceEnabled", "bool", "Lets the content bounce back past its ends."),
        ("setDirection", "enum:%s::Direction" % S,
         "Sets which ways the view scrolls (0 none, 1 vertical, 2 horizontal, 3 both)."),
        ("setInertiaScrollEnabled", "bool", "Lets the content keep moving after a swipe."),
        ("setInnerContainerSize", "size", "Sets the size of the content (at least the view's)."),
    ]
    methods += [("jumpTo" + corner, "", "Shows the %s of the content at once." % words)
                for corner, words in CORNERS.items()]
    # Time and whether the motion slows towards its end.
    methods += [("scrollTo" + corner, "float bool", "Scrolls to the %s of the content over these seconds." % words)
                for corner, words in CORNERS.items()]
    return sorted(methods)


CLASSES = [
    {
        "lua": "ccui.ScrollView", "native": S, "header": "ui/UIScrollView.h",
        "methods": scroll_view_methods(),
    },
    {
        "lua": "ccui.ListView", "native": "brim::ui::ListView", "header": "ui/ListView.h",
        "methods": [
            ("addEventListener", "cb",
             "Sets the function called with (list, event) when an item is touched, see {ccui list view events}."),
            ("create", "static -> obj:ccui.ListView",
             "Makes a list: a scroll view that places its items in a column or row."),
            ("createInstance", "static -> obj:cc.Ref",
             "Makes a list: a scroll view that places its items in a column or row, as an editor's file reader does."),
            ("doLayout", "", "Places the items now."),
            ("getCurSelectedIndex", "-> num", "The index of the item last touched."),
            ("getIndex", "obj:ccui.Widget -> num", "The index of this item."),
            ("getItem", "ssize -> obj:ccui.Widget", "The item at this index, or nil."),
            ("getItems", "-> objs", "Every item."),
            ("getItemsMargin", "-> num", "The space between items."),
            ("insertCustomItem", "obj:ccui.Widget ssize", "Inserts a widget as an item at this index."),
            ("insertDefaultItem", "ssize", "Inserts a copy of the item model at this index."),
            ("new", "new @init",
             "Makes a list: a scroll view that places its items in a column or row without its textures (create is the "
             "usual way)."),
            ("pushBackCustomItem", "obj:ccui.Widget", "Adds a widget as the last item."),
            ("pushBackDefaultItem", "", "Adds a copy of the item model as the last item."),
            ("refreshView", "", "Places the items again now."),
            ("removeAllItems", "", "Removes every item."),
            ("removeItem", "ssize", "Removes the item at this index."),
            ("removeLastItem", "", "Removes the last item."),
            ("requestRefreshView", "", "Places the items again before the next frame."),
            ("setGravity", "enum:brim::ui::ListView::Gravity",
             "Aligns the items across the list, see {ccui list view gravity}."),
            ("setItemModel", "obj:ccui.Widget", "Sets the widget the default items are copies of."),
            ("setItemsMargin", "float", "Sets the space between items."),
        ],
    },
    {
        "lua": "ccui.PageView", "native": "brim::ui::PageView", "header": "ui/PageView.h",
        "methods": [
            ("addEventListener", "cb",
             "Sets the function called with (view, event) when the page turns, see {ccui page view events}."),
            ("addPage", "obj:ccui.Layout", "Adds a layout as the last page."),
            ("addWidgetToPage", "obj:ccui.Widget ssize bool",
             "Adds a widget to the page of this index (making the page when true)."),
            ("create", "static -> obj:ccui.PageView",
             "Makes a page view: pages side by side, one shown, changed by a swipe."),
            ("createInstance", "static -> obj:cc.Ref",
             "Makes a page view: pages side by side, one shown, changed by a swipe, as an editor's file reader does."),
            ("getCurPageIndex", "-> num", "The index of the page shown."),
            ("getPage", "ssize -> obj:ccui.Layout", "The page of this index, or nil."),
            ("getPages", "-> objs", "Every page."),
            ("insertPage", "obj:ccui.Layout int", "Inserts a page at this index."),
            ("new", "new @init",
             "Makes a page view: pages side by side, one shown, changed by a swipe without its textures (create is the "
             "usual way)."),
            ("removeAllPages", "", "Removes every page."),
            ("removePage", "obj:ccui.Layout", "Removes a page."),
            ("removePageAtIndex", "ssize", "Removes the page of this index."),
            ("scrollToPage", "ssize", "Scrolls to the page of this index."),
        ],
    },
    {
        "lua": "ccui.Helper", "native": "brim::ui::Helper", "header": "ui/Helper.h",
        "methods": [
            ("seekActionWidgetByActionTag", "static obj:ccui.Widget int -> obj:ccui.Widget",
             "The first widget of the tree under the root, the root first, with this action tag, or nil."),
            ("seekWidgetByName", "static obj:ccui.Widget str -> obj:ccui.Widget",
             "The first widget of the tree under the root, the root first, with exactly this name, or nil."),
            ("seekWidgetByTag", "static obj:ccui.Widget int -> obj:ccui.Widget",
             "The first widget of the tree under the root, the root first, with this tag, or nil."),
        ],
    },
]
