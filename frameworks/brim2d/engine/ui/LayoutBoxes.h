#pragma once

#include "ui/Layout.h"

namespace brim {
namespace ui {

/** A layout that is always a row, left to right. */
class HBox : public Layout {
public:
    HBox() = default;
    static HBox* create();
    /** A row of that content size. */
    static HBox* create(const Size& size);
    bool init() override;
    virtual bool initWithSize(const Size& size);
};

/** A layout that is always a column, top down. */
class VBox : public Layout {
public:
    VBox() = default;
    static VBox* create();
    static VBox* create(const Size& size);
    bool init() override;
    virtual bool initWithSize(const Size& size);
};

/** A layout that always places its children relative to it and to one another. */
class RelativeBox : public Layout {
public:
    RelativeBox() = default;
    static RelativeBox* create();
    static RelativeBox* create(const Size& size);
    bool init() override;
    virtual bool initWithSize(const Size& size);
};

}  // namespace ui
}  // namespace brim
