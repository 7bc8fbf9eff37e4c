#pragma once

#include "2d/Node.h"
#include "director/EventKeyboard.h"
#include "director/Touch.h"

#include <set>
#include <string>
#include <vector>

namespace brim {

class Acceleration;
class Event;
class EventListener;
class EventListenerAcceleration;
class EventListenerKeyboard;

// A full-window node that can take input. Each kind of input (touches, keys,
// accelerometer) is switched on by creating one listener bound to the layer
// with scene-graph priority, so it is delivered while the layer runs and in
// its drawing order, and switched off by removing that listener. The
// listeners call the virtual handlers below; the layer's own handlers hand
// the input to the script engine when the layer was made under one.
class Layer : public Node {
public:
    static Layer* create();

    ~Layer() override;
    bool init() override;
    // "<Layer | Tag = N>".
    std::string getDescription() const override;

    // Older entry points kept for subclasses written against them; the layer
    // never calls them.
    virtual bool legacyTouchBegan(Touch*, Event*) { return false; }
    virtual void legacyTouchMoved(Touch*, Event*) {}
    virtual void legacyTouchEnded(Touch*, Event*) {}
    virtual void legacyTouchCancelled(Touch*, Event*) {}
    virtual void legacyTouchesBegan(std::set<Touch*>*, Event*) {}
    virtual void legacyTouchesMoved(std::set<Touch*>*, Event*) {}
    virtual void legacyTouchesEnded(std::set<Touch*>*, Event*) {}
    virtual void legacyTouchesCancelled(std::set<Touch*>*, Event*) {}

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    virtual void onTouchesBegan(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesMoved(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesEnded(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches, Event* event);

    virtual void legacyDidAccelerate(Acceleration*) {}
    virtual void onAcceleration(Acceleration* acc, Event* event);
    virtual void legacyRegisterTouchHooks() {}

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    virtual void setTouchMode(Touch::DispatchMode mode);
    virtual Touch::DispatchMode getTouchMode() const { return _touchMode; }
    virtual void setSwallowsTouches(bool swallowsTouches);
    virtual bool isSwallowsTouches() const { return _swallowsTouches; }

    virtual bool isAccelerometerEnabled() const { return _accelerometerEnabled; }
    virtual void setAccelerometerEnabled(bool enabled);
    virtual void setAccelerometerInterval(double interval);

    virtual bool isKeyboardEnabled() const { return _keyboardEnabled; }
    virtual void setKeyboardEnabled(bool enabled);

    virtual void legacyKeyPressed(int) {}
    virtual void legacyKeyReleased(int) {}
    virtual void onKeyPressed(EventKeyboard::KeyCode keyCode, Event* event);
    virtual void onKeyReleased(EventKeyboard::KeyCode keyCode, Event* event);

    virtual bool isKeypadEnabledAlias() const { return isKeyboardEnabled(); }
    virtual void setKeypadEnabledAlias(bool enabled) { setKeyboardEnabled(enabled); }
    virtual void legacyKeyBackClicked() {}
    virtual void legacyKeyMenuClicked() {}

    // The listeners filed for the layer, or null.
    EventListener* getTouchListener() const { return _touchListener; }
    EventListenerKeyboard* getKeyboardListener() const { return _keyboardListener; }
    EventListenerAcceleration* getAccelerationListener() const { return _accelerationListener; }

protected:
    Layer();

    EventListener* makeTouchListener();
    template <typename Kind>
    void fileListener(Kind* listener, Kind*& slot);
    template <typename Kind>
    void dropListener(Kind*& slot);
    // The one place the layer's input reaches the script engine; 0 without one.
    int sendScriptEvent(int eventType, void* data);

    bool _touchEnabled = false;
    bool _accelerometerEnabled = false;
    bool _keyboardEnabled = false;
    EventListener* _touchListener = nullptr;
    EventListenerKeyboard* _keyboardListener = nullptr;
    EventListenerAcceleration* _accelerationListener = nullptr;
    Touch::DispatchMode _touchMode = Touch::DispatchMode::ALL_AT_ONCE;
    bool _swallowsTouches = true;
};

}  // namespace brim
