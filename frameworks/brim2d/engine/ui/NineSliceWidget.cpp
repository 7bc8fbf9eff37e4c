/*
 * Keeps nine-slice widgets on their custom size by refusing to ignore it, and remembers the
 * earlier setting for when nine-slice drawing is switched off.
 */
#include "ui/NineSliceWidget.h"

namespace brim {
namespace ui {

void NineSliceWidget::ignoreContentAdaptWithSize(bool ignore) {
    if (_scale9Enabled && ignore) return;
    Widget::ignoreContentAdaptWithSize(ignore);
    _prevIgnoreSize = ignore;
}

void NineSliceWidget::adaptSizingToNineSlice() {
    if (_scale9Enabled) {
        const bool ignoring = _ignoreSize;
        ignoreContentAdaptWithSize(false);
        // The call above has just overwritten the remembered setting with false, so the real one
        // is put back.
        _prevIgnoreSize = ignoring;
    } else {
        ignoreContentAdaptWithSize(_prevIgnoreSize);
    }
}

}  // namespace ui
}  // namespace brim
