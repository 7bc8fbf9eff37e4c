/*
 * Passes a component's enter, exit and update on to the script engine when its script type is
 * JavaScript. The type is read once in the constructor, so an engine set later is not noticed by
 * existing components, while sendComponentEvent looks the engine up afresh each time.
 */
#include "2d/Component.h"

#include "foundation/ScriptSupport.h"

namespace brim {

Component::Component() {
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
    _scriptType = engine ? engine->getScriptType() : kScriptTypeNone;
}

Component::~Component() = default;

Component* Component::create() {
    auto* component = new Component();
    if (!component->init()) {
        delete component;
        return nullptr;
    }
    component->autorelease();
    return component;
}

bool Component::sendComponentEvent(int action) {
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
    if (!engine) return false;
    // A call made from script uses up the flag and sends nothing, which keeps the script from
    // being called back by its own call.
    if (engine->isCalledFromScript()) {
        engine->setCalledFromScript(false);
        return false;
    }
    BasicScriptData data(this, &action);
    ScriptEvent event(kComponentEvent, &data);
    return engine->sendEvent(&event) != 0;
}

void Component::onEnter() {
    if (_scriptType == kScriptTypeJavascript) sendComponentEvent(kComponentOnEnter);
}

void Component::onExit() {
    if (_scriptType == kScriptTypeJavascript) sendComponentEvent(kComponentOnExit);
}

void Component::update(float) {
    if (_scriptType == kScriptTypeJavascript) sendComponentEvent(kComponentOnUpdate);
}

bool Component::serialize(void*) { return true; }

}  // namespace brim
