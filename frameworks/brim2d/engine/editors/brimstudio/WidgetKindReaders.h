#pragma once

#include <string>

#include "editors/brimstudio/StudioBinaryNode.h"
#include "editors/brimstudio/WidgetReader.h"
#include "ui/Widget.h"

namespace brim {
namespace brimstudio {

/**
 * The shared tools of the kind readers: texture descriptors in both forms
 * and the bracketed binary walk that hands every key the shared table does
 * not know to the kind's own code.
 */
class WidgetKindReader : public WidgetReader {
public:
    /** A texture name resolved from a descriptor, with the type the widget loads it as. */
    struct Texture {
        std::string name;
        ui::Widget::TextureResType type = ui::Widget::TextureResType::LOCAL;
    };

protected:
    /** The descriptor options[key]; a missing one gives "" as a file. */
    static Texture jsonTexture(const rapidjson::Value& options, const char* key);
    static Texture binaryTexture(const StudioBinaryReader& reader, const StudioBinaryNode& descriptor);

    /**
     * beginBasicProperties, then every child of the options node in file
     * order: the shared and colour keys are handled here, any other goes to
     * readOwn(name, node). The caller closes with endBasicProperties.
     */
    template <class ReadOwn>
    void walkBinary(ui::Widget* widget, const StudioBinaryReader& reader, const StudioBinaryNode* options,
                    ReadOwn&& readOwn)
    {
        beginBasicProperties(widget);
        if (!options) return;
        const StudioBinaryNode* child = options->getChildren(reader);
        for (int i = 0; child && i < options->getChildCount(); ++i, ++child) {
            if (!readBasicProperty(widget, reader, *child) && !readColorProperty(widget, reader, *child)) {
                readOwn(child->getName(reader), *child);
            }
        }
    }
};

#define BRIM_KIND_READER(Name, Base)                                                                   \
    class Name : public SharedWidgetReader<Name, Base> {                                               \
    public:                                                                                            \
        void setPropertiesFromJson(ui::Widget* widget, const rapidjson::Value& options) override;      \
        void setPropertiesFromBinary(ui::Widget* widget, const StudioBinaryReader& reader,             \
                                     const StudioBinaryNode* options) override;                        \
    }

BRIM_KIND_READER(ButtonReader, WidgetKindReader);
BRIM_KIND_READER(CheckBoxReader, WidgetKindReader);
BRIM_KIND_READER(SliderReader, WidgetKindReader);
BRIM_KIND_READER(ImageViewReader, WidgetKindReader);
BRIM_KIND_READER(LoadingBarReader, WidgetKindReader);
BRIM_KIND_READER(TextAtlasReader, WidgetKindReader);
BRIM_KIND_READER(TextReader, WidgetKindReader);
BRIM_KIND_READER(TextBMFontReader, WidgetKindReader);
BRIM_KIND_READER(TextFieldReader, WidgetKindReader);
/** Panels; the scrolling containers build on it. In the binary form only containers read "adaptScreen". */
BRIM_KIND_READER(LayoutReader, WidgetKindReader);
BRIM_KIND_READER(PageViewReader, LayoutReader);
BRIM_KIND_READER(ScrollViewReader, LayoutReader);
BRIM_KIND_READER(ListViewReader, ScrollViewReader);

#undef BRIM_KIND_READER

/** Enters the thirteen kind readers into the object factory again (they are entered at start-up). */
void registerWidgetReaders();
/** Deletes every reader singleton, the base one included. */
void destroyWidgetReaders();

}  // namespace brimstudio
}  // namespace brim
