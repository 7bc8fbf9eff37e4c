#pragma once

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "ArmatureFileTest.h"
#include "../support/StudioBinaryWriter.h"
#include "editors/brimstudio/ActionManagerEx.h"
#include "editors/brimstudio/GUIReader.h"
#include "foundation/ObjectFactory.h"
#include "editors/brimstudio/StudioBinaryReader.h"
#include "editors/brimstudio/WidgetKindReaders.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/ListView.h"
#include "ui/LoadingBar.h"
#include "ui/PageView.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "ui/TextAtlas.h"
#include "ui/TextBMFont.h"
#include "ui/TextField.h"
#include "ui/UIScrollView.h"

namespace brim {
namespace testing {

/** A JSON object's members, or the same as the root object of a container. */
class OptionsText {
public:
    explicit OptionsText(const std::string& members) : _text("{" + members + "}")
    {
        _document.Parse(_text.c_str());
        EXPECT_FALSE(_document.HasParseError()) << _text;
        const std::string image = brimtest::writeCsb(brimtest::csbTreeFromJson(_text.c_str()));
        _image.assign(image.begin(), image.end());
        EXPECT_TRUE(_binary.read(_image.data(), _image.size(), "options.csb"));
    }

    const rapidjson::Value& json() const { return _document; }
    const StudioBinaryReader& binary() const { return _binary; }
    const StudioBinaryNode* node() const { return _binary.getRootNode(); }

private:
    std::string _text;
    rapidjson::Document _document;
    std::vector<unsigned char> _image;
    StudioBinaryReader _binary;
};

/** The two forms of a layout file; a test written once runs on both. */
enum class LayoutForm { Json, Binary };

inline const char* formName(const ::testing::TestParamInfo<LayoutForm>& info)
{
    return info.param == LayoutForm::Json ? "Json" : "Binary";
}

/**
 * Layout files (and sprite sheets) in a temporary folder that is the only search path. A
 * layout is written as JSON text; its binary form is the same tree in the
 * container, members in their written order (JSON true and false become
 * "1" and "0").
 */
class GuiLayoutTest : public ArmatureFileTest {
protected:
    void TearDown() override
    {
        brimstudio::GUIReader::destroyInstance();
        brimstudio::ActionManagerEx::destroyInstance();
        brimstudio::destroyWidgetReaders();
        ArmatureFileTest::TearDown();
    }

    static brimstudio::GUIReader* reader() { return brimstudio::GUIReader::getInstance(); }

    /** Writes the layout as base + ".json" or ".csb" and reads it back. */
    ui::Widget* load(LayoutForm form, const std::string& base, const std::string& json)
    {
        if (form == LayoutForm::Json) {
            folder.write(base + ".json", json);
            return reader()->widgetFromJsonFile(base + ".json");
        }
        folder.write(base + ".csb", brimtest::writeCsb(brimtest::csbTreeFromJson(json.c_str())));
        return reader()->widgetFromBinaryFile(base + ".csb");
    }

    /** A layout file of the new format around one widget tree. */
    static std::string layout(const std::string& widgetTree, const std::string& before = "",
                              const std::string& after = "")
    {
        return R"({"version": "1.2.0.0", )" + before + R"("widgetTree": )" + widgetTree + after + "}";
    }

    /** A widget of the class with the options (an object's members) and children (array elements). */
    static std::string widget(const std::string& className, const std::string& options = "",
                              const std::string& children = "")
    {
        return R"({"classname": ")" + className + R"(", "options": {)" + options + R"(}, "children": [)" +
               children + "]}";
    }

    static ui::Widget* childOf(ui::Widget* parent, std::size_t index = 0)
    {
        return dynamic_cast<ui::Widget*>(parent->getChildren().at(index));
    }
};

}  // namespace testing
}  // namespace brim
