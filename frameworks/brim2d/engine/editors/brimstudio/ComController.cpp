/*
 * Provides a component that, on entering, schedules its owner's per-frame update.
 */
#include "editors/brimstudio/ComController.h"

#include "2d/AutoreleasedIfInitialised.h"
#include "2d/Node.h"

namespace brim::brimstudio {

ObjectFactory::TypeInfo ComController::s_type("ComController", &ComController::createInstance);

ComController::ComController() { _name = kDefaultName; }

ComController* ComController::create()
{
    auto* component = new ComController();
    return autoreleasedIfInitialised(component, component->init());
}

Ref* ComController::createInstance() { return create(); }

// Without an owner nothing is scheduled, and nothing retries later in this class.
void ComController::onEnter()
{
    if (_owner) _owner->scheduleUpdate();
}

}  // namespace brim::brimstudio
