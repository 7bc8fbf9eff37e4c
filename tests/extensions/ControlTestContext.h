#pragma once

// Controls under the GL test context: touches handed to a control's touch
// callbacks at GL points, a journal of the control events it sends, and a
// virtual clock for its actions and schedules.

#include <string>
#include <vector>

#include "../effects/effects_test_context.h"
#include "2d/SpriteFrame.h"
#include "director/Director.h"
#include "director/Scheduler.h"
#include "director/Touch.h"
#include "extensions/Control.h"
#include "extensions/Scale9Sprite.h"
#include "foundation/Vector.h"

namespace brim {
namespace testing {

inline const char* eventName(extension::Control::EventType event) {
    using Type = extension::Control::EventType;
    switch (event) {
    case Type::TOUCH_DOWN: return "down";
    case Type::DRAG_INSIDE: return "drag inside";
    case Type::DRAG_OUTSIDE: return "drag outside";
    case Type::DRAG_ENTER: return "drag enter";
    case Type::DRAG_EXIT: return "drag exit";
    case Type::TOUCH_UP_INSIDE: return "up inside";
    case Type::TOUCH_UP_OUTSIDE: return "up outside";
    case Type::TOUCH_CANCEL: return "cancel";
    case Type::VALUE_CHANGED: return "value";
    }
    return "?";
}

inline constexpr extension::Control::EventType kAllEvents = extension::Control::EventType((1 << 9) - 1);

// A native target that notes every control event it is sent.
class EventJournal : public Ref {
public:
    void note(Ref* sender, extension::Control::EventType event) {
        entries.push_back(std::string(eventName(event)) + (sender == expectedSender ? "" : " (other sender)"));
    }

    void listenTo(extension::Control* control, extension::Control::EventType events = kAllEvents) {
        expectedSender = control;
        control->addActionForControlEvents(this, handler(), events);
    }

    static extension::Control::Handler handler() {
        return static_cast<extension::Control::Handler>(&EventJournal::note);
    }

    // The entries joined by ";"; empties the journal.
    std::string take() {
        std::string text;
        for (const std::string& entry : entries) text += (text.empty() ? "" : ";") + entry;
        entries.clear();
        return text;
    }

    std::vector<std::string> entries;
    Ref* expectedSender = nullptr;
};

class ControlTestContext : public EffectsTestContext {
protected:
    void TearDown() override {
        for (Node* node : _running) {
            node->onExit();
            node->cleanup();
        }
        _running.clear();
        EffectsTestContext::TearDown();
    }

    // Runs the node as if it were in a running scene, so that its actions
    // and schedules advance with the clock.
    template <typename T>
    T* running(T* node) {
        node->onEnter();
        _running.pushBack(node);
        return node;
    }

    // An autoreleased nine-slice background of one colour.
    static extension::Scale9Sprite* background(const Colour& colour) {
        Texture2D* image = texture(9, 9, solid(9, 9, rgba(colour)));
        image->setAliasTexParameters();
        image->autorelease();
        return extension::Scale9Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(image, Rect(0, 0, 9, 9)));
    }

    // Advances the Director's scheduler (and with it the action manager) by
    // `seconds` in steps of `step`.
    static void advance(float seconds, float step = 1.0f / 64.0f) {
        for (float elapsed = 0.0f; elapsed + step / 2 < seconds; elapsed += step) {
            Director::getInstance()->getScheduler()->update(step);
        }
    }

    // The touch callbacks with the touch at a GL point (the view's y runs down).
    bool press(extension::Control* control, Vec2 at) {
        _touch = new Touch();
        _touch->autorelease();
        place(at);
        return control->onTouchBegan(_touch, nullptr);
    }
    void move(extension::Control* control, Vec2 at) {
        place(at);
        control->onTouchMoved(_touch, nullptr);
    }
    void lift(extension::Control* control, Vec2 at) {
        place(at);
        control->onTouchEnded(_touch, nullptr);
    }
    void cancel(extension::Control* control, Vec2 at) {
        place(at);
        control->onTouchCancelled(_touch, nullptr);
    }

    // Each call journals through its own target, kept alive by the test.
    EventJournal* journalOf(extension::Control* control,
                            extension::Control::EventType events = kAllEvents) {
        auto* journal = new EventJournal();
        _journals.pushBack(journal);
        journal->release();
        journal->listenTo(control, events);
        return journal;
    }

private:
    void place(Vec2 at) {
        _touch->setTouchInfo(0, at.x, Director::getInstance()->getWinSize().height - at.y);
    }

    Touch* _touch = nullptr;
    Vector<Node*> _running;
    Vector<EventJournal*> _journals;
};

}  // namespace testing
}  // namespace brim
