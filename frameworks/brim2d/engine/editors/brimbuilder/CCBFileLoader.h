#pragma once

#include "editors/brimbuilder/NodeLoader.h"

namespace brim {

/** Makes the placeholder of an embedded document and keeps its root. */
class CCBFileLoader : public NodeLoader {
public:
    static CCBFileLoader* create();

protected:
    Node* createNode(Node* parent, CCBReader* reader) override;
    void onHandleCCBFile(Node* node, Node* parent, const std::string& name, Node* ccbFileNode,
                         CCBReader* reader) override;
};

}  // namespace brim
