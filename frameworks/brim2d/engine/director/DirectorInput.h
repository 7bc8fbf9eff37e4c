#pragma once

#include "platform/GLViewProtocol.h"
#include "platform/InputSink.h"

#include <map>

namespace brim {

class Event;
class Touch;

// The director's side of the window's input: touches become the engine's
// Touch objects (at most GLViewProtocol::kMaxTouches at a time) sent as
// touch events, the mouse and keys become mouse and keyboard events for the
// running director's dispatcher, and text goes to the IME. One instance
// serves the process, so touches in progress survive a change of view or of
// director.
class DirectorInput : public InputSink {
public:
    // Makes the one instance the window's sink; true, for use in an
    // initialiser.
    static bool install();

    void touches(TouchPhase phase, int count, const intptr_t ids[], const Vec2 points[]) override;
    void mouseButton(int button, bool pressed, const Vec2& cursor) override;
    void mouseMove(int heldButton, const Vec2& cursor) override;
    void mouseScroll(float scrollX, float scrollY, const Vec2& cursor) override;
    void key(int keyCode, bool pressed) override;
    void insertText(const char* text, std::size_t length) override;
    void deleteBackward() override;

private:
    DirectorInput() = default;
    ~DirectorInput() = default;

    void touchesBegan(int count, const intptr_t ids[], const Vec2 points[]);
    void touchesMoved(int count, const intptr_t ids[], const Vec2 points[]);
    void touchesEndedOrCancelled(TouchPhase phase, int count, const intptr_t ids[], const Vec2 points[]);
    // The lowest free slot, marked used; -1 when all are taken.
    int takeFreeSlot();
    // To the running director's dispatcher, starting the director if none runs.
    static void dispatch(Event* event);

    Touch* _touchSlots[GLViewProtocol::kMaxTouches] = {};
    unsigned int _usedSlotBits = 0;
    std::map<intptr_t, int> _touchIdMap;
};

}  // namespace brim
