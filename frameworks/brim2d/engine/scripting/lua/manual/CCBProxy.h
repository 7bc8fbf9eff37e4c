#pragma once

#include "2d/Layer.h"

namespace brim {

class CCBReader;

/**
 * Lets scripts load BrimBuilder documents and wire the loaded menu items and
 * controls to Lua functions. It keeps no state: the handlers live in the
 * handler registry under the node they are bound to, and go with that node.
 */
class CCBProxy : public Layer {
public:
    /** Null when the layer cannot be initialised. */
    static CCBProxy* create();

    CCBProxy() = default;
    ~CCBProxy() override;

    /** A reader on the shared node-loader library, without assigner, resolver or listener; autoreleased. */
    CCBReader* createCCBReader();
    /**
     * The root of the document, with this proxy as owner when setOwner is
     * true; null for a null reader, a null or empty name, or a failed read.
     */
    Node* readCCBFromFile(const char* fileName, CCBReader* reader, bool setOwner = true);
    /** The Lua class of the first class in a fixed list the node is an instance
     *  of, derived classes first; "No Support" for none; null for a null node. */
    const char* getNodeTypeName(Node* node);
    /**
     * Binds the handler to a menu item under the menu-click kind, or to a
     * control under the control kind of every event bit (0 to 8) set in the
     * mask; any other node is left alone.
     */
    void setCallback(Node* node, int handler, int controlEvents = 1);
};

}  // namespace brim
