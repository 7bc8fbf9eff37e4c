#pragma once

#include <string>

#include "2d/Component.h"
#include "foundation/ObjectFactory.h"

namespace brim::brimstudio {

/**
 * Owns one rendered node (a sprite, tile map, particle system, armature or
 * UI layout) and makes it its owner's child while attached. Scene files
 * name it by the editor classes "CCSprite", "CCTMXTiledMap",
 * "CCParticleSystemQuad", "CCArmature" and "GUIComponent".
 */
class ComRender : public Component {
public:
    static constexpr const char* kDefaultName = "CCComRender";

    static ComRender* create();
    /** Retains the node; the component takes the name. */
    static ComRender* create(Node* node, const char* name);
    /** The object factory's creator ("ComRender"). */
    static Ref* createInstance();

    ~ComRender() override;

    /** Adds the node to the owner. */
    void onEnter() override;
    /** Removes the node from the owner, with cleanup. */
    void onExit() override;
    /**
     * Creates the node a scene-file entry describes; true exactly when one
     * was made. ComponentLoadData is the data.
     */
    bool serialize(void* data) override;

    Node* getNode() const { return _node; }
    /** Releases the node held and retains the new one (null allowed). */
    void setNode(Node* node);

private:
    ComRender();

    static ObjectFactory::TypeInfo s_type;
    Node* _node = nullptr;
};

}  // namespace brim::brimstudio
