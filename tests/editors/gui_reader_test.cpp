/*
 * Feeds layout texts to GUIReader and checks the widget trees, design sizes and log lines that
 * come out. Tests of GuiReaderTest run twice, once for each LayoutForm: their load() turns the
 * same text into a JSON or a binary file and reads it back, and fileName() gives the name under
 * which the reader remembers it. Tests on GuiLayoutTest cover one form alone or name lookups that
 * need no file. The reader keeps design sizes, its current folder and registered widget classes
 * between loads, so several tests load twice to see what carries over. A LogCapture must exist
 * before the load it watches.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <climits>
#include <string>

#include "../support/LogCapture.h"
#include "GuiLayoutFixture.h"
#include "director/Scheduler.h"
#include "editors/brimstudio/JsonValueAccess.h"
#include "editors/brimstudio/WidgetPropertiesReader.h"

namespace brim {
namespace testing {
namespace {

using brimstudio::GUIReader;
using brimstudio::WidgetPropertiesReader0300;

// Matches part of a line, so tests can ask for the file or class name and leave the rest of the
// wording free.
bool logged(LogCapture& log, const std::string& text)
{
    for (const std::string& line : log.take()) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

TEST(GuiReaderVersionTest, VersionTextsGiveTheirIntegers)
{
    const struct {
        const char* text;
        int version;
    } cases[] = {
        {"1.2.0.0", 1200}, {"0.2.5.0", 250}, {"0.2.4.9", 249}, {"1.0.0", 0},
        {"", 0},           {nullptr, 0},     {"1.2.3", 0},     {"12.3.4.5", 12345},
        // Missing parts count 0; huge ones saturate instead of overflowing.
        {"1.2.345", 1200 + 3450}, {"99999999999.0.0.0", INT_MAX},
    };
    for (const auto& entry : cases) {
        // A null text is one of the cases and must not be streamed into the message as it is.
        EXPECT_EQ(GUIReader::getVersionInteger(entry.text), entry.version) << (entry.text ? entry.text : "null");
    }
}

class GuiReaderTest : public GuiLayoutTest, public ::testing::WithParamInterface<LayoutForm> {
protected:
    // Hides the base version that takes a form, so a parameterized test cannot load the wrong one
    // by accident.
    ui::Widget* load(const std::string& base, const std::string& json)
    {
        return GuiLayoutTest::load(GetParam(), base, json);
    }
    // Design sizes and actions are looked up by file name with its ending: "main" becomes
    // "main.json" or "main.csb".
    std::string fileName(const std::string& base) const
    {
        return base + (GetParam() == LayoutForm::Json ? ".json" : ".csb");
    }
};

INSTANTIATE_TEST_SUITE_P(Forms, GuiReaderTest, ::testing::Values(LayoutForm::Json, LayoutForm::Binary), formName);

TEST_P(GuiReaderTest, VersionFromZeroTwoFiveSelectsTheWidgetReaders)
{
    const struct {
        const char* version;
        bool isCurrent;
    } cases[] = {{"\"version\": \"0.2.5.0\", ", true},
                 {"\"version\": \"1.6.0.0\", ", true},
                 {"\"version\": \"0.2.4.9\", ", false},
                 {"\"version\": \"1.0.0\", ", false},
                 {"", false}};
    for (const auto& entry : cases) {
        // Put together by hand so that the version can be left out. The version texts carry their
        // own trailing comma, which keeps the JSON valid when the text is empty.
        const std::string file = std::string("{") + entry.version + R"("widgetTree": )" + widget("Panel") + "}";
        LogCapture log;
        ui::Widget* root = load("versioned", file);
        if (GetParam() == LayoutForm::Json) {
            // Both readers give the panel; only the current one paints it in the editor's default colour.
            auto* panel = dynamic_cast<ui::Layout*>(root);
            ASSERT_NE(panel, nullptr) << entry.version;
            EXPECT_EQ(panel->getBackGroundColor(), entry.isCurrent ? Color3B(150, 200, 255) : Color3B(0, 0, 0))
                << entry.version;
        } else {
            // The old format has no binary form: refused out loud, not read as an empty layout.
            EXPECT_EQ(root != nullptr, entry.isCurrent) << entry.version;
            EXPECT_EQ(logged(log, "versioned"), !entry.isCurrent) << entry.version;
        }
    }
}

// The sheet is at ui/sheet.plist and the layout at ui/main. From JSON, "sheet.plist" becomes
// "ui/sheet.plist" and loads, while "ui/sheet.plist" would be looked for at "ui/ui/sheet.plist".
// The binary form uses the listed path unchanged, so the results are the other way round.
TEST_P(GuiReaderTest, SpriteSheetsOfJsonFilesAreUnderTheFileFolderOfBinaryFilesAsWritten)
{
    writeSheet("ui/sheet", "panel.png");
    const struct {
        const char* listed;
        bool loadsJson;
        bool loadsBinary;
    } cases[] = {{"sheet.plist", true, false}, {"ui/sheet.plist", false, true}};
    for (const auto& entry : cases) {
        // The frame cache is shared by the whole program. Without emptying it, a frame loaded for
        // one case would make the next one pass or fail wrongly.
        SpriteFrameCache::destroyInstance();
        const std::string textures = std::string(R"("textures": [")") + entry.listed + R"("], )";
        ASSERT_NE(load("ui/main", layout(widget("Panel"), textures)), nullptr);
        const bool expected = GetParam() == LayoutForm::Json ? entry.loadsJson : entry.loadsBinary;
        EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrame("panel.png") != nullptr, expected)
            << entry.listed;
    }
}

// A width of 0 makes the design size unusable, so the reader stores the window size of 64 by 64
// for the file. The root widget, which has no size of its own, still gets the written 0 by 40.
TEST_P(GuiReaderTest, UnsizedLayoutFileStoresTheWindowSizeWhileItsRootGetsTheWrittenSize)
{
    ui::Widget* root = load("main", layout(widget("Panel"), R"("designWidth": 0, "designHeight": 40, )"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(reader()->getDesignSize(fileName("main")), Size(64, 64));
    EXPECT_EQ(root->getContentSize(), Size(0, 40));

    root = load("sized", layout(widget("Panel", R"("width": 20, "height": 10)"),
                                R"("designWidth": 50, "designHeight": 30, )"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(reader()->getDesignSize(fileName("sized")), Size(50, 30));
    EXPECT_EQ(root->getContentSize(), Size(20, 10)) << "a root with a size of its own keeps it";
    // Asking for a file that was not read gives zero, which differs from the window size stored
    // for an unsized one.
    EXPECT_EQ(reader()->getDesignSize("never-read.json"), Size::ZERO);
}

TEST_P(GuiReaderTest, BinaryDesignSizeWrittenAfterTheTreeIsNotYetKnown)
{
    // The last argument is put behind the widget tree. When the binary reader builds the tree it
    // has met just the height of 30, so the width counts as 0 and the window size is stored.
    ASSERT_NE(load("late", layout(widget("Panel"), R"("designHeight": 30, )", R"(, "designWidth": 50)")),
              nullptr);
    // JSON reads by key, the binary form in file order.
    const Size expected = GetParam() == LayoutForm::Json ? Size(50, 30) : Size(64, 64);
    EXPECT_EQ(reader()->getDesignSize(fileName("late")), expected);
}

// Inside a button, positions in the file count from the parent's anchor point, so the reader adds
// that point to make them count from the corner. Children of a layout are left as written.
TEST_P(GuiReaderTest, ChildrenOfWidgetsOtherThanLayoutsArePlacedFromTheParentAnchor)
{
    const std::string at10 = R"("x": 10, "y": 10)";
    const std::string percent = R"("positionType": 1, "positionPercentX": 0.1, "positionPercentY": 0.2)";
    // The button needs ignoreSize false so that the written 100 by 40 counts. With the anchor at
    // one half, the shift is 50 and 20 in points, or 0.5 and 0.5 in percent.
    const std::string button =
        widget("Button", R"("ignoreSize": false, "width": 100, "height": 40, "anchorPointX": 0.5, "anchorPointY": 0.5)",
               widget("Panel", at10) + ", " + widget("Panel", percent));
    ui::Widget* root = load("placed", layout(widget("Panel", "", button + ", " + widget("Panel", at10))));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildrenCount(), 2u);

    ui::Widget* buttonWidget = childOf(root, 0);
    ASSERT_NE(dynamic_cast<ui::Button*>(buttonWidget), nullptr);
    ASSERT_EQ(buttonWidget->getAnchorPointInPoints(), Vec2(50, 20));
    EXPECT_EQ(childOf(buttonWidget, 0)->getPosition(), Vec2(60, 30));
    // 0.1 + 0.5 = 0.6 and 0.2 + 0.5 = 0.7, compared with a tolerance because the sums are floats.
    // The child above goes from (10, 10) to (60, 30).
    EXPECT_TRUE(childOf(buttonWidget, 1)->getPositionPercent().equals(Vec2(0.6f, 0.7f)));
    EXPECT_EQ(childOf(root, 1)->getPosition(), Vec2(10, 10)) << "a layout's child keeps its position";
}

// These containers take children through their own lists. A page must be a layout, so the button
// between the two panels is dropped with a log line; a list view accepts any widget as an item.
TEST_P(GuiReaderTest, PageViewChildrenBecomePagesAndListViewChildrenItems)
{
    const std::string at10 = R"("x": 10, "y": 10)";
    const std::string sized = R"("width": 100, "height": 50, "anchorPointX": 0.5, "anchorPointY": 0.5)";
    const std::string pageView =
        widget("PageView", sized, widget("Panel", at10) + ", " + widget("Button", at10) + ", " + widget("Panel", at10));
    const std::string listView = widget("ListView", sized, widget("Button", at10) + ", " + widget("Panel", at10));
    LogCapture log;
    ui::Widget* root = load("containers", layout(widget("Panel", "", pageView + ", " + listView)));
    ASSERT_NE(root, nullptr);

    auto* pages = dynamic_cast<ui::PageView*>(childOf(root, 0));
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->getPages().size(), 2u) << "a button is no page";
    EXPECT_TRUE(logged(log, "no page"));
    auto* list = dynamic_cast<ui::ListView*>(childOf(root, 1));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItems().size(), 2u);
    EXPECT_NE(dynamic_cast<ui::Button*>(list->getItems().at(0)), nullptr);
    // The containers are 100 by 50 with the anchor in the middle, so a shift would give 50 + 10 =
    // 60 and 25 + 10 = 35. The check rules out just that point, because the containers may move
    // their children themselves.
    for (ui::Widget* placed : {static_cast<ui::Widget*>(pages->getPages().at(0)), list->getItems().at(0)}) {
        EXPECT_NE(placed->getPosition(), Vec2(60, 35)) << "no anchor shift";
    }
}

// The order of the names is the order of the children checked below, so a new name belongs at the
// end or the indexes must move.
TEST_P(GuiReaderTest, OldClassNamesCreateTheirSuccessors)
{
    const char* const names[] = {"Panel", "TextArea", "TextButton", "Label", "LabelAtlas", "LabelBMFont", "Slider"};
    std::string children;
    for (const char* name : names) children += std::string(children.empty() ? "" : ", ") + widget(name);
    ui::Widget* root = load("renamed", layout(widget("Panel", "", children)));
    ASSERT_NE(root, nullptr);
    // Stops the test if a class was not created: the children after it would move up and be
    // compared with the wrong type.
    ASSERT_EQ(root->getChildrenCount(), std::size(names));
    EXPECT_NE(dynamic_cast<ui::Layout*>(root), nullptr);
    EXPECT_NE(dynamic_cast<ui::Layout*>(childOf(root, 0)), nullptr);
    EXPECT_NE(dynamic_cast<ui::Text*>(childOf(root, 1)), nullptr);
    EXPECT_NE(dynamic_cast<ui::Button*>(childOf(root, 2)), nullptr);
    EXPECT_NE(dynamic_cast<ui::Text*>(childOf(root, 3)), nullptr);
    EXPECT_NE(dynamic_cast<ui::TextAtlas*>(childOf(root, 4)), nullptr);
    EXPECT_NE(dynamic_cast<ui::TextBMFont*>(childOf(root, 5)), nullptr);
    EXPECT_NE(dynamic_cast<ui::Slider*>(childOf(root, 6)), nullptr);
}

// An unknown class is skipped together with its subtree: the button inside it is not moved up to
// the panel. When the unknown class is the root itself, there is nothing to return and the load
// gives null.
TEST_P(GuiReaderTest, UnknownClassesGiveNoWidgetAndTheirChildrenAreDropped)
{
    LogCapture log;
    // Only the old format knew "DragPanel".
    for (const char* name : {"DragPanel", "Mystery"}) {
        ui::Widget* root = load("unknown", layout(widget("Panel", "", widget(name, "", widget("Button")))));
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->getChildrenCount(), 0u) << name;
        EXPECT_TRUE(logged(log, name));
        EXPECT_EQ(load("unknown", layout(widget(name))), nullptr) << name;
    }
}

TEST_P(GuiReaderTest, AnimationPartDrivesTheLayoutsWidgets)
{
    // The button with action tag 1 slides from x 0 to 100 in one second.
    const std::string animation = R"(, "animation": {"actionlist": [{"name": "slide", "unittime": 0.25,
        "actionnodelist": [{"ActionTag": 1, "actionframelist": [{"frameid": 0, "positionx": 0, "positiony": 0},
                                                                {"frameid": 4, "positionx": 100, "positiony": 0}]}]}]})";
    ui::Widget* root =
        load("ui/animated", layout(widget("Panel", "", widget("Button", R"("actiontag": 1)")), "", animation));
    ASSERT_NE(root, nullptr);
    // The widget is in no running scene, so the test enters it by hand to let its actions run, and
    // leaves it again at the end.
    root->onEnter();
    // Actions are registered under the file name without its folder: the layout is loaded as
    // "ui/animated" but played as "animated" with the ending.
    ASSERT_NE(brimstudio::ActionManagerEx::getInstance()->playActionByName(fileName("animated"), "slide"), nullptr);
    // Five updates make 1.25 seconds, one step more than the slide needs, so the end is reached
    // even if the first update just starts the clock.
    for (int i = 0; i < 5; ++i) Director::getInstance()->getScheduler()->update(0.25f);
    EXPECT_FLOAT_EQ(childOf(root)->getPositionX(), 100);
    root->onExit();
}

// Reader state never crosses widgets: what one file set must not decide how
// the next one reads.
TEST_P(GuiReaderTest, ReaderStateOfOneFileDoesNotReachTheNext)
{
    // adaptScreen makes the child as large as the window, 64 by 64, in place of its written 30 by
    // 20. Together with the colour and the opacity of 7, these are values that would be noticed if
    // they were still there in the next load.
    const std::string sized = R"("width": 30, "height": 20, "adaptScreen": true, "colorR": 10, "opacity": 7)";
    ui::Widget* first = load("first", layout(widget("Panel", R"("width": 8, "height": 8)", widget("Panel", sized))));
    ASSERT_NE(first, nullptr);
    // Makes sure that adaptScreen took effect in the first file; otherwise the second half would
    // prove nothing.
    ASSERT_EQ(childOf(first)->getContentSize(), Size(64, 64));

    // The same tree without any of those properties. The root is 8 by 8 in both files, so the
    // child's size cannot be mistaken for its parent's.
    ui::Widget* second = load("second", layout(widget("Panel", R"("width": 8, "height": 8)", widget("Panel"))));
    ASSERT_NE(second, nullptr);
    ui::Widget* plain = childOf(second);
    EXPECT_EQ(plain->getContentSize(), Size::ZERO) << "the widget's own size stays";
    EXPECT_EQ(plain->getColor(), Color3B::WHITE);
    EXPECT_EQ(plain->getOpacity(), 255);
}

// A widget class that game code adds, with a parser for its own properties.
class StarWidget : public ui::Widget {
public:
    // The factory that registerCustomWidget stores. The widget is initialized before it is handed
    // out and belongs to the autorelease pool, so a caller that wants to keep it must retain it.
    static Ref* createInstance()
    {
        auto* star = new StarWidget();
        star->init();
        star->autorelease();
        return star;
    }
};

class StarParser : public Ref {
public:
    // Has the signature of the reader's ParseCallback and records what it was given. The default
    // of -1 for "power" differs from the field's initial 0, so a parser that ran without finding
    // the key can be told from one that did not run.
    void parse(const std::string& className, Ref* widget, const rapidjson::Value& options)
    {
        ++calls;
        parsedClass = className;
        parsedWidget = widget;
        isObject = options.IsObject();
        power = JsonValueAccess::getInstance()->getIntValue(options, "power", -1);
    }

    int calls = 0;
    std::string parsedClass;
    Ref* parsedWidget = nullptr;
    bool isObject = false;
    int power = 0;
};

// A custom widget is created by its factory, given the common properties, and then passed to its
// parser along with the document from "customProperty". That property is a string that holds JSON
// text, so it is parsed a second time.
TEST_P(GuiReaderTest, CustomWidgetGetsTheCommonPropertiesAndItsParserTheCustomDocument)
{
    auto* parser = new StarParser();
    reader()->registerCustomWidget("StarWidget", &StarWidget::createInstance, parser,
                                   static_cast<GUIReader::ParseCallback>(&StarParser::parse));
    parser->release();
    // The count goes from 1 to 2 on registration and back to 1 on release. The raw pointer stays
    // valid because the reader now holds that one reference.
    ASSERT_EQ(parser->getReferenceCount(), 1u) << "the reader keeps the parser";

    const struct {
        const char* customProperty;
        int power;
    } cases[] = {
        {R"(, "customProperty": "{\"power\": 3}")", 3},
        {"", -1},                                  // no text: an empty document
        {R"(, "customProperty": "{power")", -1},   // not JSON: logged, an empty document
    };
    for (const auto& entry : cases) {
        // The same parser serves all cases, so the counter starts again to show one call per load.
        parser->calls = 0;
        ui::Widget* root =
            load("custom", layout(widget("Panel", "", widget("StarWidget", std::string(R"("tag": 7)") + entry.customProperty))));
        ASSERT_NE(root, nullptr);
        ui::Widget* star = childOf(root);
        ASSERT_NE(dynamic_cast<StarWidget*>(star), nullptr);
        EXPECT_EQ(star->getTag(), 7) << "read by the base reader";
        EXPECT_EQ(parser->calls, 1);
        EXPECT_EQ(parser->parsedClass, "StarWidget");
        EXPECT_EQ(parser->parsedWidget, star);
        // The parser gets an object even when the text is absent or broken, so it can look up keys
        // without checking first.
        EXPECT_TRUE(parser->isObject);
        EXPECT_EQ(parser->power, entry.power) << entry.customProperty;
    }
}

// Covers the lookup by class name, by reader name and by widget. Old class names lead to the
// reader of their successor; any other name gets "Reader" added, without a check that such a class
// exists.
TEST_F(GuiLayoutTest, ClassAndWidgetReaderNames)
{
    const std::pair<const char*, const char*> byClass[] = {
        {"Label", "TextReader"},          {"TextArea", "TextReader"},         {"Panel", "LayoutReader"},
        {"TextButton", "ButtonReader"},   {"LabelAtlas", "TextAtlasReader"},  {"LabelBMFont", "TextBMFontReader"},
        {"ListView", "ListViewReader"},   {"StarWidget", "StarWidgetReader"},
    };
    for (const auto& [className, readerName] : byClass) {
        EXPECT_EQ(WidgetPropertiesReader0300::readerNameForClass(className), readerName);
    }
    EXPECT_EQ(WidgetPropertiesReader0300::createReaderByName("TextReader"), brimstudio::TextReader::getInstance());
    // The name must belong to a reader: "Button" is a class that can be created, but the result is
    // still null.
    EXPECT_EQ(WidgetPropertiesReader0300::createReaderByName("Button"), nullptr) << "a widget is no reader";

    const std::pair<Ref* (*)(), const char*> byWidget[] = {
        {&ui::Text::createInstance, "TextReader"},           {&ui::TextAtlas::createInstance, "TextAtlasReader"},
        {&ui::TextBMFont::createInstance, "TextBMFontReader"}, {&ui::Layout::createInstance, "LayoutReader"},
        {&ui::ListView::createInstance, "ListViewReader"},   {&ui::PageView::createInstance, "PageViewReader"},
        {&ui::ScrollView::createInstance, "ScrollViewReader"}, {&StarWidget::createInstance, "WidgetReader"},
    };
    for (const auto& [create, readerName] : byWidget) {
        // The lookup goes by the widget's type, and the more special one must win: a list view is
        // not treated as a plain layout. A type it does not know falls back to "WidgetReader",
        // while the lookup by name above gives "StarWidgetReader" for the same class.
        EXPECT_EQ(WidgetPropertiesReader0300::readerNameForWidget(dynamic_cast<ui::Widget*>(create())), readerName);
    }
    EXPECT_EQ(WidgetPropertiesReader0300::readerNameForWidget(nullptr), "");
}

// The JSON reader derives the folder from the name it was given, so a file at the top gives an
// empty path. The second load also shows that the folder of the first is replaced and not kept.
TEST_F(GuiLayoutTest, FilePathIsTheFolderOfTheFile)
{
    folder.write("ui/main.json", layout(widget("Panel")));
    folder.write("main.json", layout(widget("Panel")));
    ASSERT_NE(reader()->widgetFromJsonFile("ui/main.json"), nullptr);
    EXPECT_EQ(reader()->getFilePath(), "ui/");
    ASSERT_NE(reader()->widgetFromJsonFile("main.json"), nullptr);
    EXPECT_EQ(reader()->getFilePath(), "");

    ASSERT_NE(load(LayoutForm::Binary, "ui/main", layout(widget("Panel"))), nullptr);
    EXPECT_EQ(reader()->getFilePath(), folder.path() + "ui/") << "the folder of the full path";
}

TEST_F(GuiLayoutTest, DeepWidgetTreeIsCutWithALogLine)
{
    // Opens all levels first and closes them afterwards in a loop, so building the text needs no
    // recursion. With 2 levels it gives one panel inside another.
    const auto nested = [](int levels) {
        std::string tree;
        for (int i = 0; i < levels; ++i) tree += R"({"classname": "Panel", "children": [)";
        for (int i = 0; i < levels; ++i) tree += "]}";
        return tree;
    };
    LogCapture log;
    // Far deeper than the stack holds when every level is a call: the text
    // itself is nested past what the JSON reader takes.
    EXPECT_EQ(reader()->widgetFromJsonText(layout(nested(100000)), "deeper.json"), nullptr);
    EXPECT_TRUE(logged(log, "deeper.json"));
    // Within the reader's nesting, past the widget tree's.
    ui::Widget* root =
        reader()->widgetFromJsonText(layout(nested(brimstudio::WidgetPropertiesReader::kMaxDepth + 40)), "deep.json");
    ASSERT_NE(root, nullptr);
    int depth = 0;
    for (ui::Widget* level = root; level->getChildrenCount() > 0; level = childOf(level)) ++depth;
    // The loop counts steps from the root, which itself is at depth 0, so kMaxDepth steps mean
    // kMaxDepth + 1 widgets. The 39 levels below are dropped and the rest of the tree is kept.
    EXPECT_EQ(depth, brimstudio::WidgetPropertiesReader::kMaxDepth);
    EXPECT_TRUE(logged(log, "deep.json"));
}

// Whatever is wrong with the text, the caller gets null and a log line with the file name. The
// cases go from text that does not parse to valid JSON whose tree is absent, of the wrong kind or
// without a class name.
TEST_F(GuiLayoutTest, JsonLayoutThatCannotBeReadGivesNullAndALogLine)
{
    const char* const files[] = {
        "",                                           // empty
        "{\"widgetTree\": ",                          // cut short
        R"({"version": "1.2.0.0"})",                  // no tree
        R"({"version": "1.2.0.0", "widgetTree": 3})", // a tree of another kind
        R"([1, 2])",
        R"({"version": "1.2.0.0", "widgetTree": {"options": {}}})",  // no class name
    };
    for (const char* text : files) {
        // A new capture for each case: they share one file name, so a line from an earlier case
        // would otherwise satisfy the check.
        LogCapture log;
        folder.write("bad.json", text);
        EXPECT_EQ(reader()->widgetFromJsonFile("bad.json"), nullptr) << text;
        EXPECT_TRUE(logged(log, "bad.json")) << text;
    }
    LogCapture log;
    EXPECT_EQ(reader()->widgetFromJsonFile("missing.json"), nullptr);
    EXPECT_TRUE(logged(log, "missing.json"));
}

// The same promise for the binary form. The first two inputs are no containers at all; the others
// are well formed but hold a lone string, no widget tree, or an array where the tree should be.
TEST_F(GuiLayoutTest, BinaryLayoutThatCannotBeReadGivesNullAndALogLine)
{
    const std::string files[] = {
        "",
        "not a container at all",
        brimtest::writeCsb(brimtest::csbString("a lone text")),
        brimtest::writeCsb(brimtest::csbTreeFromJson(R"({"version": "1.2.0.0"})")),
        brimtest::writeCsb(brimtest::csbTreeFromJson(R"({"version": "1.2.0.0", "widgetTree": [1]})")),
    };
    for (const std::string& bytes : files) {
        LogCapture log;
        folder.write("bad.csb", bytes);
        // The size stands in for the content in the message, since the content is binary.
        EXPECT_EQ(reader()->widgetFromBinaryFile("bad.csb"), nullptr) << bytes.size();
        EXPECT_TRUE(logged(log, "bad.csb")) << bytes.size();
    }
    LogCapture log;
    EXPECT_EQ(reader()->widgetFromBinaryFile("missing.csb"), nullptr);
    EXPECT_TRUE(logged(log, "missing.csb"));
}

}  // namespace
}  // namespace testing
}  // namespace brim
