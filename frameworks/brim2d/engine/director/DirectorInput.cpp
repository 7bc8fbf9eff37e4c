/*
 * Turns touch, mouse, key and text input into engine events. Touch handling maps the window's
 * contact ids to small slot numbers: a contact takes a slot when it begins, keeps the same Touch
 * object through its moves, and gives both up when it ends or is cancelled. The id map, the slot
 * array and the bit mask describe the same contacts and have to change together. Text goes to the
 * IME dispatcher, the rest to the Director's event dispatcher.
 */
#include "director/DirectorInput.h"

#include "director/Director.h"
#include "director/EventDispatcher.h"
#include "director/EventKeyboard.h"
#include "director/EventMouse.h"
#include "director/EventTouch.h"
#include "director/IMEDispatcher.h"
#include "director/Touch.h"

namespace brim {

bool DirectorInput::install()
{
    // Never deleted: input may arrive while other statics are destroyed.
    static DirectorInput* input = new DirectorInput();
    InputSink::install(input);
    return true;
}

void DirectorInput::dispatch(Event* event)
{
    // Asking for the instance creates the Director if none exists yet. Without a dispatcher the
    // event is dropped.
    if (EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher()) {
        dispatcher->dispatchEvent(event);
    }
}

// Touches ------------------------------------------------------------------

void DirectorInput::touches(TouchPhase phase, int count, const intptr_t ids[], const Vec2 points[])
{
    switch (phase) {
    case TouchPhase::kBegan:
        touchesBegan(count, ids, points);
        break;
    case TouchPhase::kMoved:
        touchesMoved(count, ids, points);
        break;
    case TouchPhase::kEnded:
    case TouchPhase::kCancelled:
        touchesEndedOrCancelled(phase, count, ids, points);
        break;
    }
}

// Takes the lowest free slot and marks it used, or returns -1 when none is left. With slots 0 and
// 2 in use the mask is 101 in binary, so slot 1 is returned and the mask becomes 111.
int DirectorInput::takeFreeSlot()
{
    for (int slot = 0; slot < GLViewProtocol::kMaxTouches; ++slot) {
        const unsigned int bit = 1u << slot;
        if ((_usedSlotBits & bit) == 0) {
            _usedSlotBits |= bit;
            return slot;
        }
    }
    return -1;
}

void DirectorInput::touchesBegan(int count, const intptr_t ids[], const Vec2 points[])
{
    EventTouch event;
    for (int i = 0; i < count; ++i) {
        // An id that is already down keeps its slot and Touch; a second begin for it is ignored.
        if (_touchIdMap.count(ids[i]) != 0) {
            continue;
        }
        const int slot = takeFreeSlot();
        if (slot < 0) {
            continue;  // five contacts already; this one is ignored until a slot frees
        }
        // This reference belongs to the slot until touchesEndedOrCancelled() releases it. The
        // touch is given the slot number, not the window's id.
        auto* touch = new Touch();
        _touchSlots[slot] = touch;
        touch->setTouchInfo(slot, points[i].x, points[i].y);
        _touchIdMap[ids[i]] = slot;
        event.addTouch(touch);
    }
    if (!event.getTouches().empty()) {
        event.setEventCode(EventTouch::EventCode::BEGAN);
        dispatch(&event);
    }
}

void DirectorInput::touchesMoved(int count, const intptr_t ids[], const Vec2 points[])
{
    EventTouch event;
    for (int i = 0; i < count; ++i) {
        auto found = _touchIdMap.find(ids[i]);
        // Contacts refused for want of a slot are not in the map, so their moves are passed over.
        if (found == _touchIdMap.end()) {
            continue;
        }
        Touch* touch = _touchSlots[found->second];
        if (!touch) {
            return;
        }
        touch->setTouchInfo(found->second, points[i].x, points[i].y);
        event.addTouch(touch);
    }
    if (!event.getTouches().empty()) {
        event.setEventCode(EventTouch::EventCode::MOVED);
        dispatch(&event);
    }
}

void DirectorInput::touchesEndedOrCancelled(TouchPhase phase, int count, const intptr_t ids[], const Vec2 points[])
{
    EventTouch event;
    for (int i = 0; i < count; ++i) {
        auto found = _touchIdMap.find(ids[i]);
        if (found == _touchIdMap.end()) {
            continue;
        }
        const int slot = found->second;
        Touch* touch = _touchSlots[slot];
        if (!touch) {
            // A stale id: stopping here would strand the touches already
            // taken out of their slots, so drop it and go on.
            _touchIdMap.erase(found);
            continue;
        }
        touch->setTouchInfo(slot, points[i].x, points[i].y);
        event.addTouch(touch);
        // The slot is freed before dispatch, and the event keeps the pointer for the release
        // below. If slots 0 and 1 are held and 0 lifts, the next new contact gets 0.
        _touchSlots[slot] = nullptr;
        _usedSlotBits &= ~(1u << slot);
        _touchIdMap.erase(found);
    }
    if (event.getTouches().empty()) {
        return;
    }
    // touches() sends only two phases here, so anything but kEnded is a cancel.
    event.setEventCode(phase == TouchPhase::kEnded ? EventTouch::EventCode::ENDED : EventTouch::EventCode::CANCELLED);
    dispatch(&event);
    // The release that ends each touch's life.
    for (Touch* touch : event.getTouches()) {
        touch->release();
    }
}

// Mouse and keys -------------------------------------------------------------

void DirectorInput::mouseButton(int button, bool pressed, const Vec2& cursor)
{
    EventMouse event(pressed ? EventMouse::MouseEventType::MOUSE_DOWN : EventMouse::MouseEventType::MOUSE_UP);
    event.setCursorPosition(cursor.x, cursor.y);
    event.setMouseButton(button);
    dispatch(&event);
}

void DirectorInput::mouseMove(int heldButton, const Vec2& cursor)
{
    EventMouse event(EventMouse::MouseEventType::MOUSE_MOVE);
    event.setCursorPosition(cursor.x, cursor.y);
    event.setMouseButton(heldButton);
    dispatch(&event);
}

void DirectorInput::mouseScroll(float scrollX, float scrollY, const Vec2& cursor)
{
    EventMouse event(EventMouse::MouseEventType::MOUSE_SCROLL);
    event.setScrollData(scrollX, scrollY);
    event.setCursorPosition(cursor.x, cursor.y);
    dispatch(&event);
}

void DirectorInput::key(int keyCode, bool pressed)
{
    // The code is cast, not translated, so the caller has to pass the engine's own KeyCode values.
    EventKeyboard event(static_cast<EventKeyboard::KeyCode>(keyCode), pressed);
    dispatch(&event);
}

void DirectorInput::insertText(const char* text, std::size_t length)
{
    IMEDispatcher::getInstance()->dispatchInsertText(text, length);
}

void DirectorInput::deleteBackward()
{
    IMEDispatcher::getInstance()->dispatchDeleteBackward();
}

}  // namespace brim
