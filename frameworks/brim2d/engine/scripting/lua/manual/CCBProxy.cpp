/*
 * Loads BrimBuilder documents for scripts, names the Lua class of a loaded node, and binds script
 * handlers to it. A script takes a reader from the proxy, passes it back to load a file, then
 * binds handlers on nodes of the resulting tree. The proxy holds none of this itself: bindings go
 * to the shared ScriptHandlerMgr.
 */
#include "scripting/lua/manual/CCBProxy.h"

#include <typeinfo>

#include "2d/LayerColor.h"
#include "2d/Menu.h"
#include "2d/MenuItem.h"
#include "2d/MenuItemLabel.h"
#include "2d/MenuItemSprite.h"
#include "2d/MenuItemToggle.h"
#include "2d/ParticleSystemQuad.h"
#include "2d/Sprite.h"
#include "2d/labels/Label.h"
#include "editors/brimbuilder/CCBReader.h"
#include "editors/brimbuilder/NodeLoaderLibrary.h"
#include "extensions/Control.h"
#include "extensions/ControlButton.h"
#include "extensions/Scale9Sprite.h"
#include "scripting/lua/ScriptHandlerMgr.h"

namespace brim {

namespace {

template <class T>
bool isA(Node* node) {
    // Subclasses match too, so a node of an unlisted class gets the name of its first listed base.
    return dynamic_cast<T*>(node) != nullptr;
}

struct NodeTypeName {
    bool (*test)(Node*);
    const char* luaName;
};

// Derived classes come before their bases: the first match decides.
const NodeTypeName kNodeTypeNames[] = {
    {isA<Label>, "cc.Label"},
    {isA<Sprite>, "cc.Sprite"},
    {isA<extension::ControlButton>, "cc.ControlButton"},
    {isA<LayerGradient>, "cc.LayerGradient"},
    {isA<LayerColor>, "cc.LayerColor"},
    {isA<extension::Scale9Sprite>, "cc.Scale9Sprite"},
    {isA<Menu>, "cc.Menu"},
    {isA<MenuItemAtlasFont>, "cc.MenuItemAtlasFont"},
    {isA<MenuItemFont>, "cc.MenuItemFont"},
    {isA<MenuItemLabel>, "cc.MenuItemLabel"},
    {isA<MenuItemImage>, "cc.MenuItemImage"},
    {isA<MenuItemToggle>, "cc.MenuItemToggle"},
    {isA<MenuItemSprite>, "cc.MenuItemSprite"},
    {isA<MenuItem>, "cc.MenuItem"},
    {isA<Layer>, "cc.Layer"},
    {isA<ParticleSystemQuad>, "cc.ParticleSystemQuad"},
};

}  // namespace

CCBProxy* CCBProxy::create() {
    auto* proxy = new CCBProxy();
    if (!proxy->init()) {
        delete proxy;
        return nullptr;
    }
    // Only an initialised proxy reaches the autorelease pool; a failed one is deleted directly
    // above. Callers must retain the result to keep it.
    proxy->autorelease();
    return proxy;
}

CCBProxy::~CCBProxy() = default;

CCBReader* CCBProxy::createCCBReader() {
    auto* reader = new CCBReader(NodeLoaderLibrary::getInstance());
    reader->autorelease();
    return reader;
}

Node* CCBProxy::readCCBFromFile(const char* fileName, CCBReader* reader, bool setOwner) {
    if (!reader || !fileName || !*fileName) return nullptr;
    return setOwner ? reader->readNodeGraphFromFile(fileName, this) : reader->readNodeGraphFromFile(fileName);
}

const char* CCBProxy::getNodeTypeName(Node* node) {
    if (!node) return nullptr;
    for (const NodeTypeName& entry : kNodeTypeNames) {
        if (entry.test(node)) return entry.luaName;
    }
    return "No Support";
}

// One handler id is registered under every selected kind. The Lua binding therefore passes a
// single bit per call, each with its own id.
void CCBProxy::setCallback(Node* node, int handler, int controlEvents) {
    using Kind = ScriptHandlerMgr::HandlerType;
    if (!node) return;
    ScriptHandlerMgr* registry = ScriptHandlerMgr::getInstance();
    // Menu items ignore controlEvents.
    if (auto* item = dynamic_cast<MenuItem*>(node)) {
        registry->registerScriptHandler(item, handler, Kind::MENU_CLICKED);
    } else if (auto* control = dynamic_cast<extension::Control*>(node)) {
        for (int bit = 0; bit < extension::Control::kEventCount; ++bit) {
            if (controlEvents & (1 << bit)) {
                // Event bits map to consecutive handler kinds: mask 5 sets bits 0 and 2, giving
                // CONTROL_TOUCH_DOWN and the kind two after it. Both enums must keep the same
                // order.
                registry->registerScriptHandler(control, handler, Kind(int(Kind::CONTROL_TOUCH_DOWN) + bit));
            }
        }
    }
}

}  // namespace brim
