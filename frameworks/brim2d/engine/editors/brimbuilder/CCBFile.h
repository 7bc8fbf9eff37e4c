#pragma once

#include "2d/Node.h"

namespace brim {

/**
 * Stands in a document's tree for an embedded document while its record is
 * read; the reader then puts the embedded root in its place.
 */
class CCBFile : public Node {
public:
    static CCBFile* create();
    ~CCBFile() override;

    /** The embedded document's root (retained), or null. */
    Node* getCCBFileNode() const { return _ccbFileNode; }
    void setCCBFileNode(Node* node) { assignRetained(_ccbFileNode, node); }

private:
    Node* _ccbFileNode = nullptr;
};

}  // namespace brim
