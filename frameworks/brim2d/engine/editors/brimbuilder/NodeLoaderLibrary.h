#pragma once

#include <map>
#include <string>

#include "foundation/Ref.h"

namespace brim {

class NodeLoader;

/** The node loaders of ".ccbi" documents, by the class name a node record names. */
class NodeLoaderLibrary : public Ref {
public:
    /** The shared library, made with the default loaders on first use. */
    static NodeLoaderLibrary* getInstance();
    static void destroyInstance();
    static NodeLoaderLibrary* create();
    static NodeLoaderLibrary* createWithDefaultLoaders();

    ~NodeLoaderLibrary() override;

    void registerDefaultNodeLoaders();
    /** Retains the loader; a name already registered keeps its first loader. */
    void registerNodeLoader(const std::string& className, NodeLoader* loader);
    void unregisterNodeLoader(const std::string& className);
    /** Null when the name is not registered. */
    NodeLoader* getNodeLoader(const std::string& className) const;
    /** Empties the library, releasing the loaders when asked. */
    void purge(bool releaseNodeLoaders);

private:
    std::map<std::string, NodeLoader*> _loaders;  // each retained
};

}  // namespace brim
