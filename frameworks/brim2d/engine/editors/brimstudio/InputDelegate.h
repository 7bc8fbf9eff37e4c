#pragma once

#include <vector>

#include "director/EventKeyboard.h"

namespace brim {

class Acceleration;
class Event;
class EventListener;
class Touch;

namespace brimstudio {

/**
 * Lets an object that is no node receive touches, accelerometer samples
 * and key presses: switching an input on registers an engine listener at a
 * fixed priority whose callbacks call the virtual handlers below, so that
 * subclasses override those; switching it off removes the listener. The
 * legacy handlers are never called: they keep old subclasses compiling.
 */
class InputDelegate {
public:
    /** One listener sees all touches of an event. */
    static constexpr int kTouchModeAllAtOnce = 0;
    /** Touches one at a time; a claimed touch is swallowed. */
    static constexpr int kTouchModeOneByOne = 1;

    InputDelegate() = default;
    InputDelegate(const InputDelegate&) = delete;
    InputDelegate& operator=(const InputDelegate&) = delete;
    /** Removes every listener still registered. */
    virtual ~InputDelegate();

    virtual bool isTouchEnabled() const { return _touchEnabled; }
    virtual void setTouchEnabled(bool enabled);
    virtual bool isAccelerometerEnabled() const { return _accelerometerEnabled; }
    virtual void setAccelerometerEnabled(bool enabled);
    virtual bool isKeypadEnabled() const { return _keypadEnabled; }
    virtual void setKeypadEnabled(bool enabled);
    /** Stored while touch is off; otherwise the touch listener is made again with it. */
    virtual void setTouchMode(int mode);
    virtual int getTouchMode() const { return _touchMode; }
    /** Like the mode: the fixed priority of the touch listener. */
    virtual void setTouchPriority(int priority);
    virtual int getTouchPriority() const { return _touchPriority; }

    virtual void legacyDidAccelerate(Acceleration*) {}
    virtual bool legacyTouchBegan(Touch*, Event*) { return false; }
    virtual void legacyTouchMoved(Touch*, Event*) {}
    virtual void legacyTouchEnded(Touch*, Event*) {}
    virtual void legacyTouchCancelled(Touch*, Event*) {}
    virtual void legacyTouchesBegan(const std::vector<Touch*>&, Event*) {}
    virtual void legacyTouchesMoved(const std::vector<Touch*>&, Event*) {}
    virtual void legacyTouchesEnded(const std::vector<Touch*>&, Event*) {}
    virtual void legacyTouchesCancelled(const std::vector<Touch*>&, Event*) {}

    virtual void onAcceleration(Acceleration*, Event*) {}
    virtual void onKeyPressed(EventKeyboard::KeyCode, Event*) {}
    virtual void onKeyReleased(EventKeyboard::KeyCode, Event*) {}
    /** Claims every touch unless overridden. */
    virtual bool onTouchBegan(Touch*, Event*) { return true; }
    virtual void onTouchMoved(Touch*, Event*) {}
    virtual void onTouchEnded(Touch*, Event*) {}
    virtual void onTouchCancelled(Touch*, Event*) {}
    virtual void onTouchesBegan(const std::vector<Touch*>&, Event*) {}
    virtual void onTouchesMoved(const std::vector<Touch*>&, Event*) {}
    virtual void onTouchesEnded(const std::vector<Touch*>&, Event*) {}
    virtual void onTouchesCancelled(const std::vector<Touch*>&, Event*) {}

private:
    static constexpr int kInputPriority = -1;

    EventListener* makeTouchListener();
    /** Recreates the touch listener after a mode or priority change. */
    void renewTouchListener();

    bool _touchEnabled = false;
    EventListener* _touchListener = nullptr;
    bool _accelerometerEnabled = false;
    EventListener* _accelerometerListener = nullptr;
    bool _keypadEnabled = false;
    EventListener* _keyboardListener = nullptr;
    int _touchPriority = -1;
    int _touchMode = kTouchModeAllAtOnce;
};

}  // namespace brimstudio
}  // namespace brim
