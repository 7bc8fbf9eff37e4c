#pragma once

namespace brim {

class Node;
class NodeLoader;

/** Told once a node of a ".ccbi" document and all its children are read. */
class NodeLoaderListener {
public:
    virtual ~NodeLoaderListener() = default;
    virtual void nodeLoaded(Node* node, NodeLoader* nodeLoader) = 0;
};

}  // namespace brim
