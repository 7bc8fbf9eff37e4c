#pragma once

#include <string>

#include "../../effects/effects_test_context.h"
#include "director/Director.h"
#include "director/Touch.h"
#include "ui/Widget.h"

namespace brim {
namespace testing {

// The drawing context for the leaf widgets: images of one colour written as
// PNG files, the fits that wait for the next drawing, and touches handed to
// a widget's own touch steps (no running scene needed).
class LeafWidgetContext : public EffectsTestContext {
protected:
    // A width x height PNG of one colour in the test's folder.
    std::string image(const std::string& name, int width, int height, const Colour& colour) {
        const std::string path = folder.path() + name;
        savePng(path, width, height, solid(width, height, rgba(colour)));
        return path;
    }

    static void fixedSize(ui::Widget* widget, const Size& size) {
        widget->ignoreContentAdaptWithSize(false);
        widget->setContentSize(size);
    }

    // Runs the fits that wait for the next drawing.
    static void fit(Node* widget) { widget->visit(renderer(), Mat4::IDENTITY, 0); }

    static Vec2 scaleOf(const Node* node) { return Vec2(node->getScaleX(), node->getScaleY()); }

    // A touch at a GL point (the view takes y from the top).
    void place(const Vec2& at) {
        _touch.setTouchInfo(0, at.x, Director::getInstance()->getWinSize().height - at.y);
    }
    bool began(ui::Widget* widget, const Vec2& at) {
        place(at);
        return widget->onTouchBegan(&_touch, nullptr);
    }
    void moved(ui::Widget* widget, const Vec2& at) {
        place(at);
        widget->onTouchMoved(&_touch, nullptr);
    }
    void ended(ui::Widget* widget, const Vec2& at) {
        place(at);
        widget->onTouchEnded(&_touch, nullptr);
    }
    void tap(ui::Widget* widget, const Vec2& at) {
        if (began(widget, at)) ended(widget, at);
    }

private:
    Touch _touch;
};

}  // namespace testing
}  // namespace brim
