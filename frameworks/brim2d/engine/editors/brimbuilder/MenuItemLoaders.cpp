/*
 * Connects menu items to their callbacks and fills in the enabled switch and the frames of image
 * items. MenuItemLoader holds what is common to items, and MenuItemImageLoader adds the node and
 * its three frames.
 */
#include "editors/brimbuilder/MenuItemLoaders.h"

#include "2d/MenuItemSprite.h"
#include "editors/brimbuilder/LoaderSupport.h"

namespace brim {

void MenuItemLoader::onHandleBlock(Node* node, Node* parent, const std::string& name, BlockData* blockData,
                                   CCBReader* reader)
{
    if (name != "block") {
        NodeLoader::onHandleBlock(node, parent, name, blockData, reader);
        return;
    }
    // Without block data the item keeps the callback it had.
    if (!blockData) return;
    // Both values are copied out, so the callback does not depend on blockData afterwards. The
    // target is captured as a plain pointer, not retained, and must outlive the callback's use.
    Ref* target = blockData->target;
    const SEL_MenuHandler handler = blockData->selMenuHandler;
    static_cast<MenuItem*>(node)->setCallback([target, handler](Ref* sender) { (target->*handler)(sender); });
}

void MenuItemLoader::onHandleCheck(Node* node, Node* parent, const std::string& name, bool value, CCBReader* reader)
{
    if (name == "isEnabled") {
        static_cast<MenuItem*>(node)->setEnabled(value);
    } else {
        NodeLoader::onHandleCheck(node, parent, name, value, reader);
    }
}

MenuItemImageLoader* MenuItemImageLoader::create() { return autoreleasedLoader(new MenuItemImageLoader()); }

Node* MenuItemImageLoader::createNode(Node*, CCBReader*) { return MenuItemImage::create(); }

void MenuItemImageLoader::onHandleSpriteFrame(Node* node, Node* parent, const std::string& name, SpriteFrame* frame,
                                              CCBReader* reader)
{
    auto* item = static_cast<MenuItemImage*>(node);
    if (name == "normalSpriteFrame") {
        // A null frame is skipped, which leaves the item's current image in place.
        if (frame) item->setNormalSpriteFrame(frame);
    } else if (name == "selectedSpriteFrame") {
        if (frame) item->setSelectedSpriteFrame(frame);
    } else if (name == "disabledSpriteFrame") {
        if (frame) item->setDisabledSpriteFrame(frame);
    } else {
        MenuItemLoader::onHandleSpriteFrame(node, parent, name, frame, reader);
    }
}

}  // namespace brim
