#pragma once

#include "ui/Layout.h"

namespace brim {
namespace ui {

/** A layout whose type is fixed: `Box` is the box class itself. */
template <typename Box, Layout::Type kType>
class LayoutBox : public Layout {
public:
    /** A new autoreleased box, or null when init fails. */
    static Box* create() {
        return created(new Box(), [](Box* box) { return box->init(); });
    }
    /** A box of that content size. */
    static Box* create(const Size& size) {
        return created(new Box(), [&](Box* box) { return box->initWithSize(size); });
    }

    bool init() override {
        if (!Layout::init()) return false;
        setLayoutType(kType);
        return true;
    }
    virtual bool initWithSize(const Size& size) {
        if (!init()) return false;
        setContentSize(size);
        return true;
    }

private:
    template <typename Init>
    static Box* created(Box* box, Init init) {
        if (!init(box)) {
            delete box;
            return nullptr;
        }
        box->autorelease();
        return box;
    }
};

/** Always a row, left to right. */
class HBox : public LayoutBox<HBox, Layout::Type::HORIZONTAL> {};
/** Always a column, top down. */
class VBox : public LayoutBox<VBox, Layout::Type::VERTICAL> {};
/** Always places its children relative to it and to one another. */
class RelativeBox : public LayoutBox<RelativeBox, Layout::Type::RELATIVE> {};

}  // namespace ui
}  // namespace brim
