#pragma once

#include "editors/brimstudio/WidgetReader.h"

namespace brim {
namespace brimstudio {

/**
 * The reader of one widget kind. This one applies the common properties
 * only: in JSON the shared ones and then colour, anchor and flipping; in the
 * binary form one bracketed walk over the shared and the colour keys. The
 * kinds' own keys are left for their readers to add.
 */
class WidgetKindReader : public WidgetReader {
public:
    void setPropertiesFromJson(ui::Widget* widget, const rapidjson::Value& options) override;
    void setPropertiesFromBinary(ui::Widget* widget, const StudioBinaryReader& reader,
                                 const StudioBinaryNode* options) override;

protected:
    /** A key of the kind's own, met in the binary walk; false when it is not one. */
    virtual bool readKindProperty(ui::Widget* widget, const StudioBinaryReader& reader, const StudioBinaryNode& node);
};

class ButtonReader : public SharedWidgetReader<ButtonReader, WidgetKindReader> {};
class CheckBoxReader : public SharedWidgetReader<CheckBoxReader, WidgetKindReader> {};
class SliderReader : public SharedWidgetReader<SliderReader, WidgetKindReader> {};
class ImageViewReader : public SharedWidgetReader<ImageViewReader, WidgetKindReader> {};
class LoadingBarReader : public SharedWidgetReader<LoadingBarReader, WidgetKindReader> {};
class TextAtlasReader : public SharedWidgetReader<TextAtlasReader, WidgetKindReader> {};
class TextReader : public SharedWidgetReader<TextReader, WidgetKindReader> {};
class TextBMFontReader : public SharedWidgetReader<TextBMFontReader, WidgetKindReader> {};
class TextFieldReader : public SharedWidgetReader<TextFieldReader, WidgetKindReader> {};

/** Containers; in the binary form only they read "adaptScreen". */
class LayoutReader : public SharedWidgetReader<LayoutReader, WidgetKindReader> {
protected:
    bool readKindProperty(ui::Widget* widget, const StudioBinaryReader& reader, const StudioBinaryNode& node) override;
};
class PageViewReader : public SharedWidgetReader<PageViewReader, LayoutReader> {};
class ScrollViewReader : public SharedWidgetReader<ScrollViewReader, LayoutReader> {};
class ListViewReader : public SharedWidgetReader<ListViewReader, ScrollViewReader> {};

/** Enters the thirteen kind readers into the object factory again (they are entered at start-up). */
void registerWidgetReaders();
/** Deletes every reader singleton, the base one included. */
void destroyWidgetReaders();

}  // namespace brimstudio
}  // namespace brim
