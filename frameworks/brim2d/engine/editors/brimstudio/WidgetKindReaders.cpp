#include "editors/brimstudio/WidgetKindReaders.h"

#include <cstring>

#include "editors/brimstudio/ObjectFactory.h"
#include "editors/brimstudio/StudioBinaryValues.h"

namespace brim::brimstudio {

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
    const ObjectFactory::TypeInfo readers[] = {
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
    // Building each record registered it.
    (void)readers;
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
