#pragma once

#include "editors/brimbuilder/NodeLoader.h"

namespace brim {

/** The base of the menu-item loaders: makes nothing itself. */
class MenuItemLoader : public NodeLoader {
protected:
    Node* createNode(Node* parent, CCBReader* reader) override = 0;
    void onHandleBlock(Node* node, Node* parent, const std::string& name, BlockData* blockData,
                       CCBReader* reader) override;
    void onHandleCheck(Node* node, Node* parent, const std::string& name, bool value, CCBReader* reader) override;
};

/** Makes an empty MenuItemImage and takes its three frames. */
class MenuItemImageLoader : public MenuItemLoader {
public:
    static MenuItemImageLoader* create();

protected:
    Node* createNode(Node* parent, CCBReader* reader) override;
    void onHandleSpriteFrame(Node* node, Node* parent, const std::string& name, SpriteFrame* frame,
                             CCBReader* reader) override;
};

}  // namespace brim
