/*
 * Builds the row, column and relative boxes, whose layout type is set once during init. Each
 * create passes a lambda to createBox, which allocates the box, runs init or initWithSize on it,
 * and returns it autoreleased, or null on failure. All init paths go through initBox, so the base
 * layout is set up before the type, and a given size is applied last.
 */
#include "ui/LayoutBoxes.h"

namespace brim {
namespace ui {

namespace {

// A new box run through `init`: autoreleased, or null when it fails.
template <typename Box, typename Init>
Box* createBox(Init init) {
    auto* box = new Box();
    // Until init succeeds the box is not in the autorelease pool, so a failed one is deleted
    // directly.
    if (!init(box)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

// The box's own type, then the size.
template <typename Box>
bool initBox(Box* box, Layout::Type type) {
    // The qualified call bypasses the box's own init, which itself calls initBox and would recurse
    // without end.
    if (!box->Layout::init()) return false;
    box->setLayoutType(type);
    return true;
}

}  // namespace

HBox* HBox::create() {
    return createBox<HBox>([](HBox* box) { return box->init(); });
}

HBox* HBox::create(const Size& size) {
    return createBox<HBox>([&](HBox* box) { return box->initWithSize(size); });
}

bool HBox::init() { return initBox(this, Type::HORIZONTAL); }

bool HBox::initWithSize(const Size& size) {
    if (!init()) return false;
    setContentSize(size);
    return true;
}

VBox* VBox::create() {
    return createBox<VBox>([](VBox* box) { return box->init(); });
}

VBox* VBox::create(const Size& size) {
    return createBox<VBox>([&](VBox* box) { return box->initWithSize(size); });
}

bool VBox::init() { return initBox(this, Type::VERTICAL); }

bool VBox::initWithSize(const Size& size) {
    if (!init()) return false;
    setContentSize(size);
    return true;
}

RelativeBox* RelativeBox::create() {
    return createBox<RelativeBox>([](RelativeBox* box) { return box->init(); });
}

RelativeBox* RelativeBox::create(const Size& size) {
    return createBox<RelativeBox>([&](RelativeBox* box) { return box->initWithSize(size); });
}

bool RelativeBox::init() { return initBox(this, Type::RELATIVE); }

bool RelativeBox::initWithSize(const Size& size) {
    if (!init()) return false;
    setContentSize(size);
    return true;
}

}  // namespace ui
}  // namespace brim
