#pragma once

#include "2d/Component.h"
#include "editors/brimstudio/InputDelegate.h"
#include "foundation/ObjectFactory.h"

namespace brim::brimstudio {

/**
 * The controller of a scene's game object ("CCComController"): a component
 * that takes input through InputDelegate and, once attached, has its owner
 * updated every frame, so that the owner's components update with it.
 * Detaching does not stop those updates.
 */
class ComController : public Component, public InputDelegate {
public:
    static constexpr const char* kDefaultName = "CCComController";

    static ComController* create();
    /** The object factory's creator ("ComController"). */
    static Ref* createInstance();

    /** Public for scripts' "new"; create is the usual way. */
    ComController();

    /** Schedules the owner's per-frame update. */
    void onEnter() override;
    void onExit() override {}
    void update(float) override {}

private:
    static ObjectFactory::TypeInfo s_type;
};

}  // namespace brim::brimstudio
