/*
 * Checks how widgets are looked up by name, tag and action tag, and how the object factory makes
 * widgets from class names. The search tests share one tree, built anew for each test, that holds
 * two widgets of one name and one widget below a plain node, so the pointer a search returns tells
 * both its visiting order and its reach. The factory test needs no tree and compares the exact
 * run-time type of what it gets with the name it asked for.
 */
#include "ui/Helper.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "../../renderer/gl_test_context.h"
#include "foundation/AutoreleasePool.h"
#include "foundation/ObjectFactory.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ImageView.h"
#include "ui/LayoutBoxes.h"
#include "ui/ListView.h"
#include "ui/LoadingBar.h"
#include "ui/PageView.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "ui/TextAtlas.h"
#include "ui/TextBMFont.h"
#include "ui/TextField.h"

namespace brim {
namespace ui {
namespace {

Widget* named(const std::string& name, int tag = 0) {
    Widget* widget = Widget::create();
    widget->setName(name);
    widget->setTag(tag);
    return widget;
}

// root
//   left              (a layout)
//     deep            tag 3
//       twin          the first of two, met first depth first
//   list              (a list view)
//     item            action tag 9
//   plain node
//     hidden          below no widget
//   twin              shallower, but later
// (The views clip by the stencil, whose shape needs a GL context.)
class WidgetSearchTest : public testing::GLTestContext {
protected:
    void SetUp() override {
        root = Layout::create();
        root->setTag(100);
        Layout* left = Layout::create();
        root->addChild(left);
        Widget* deep = named("deep", 3);
        left->addChild(deep);
        firstTwin = named("twin");
        deep->addChild(firstTwin);
        list = ListView::create();
        root->addChild(list);
        item = named("item");
        // The tag stays at the default 0, so only a search on the action tag can find this widget
        // by 9.
        item->setActionTag(9);
        list->pushBackCustomItem(item);
        Node* plain = Node::create();
        plain->addChild(named("hidden"));
        root->addChild(plain);
        root->addChild(named("twin"));
    }

    // Constructed before SetUp() runs and destroyed after the test body, so it is in place while
    // the tree is built and searched.
    AutoreleasePool pool;
    Layout* root = nullptr;
    ListView* list = nullptr;
    Widget* item = nullptr;
    Widget* firstTwin = nullptr;
};

// The start widget is itself a candidate, as the search for 100 shows. A breadth-first search
// would return the twin directly below root, at depth 1, before firstTwin at depth 3.
TEST_F(WidgetSearchTest, SearchesGoDepthFirstThroughWidgetsAndTheViewsContent) {
    EXPECT_EQ(root, Helper::seekWidgetByTag(root, 100));
    EXPECT_EQ(item, Helper::seekWidgetByName(root, "item"));
    EXPECT_EQ(item, Helper::seekActionWidgetByActionTag(root, 9));
    EXPECT_EQ(firstTwin, Helper::seekWidgetByName(root, "twin"));
    EXPECT_EQ("deep", Helper::seekWidgetByTag(root, 3)->getName());
}

// A plain node ends the descent even with a widget below it. Names match by exact case, and a null
// start gives null.
TEST_F(WidgetSearchTest, WhatLiesOutsideTheWidgetTreeIsNotFound) {
    EXPECT_EQ(nullptr, Helper::seekWidgetByName(root, "hidden"));
    EXPECT_EQ(nullptr, Helper::seekWidgetByName(root, "Twin"));
    EXPECT_EQ(nullptr, Helper::seekWidgetByName(nullptr, "item"));
    // The list's inner container is a protected child with tag 1: not searched.
    EXPECT_EQ(nullptr, Helper::seekWidgetByTag(list, 1));
}

// --- the object factory ------------------------------------------------------------------

class WidgetClassRegistryTest : public testing::GLTestContext {};

TEST_F(WidgetClassRegistryTest, TheFactoryMakesEachWidgetClassByItsName) {
    AutoreleasePool pool;
    struct Case {
        const char* name;
        const std::type_info& type;
    };
    const Case cases[] = {
        {"Layout", typeid(Layout)},         {"Button", typeid(Button)},
        {"CheckBox", typeid(CheckBox)},     {"ImageView", typeid(ImageView)},
        {"Text", typeid(Text)},             {"TextAtlas", typeid(TextAtlas)},
        {"LoadingBar", typeid(LoadingBar)}, {"ScrollView", typeid(ScrollView)},
        {"ListView", typeid(ListView)},     {"Slider", typeid(Slider)},
        {"TextField", typeid(TextField)},   {"TextBMFont", typeid(TextBMFont)},
        {"PageView", typeid(PageView)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref* made = ObjectFactory::getInstance()->createObject(c.name);
        // Fatal, since the next check dereferences the pointer.
        ASSERT_NE(nullptr, made);
        // The dynamic type is compared, so even a subclass of the expected class would fail.
        EXPECT_EQ(c.type, typeid(*made));
    }
    // An unknown name gives null, with no fallback class; "listview" differs from a registered
    // name only in case.
    for (const char* unregistered : {"HBox", "VBox", "RelativeBox", "Widget", "RichText", "listview"}) {
        SCOPED_TRACE(unregistered);
        EXPECT_EQ(nullptr, ObjectFactory::getInstance()->createObject(unregistered));
    }
}

}  // namespace
}  // namespace ui
}  // namespace brim
