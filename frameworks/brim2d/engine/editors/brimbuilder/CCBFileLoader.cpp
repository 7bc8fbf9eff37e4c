/*
 * Makes the placeholder node for an embedded document and stores the loaded root in it, where
 * CCBReader::placeEmbeddedRoot picks it up.
 */
#include "editors/brimbuilder/CCBFileLoader.h"

#include "editors/brimbuilder/CCBFile.h"

namespace brim {

CCBFileLoader* CCBFileLoader::create()
{
    auto* loader = new CCBFileLoader();
    loader->autorelease();
    return loader;
}

Node* CCBFileLoader::createNode(Node*, CCBReader*) { return CCBFile::create(); }

void CCBFileLoader::onHandleCCBFile(Node* node, Node* parent, const std::string& name, Node* ccbFileNode,
                                    CCBReader* reader)
{
    // Other names go to the base loader; the cast relies on createNode having made the node.
    if (name == "ccbFile") {
        static_cast<CCBFile*>(node)->setCCBFileNode(ccbFileNode);
    } else {
        NodeLoader::onHandleCCBFile(node, parent, name, ccbFileNode, reader);
    }
}

}  // namespace brim
