#pragma once

#include <rapidjson/fwd.h>

namespace brim {

class StudioBinaryNode;
class StudioBinaryReader;

namespace ui {
class Widget;
}

namespace brimstudio {

/** What the GUI reader asks of the reader of one widget kind. */
class WidgetReaderProtocol {
public:
    virtual ~WidgetReaderProtocol() = default;

    /** Applies the "options" object of one widget of a JSON layout. */
    virtual void setPropertiesFromJson(ui::Widget* widget, const rapidjson::Value& options) = 0;
    /** Applies the "options" node of one widget of a binary layout. */
    virtual void setPropertiesFromBinary(ui::Widget* widget, const StudioBinaryReader& reader,
                                         const StudioBinaryNode* options) = 0;
};

}  // namespace brimstudio
}  // namespace brim
