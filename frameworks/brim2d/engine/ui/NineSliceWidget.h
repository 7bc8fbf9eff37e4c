#pragma once

#include "ui/Widget.h"

namespace brim {
namespace ui {

/**
 * The base of the widgets whose images can be drawn nine-slice (buttons,
 * image views, loading bars, sliders). A nine-slice image is stretched to
 * the widget's custom size, so such a widget never ignores that size; the
 * setting it had before comes back when nine-slice drawing is switched off.
 */
class NineSliceWidget : public Widget {
public:
    bool isScale9Enabled() const { return _scale9Enabled; }
    /** With nine-slice drawing on, ignoring the custom size is refused. */
    void ignoreContentAdaptWithSize(bool ignore) override;

protected:
    NineSliceWidget() = default;

    /** After nine-slice drawing was switched: take the custom size, or give back the earlier setting. */
    void adaptSizingToNineSlice();

    bool _scale9Enabled = false;
    bool _prevIgnoreSize = true;
};

}  // namespace ui
}  // namespace brim
