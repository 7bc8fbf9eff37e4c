#include "editors/brimstudio/WidgetKindReaders.h"

#include <cstring>

#include "editors/brimstudio/ObjectFactory.h"
#include "editors/brimstudio/StudioBinaryValues.h"

namespace brim::brimstudio {

namespace {

// Entered at start-up, before anything can ask the factory for a reader
// name: a name asked for before its registration stays unknown.
const ObjectFactory::TypeInfo kReaderTypes[] = {
    {"ButtonReader", &ButtonReader::createInstance},
    {"CheckBoxReader", &CheckBoxReader::createInstance},
    {"SliderReader", &SliderReader::createInstance},
    {"ImageViewReader", &ImageViewReader::createInstance},
    {"LoadingBarReader", &LoadingBarReader::createInstance},
    {"TextAtlasReader", &TextAtlasReader::createInstance},
    {"TextReader", &TextReader::createInstance},
    {"TextBMFontReader", &TextBMFontReader::createInstance},
    {"TextFieldReader", &TextFieldReader::createInstance},
    {"LayoutReader", &LayoutReader::createInstance},
    {"PageViewReader", &PageViewReader::createInstance},
    {"ScrollViewReader", &ScrollViewReader::createInstance},
    {"ListViewReader", &ListViewReader::createInstance},
};

}  // namespace

void WidgetKindReader::setPropertiesFromJson(ui::Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::setPropertiesFromJson(widget, options);
    setColorPropertiesFromJson(widget, options);
}

void WidgetKindReader::setPropertiesFromBinary(ui::Widget* widget, const StudioBinaryReader& reader,
                                               const StudioBinaryNode* options)
{
    beginBasicProperties(widget);
    for (const StudioBinaryNode& node : studiobinary::childrenOf(reader, options)) {
        if (!readBasicProperty(widget, reader, node) && !readColorProperty(widget, reader, node)) {
            readKindProperty(widget, reader, node);
        }
    }
    endBasicProperties(widget);
}

bool WidgetKindReader::readKindProperty(ui::Widget*, const StudioBinaryReader&, const StudioBinaryNode&)
{
    return false;
}

bool LayoutReader::readKindProperty(ui::Widget*, const StudioBinaryReader& reader, const StudioBinaryNode& node)
{
    if (std::strcmp(node.getName(reader), "adaptScreen") != 0) return false;
    setAdaptScreen(studiobinary::toBool(node.getValue(reader)));
    return true;
}

void registerWidgetReaders()
{
    for (const ObjectFactory::TypeInfo& type : kReaderTypes) ObjectFactory::getInstance()->registerType(type);
}

void destroyWidgetReaders()
{
    WidgetReader::destroyInstance();
    ButtonReader::destroyInstance();
    CheckBoxReader::destroyInstance();
    SliderReader::destroyInstance();
    ImageViewReader::destroyInstance();
    LoadingBarReader::destroyInstance();
    TextAtlasReader::destroyInstance();
    TextReader::destroyInstance();
    TextBMFontReader::destroyInstance();
    TextFieldReader::destroyInstance();
    LayoutReader::destroyInstance();
    PageViewReader::destroyInstance();
    ScrollViewReader::destroyInstance();
    ListViewReader::destroyInstance();
}

}  // namespace brim::brimstudio
