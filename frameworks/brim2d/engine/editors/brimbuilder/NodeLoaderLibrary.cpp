/*
 * Maps class names to node loaders, so that the name in a node record leads to the object that
 * builds the node. Registration takes one reference on a loader, and unregistering or a releasing
 * purge gives it back. A library is either the shared one, built on first request and held until
 * destroyed, or an autoreleased one that starts empty or with the defaults.
 */
#include "editors/brimbuilder/NodeLoaderLibrary.h"

#include "editors/brimbuilder/CCBFileLoader.h"
#include "editors/brimbuilder/ExtensionLoaders.h"
#include "editors/brimbuilder/LayerLoaders.h"
#include "editors/brimbuilder/MenuItemLoaders.h"
#include "editors/brimbuilder/NodeLoader.h"
#include "editors/brimbuilder/ParticleSystemQuadLoader.h"
#include "editors/brimbuilder/SpriteLoaders.h"

namespace brim {

namespace {

NodeLoaderLibrary* s_sharedLibrary = nullptr;

}  // namespace

NodeLoaderLibrary* NodeLoaderLibrary::getInstance()
{
    if (!s_sharedLibrary) {
        // Not autoreleased, unlike create(): the reference from new belongs to s_sharedLibrary
        // until destroyInstance() releases it.
        s_sharedLibrary = new NodeLoaderLibrary();
        s_sharedLibrary->registerDefaultNodeLoaders();
    }
    return s_sharedLibrary;
}

void NodeLoaderLibrary::destroyInstance()
{
    // Readers retain the library they use: it lives on while one does.
    if (s_sharedLibrary) s_sharedLibrary->release();
    // Cleared so that the next getInstance() builds a new library; loaders added to the old one
    // are not carried over.
    s_sharedLibrary = nullptr;
}

NodeLoaderLibrary* NodeLoaderLibrary::create()
{
    auto* library = new NodeLoaderLibrary();
    // A caller that keeps the library beyond the current autorelease pool must retain it.
    library->autorelease();
    return library;
}

NodeLoaderLibrary* NodeLoaderLibrary::createWithDefaultLoaders()
{
    NodeLoaderLibrary* library = create();
    library->registerDefaultNodeLoaders();
    return library;
}

NodeLoaderLibrary::~NodeLoaderLibrary() { purge(true); }

void NodeLoaderLibrary::registerDefaultNodeLoaders()
{
    // Because the first registration of a name wins, calling this after custom loaders are
    // registered fills in just the names still free.
    registerNodeLoader("CCNode", NodeLoader::create());
    registerNodeLoader("CCLayer", LayerLoader::create());
    registerNodeLoader("CCLayerColor", LayerColorLoader::create());
    registerNodeLoader("CCLayerGradient", LayerGradientLoader::create());
    registerNodeLoader("CCSprite", SpriteLoader::create());
    registerNodeLoader("CCLabelBMFont", LabelBMFontLoader::create());
    registerNodeLoader("CCLabelTTF", LabelTTFLoader::create());
    registerNodeLoader("CCScale9Sprite", Scale9SpriteLoader::create());
    registerNodeLoader("CCScrollView", ScrollViewLoader::create());
    registerNodeLoader("CCBFile", CCBFileLoader::create());
    registerNodeLoader("CCMenu", MenuLoader::create());
    registerNodeLoader("CCMenuItemImage", MenuItemImageLoader::create());
    registerNodeLoader("CCControlButton", ControlButtonLoader::create());
    registerNodeLoader("CCParticleSystemQuad", ParticleSystemQuadLoader::create());
}

void NodeLoaderLibrary::registerNodeLoader(const std::string& className, NodeLoader* loader)
{
    if (!loader) return;
    // emplace leaves an existing entry alone and reports false; returning before the retain keeps
    // one reference per map entry.
    if (!_loaders.emplace(className, loader).second) return;
    loader->retain();
}

void NodeLoaderLibrary::unregisterNodeLoader(const std::string& className)
{
    auto found = _loaders.find(className);
    if (found == _loaders.end()) return;
    // Released before the erase, which invalidates the iterator.
    found->second->release();
    _loaders.erase(found);
}

NodeLoader* NodeLoaderLibrary::getNodeLoader(const std::string& className) const
{
    auto found = _loaders.find(className);
    return found == _loaders.end() ? nullptr : found->second;
}

// With false the pointers are dropped without a release, so the references taken at registration
// stay counted.
void NodeLoaderLibrary::purge(bool releaseNodeLoaders)
{
    if (releaseNodeLoaders) {
        for (auto& entry : _loaders) entry.second->release();
    }
    _loaders.clear();
}

}  // namespace brim
