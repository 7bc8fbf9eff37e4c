#include <gtest/gtest.h>

#include "foundation/AutoreleasePool.h"
#include "ui/Widget.h"
#include "widget_creation.h"

namespace brim {
namespace ui {
namespace {

// Counts how often the widget hears of a size change.
class CountingWidget : public Widget {
public:
    int sizeChanges = 0;

protected:
    void onSizeChanged() override {
        ++sizeChanges;
        Widget::onSizeChanged();
    }
};

// Each widget follows its parent's size once per change: a chain of nested
// widgets (editor layouts nest deeply) costs its depth, not twice the work
// at every level.
TEST(WidgetSizeCascadeTest, ParentSizeChangeReachesEachDescendantOnce) {
    AutoreleasePool pool;
    constexpr int kDepth = 24;
    CountingWidget* root = testing::createInitialised<CountingWidget>();
    CountingWidget* deepest = root;
    for (int i = 0; i < kDepth; ++i) {
        auto* child = testing::createInitialised<CountingWidget>();
        child->setSizeType(i % 2 ? Widget::SizeType::PERCENT : Widget::SizeType::ABSOLUTE);
        deepest->addChild(child);
        deepest = child;
    }
    deepest->sizeChanges = 0;
    root->setContentSize(Size(100, 50));
    EXPECT_EQ(deepest->sizeChanges, 1);
}

}  // namespace
}  // namespace ui
}  // namespace brim
