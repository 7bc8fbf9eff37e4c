/*
 * Resolves texture descriptors, from JSON or binary options, into a name and a load type, and
 * manages the lifetime of the kind readers. In both forms the resource type is read first, because
 * path resolution depends on it, and textureOf then pairs the resolved name with one of two load
 * types. Registration copies a fixed table into the object factory, and destruction deletes the
 * singletons class by class.
 */
#include "editors/brimstudio/WidgetKindReaders.h"

#include <rapidjson/document.h>

#include <utility>

#include "foundation/ObjectFactory.h"
#include "editors/brimstudio/JsonValueAccess.h"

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

// A type the widgets do not know loads nothing: its name resolved to "".
WidgetKindReader::Texture textureOf(std::string name, int type)
{
    // Any number other than PLIST's, a negative one included, ends as LOCAL, so the cast never
    // yields an undeclared enum value.
    const auto resType = type == int(ui::Widget::TextureResType::PLIST) ? ui::Widget::TextureResType::PLIST
                                                                        : ui::Widget::TextureResType::LOCAL;
    return {std::move(name), resType};
}

}  // namespace

WidgetKindReader::Texture WidgetKindReader::jsonTexture(const rapidjson::Value& options, const char* key)
{
    const JsonValueAccess& access = *JsonValueAccess::getInstance();
    const rapidjson::Value& descriptor = access.getSubObject(options, key);
    // An absent type counts as 0. The raw number, not the narrowed enum, goes on to
    // resolveResourcePath.
    const int type = access.getIntValue(descriptor, "resourceType", 0);
    return textureOf(resolveResourcePath(descriptor, "path", type), type);
}

WidgetKindReader::Texture WidgetKindReader::binaryTexture(const StudioBinaryReader& reader,
                                                          const StudioBinaryNode& descriptor)
{
    const int type = resourceTypeOf(reader, &descriptor);
    return textureOf(resolveResourcePath(reader, &descriptor, type), type);
}

void registerWidgetReaders()
{
    // These names are the strings that a class name plus "Reader" must match exactly, so "Button"
    // finds "ButtonReader".
    for (const ObjectFactory::TypeInfo& type : kReaderTypes) ObjectFactory::getInstance()->registerType(type);
}

void destroyWidgetReaders()
{
    // This list is kept by hand beside kReaderTypes: a new kind needs a line in both, or its
    // singleton outlives this call.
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
