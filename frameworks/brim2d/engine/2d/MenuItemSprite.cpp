/*
 * Builds menu items that swap between up to three image nodes as they are pressed, released,
 * enabled and disabled. The create() forms funnel into initWithNormalSprite(), which hands the
 * images to the three setters; these share replaceImage() to keep the child list and the stored
 * pointer in step. Presses change visibility directly, while a new image or a change of enabled
 * state goes through updateImagesVisibility(). The image-file variant turns names or sprite frames
 * into sprites and then relies on the same path.
 */
#include "2d/MenuItemSprite.h"

#include <new>

#include "2d/Sprite.h"

namespace brim {

namespace {

void showIfPresent(Node* image, bool visible)
{
    if (image) {
        image->setVisible(visible);
    }
}

// An empty name means no image; a file that does not load gives none either.
Sprite* spriteOrNull(const std::string& file) { return file.empty() ? nullptr : Sprite::create(file); }

}  // namespace

// MenuItemSprite -------------------------------------------------------------------

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled)
{
    // The explicit empty callback picks the four-argument callback form, so the forms without a
    // target meet in one place.
    return create(normal, selected, disabled, MenuCallback());
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, const MenuCallback& callback)
{
    return create(normal, selected, nullptr, callback);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, const MenuCallback& callback)
{
    auto* item = new (std::nothrow) MenuItemSprite();
    // The nothrow allocation gives null on failure, and the && then skips the initialisation and
    // passes false on.
    return autoreleasedIfInitialised(item, item && item->initWithNormalSprite(normal, selected, disabled, callback));
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Ref* target, SEL_MenuHandler member)
{
    return create(normal, selected, nullptr, target, member);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Ref* target,
                                       SEL_MenuHandler member)
{
    auto* item = new (std::nothrow) MenuItemSprite();
    // bindTarget() is called on the new item itself, so the callback can be made only once the
    // item exists; the && keeps it from running on a null item.
    return autoreleasedIfInitialised(
        item, item && item->initWithNormalSprite(normal, selected, disabled, item->bindTarget(target, member)));
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled,
                                          const MenuCallback& callback)
{
    MenuItem::initWithCallback(callback);
    // The images go through the setters so that they become children and get their visibility. A
    // null image for an empty slot counts as no change, so an item without images passes through
    // here untouched.
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    if (_normalImage) {
        setContentSize(_normalImage->getContentSize());
    }
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// The slot is a reference to the caller's member, so the assignment at the end updates that
// member. Passing the node already in place returns false before any child is touched; otherwise
// the node would be added a second time and then removed. A null image empties the slot. The old
// node is removed with cleanup, unlike a toggle's sub-item, as it is not kept for showing again.
bool MenuItemSprite::replaceImage(Node*& slot, Node* image, int tag)
{
    if (image == slot) {
        return false;
    }
    if (image) {
        addChild(image, 0, tag);
        image->setAnchorPoint(Vec2(0, 0));
    }
    if (slot) {
        removeChild(slot, true);
    }
    slot = image;
    return true;
}

void MenuItemSprite::setNormalImage(Node* image)
{
    if (!replaceImage(_normalImage, image, kNormalTag)) {
        return;
    }
    // A null image leaves the item at its previous size.
    if (image) {
        setContentSize(image->getContentSize());
    }
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image)
{
    if (replaceImage(_selectedImage, image, kSelectedTag)) {
        updateImagesVisibility();
    }
}

void MenuItemSprite::setDisabledImage(Node* image)
{
    if (replaceImage(_disabledImage, image, kDisabledTag)) {
        updateImagesVisibility();
    }
}

// Without a normal image the visibility stays as it is. With normal and selected images, a press
// hides the first and shows the second; with no selected image the normal one stays visible, so
// the item does not vanish while pressed.
void MenuItemSprite::selected()
{
    MenuItem::selected();
    if (!_normalImage) {
        return;
    }
    showIfPresent(_disabledImage, false);
    if (_selectedImage) {
        _normalImage->setVisible(false);
        _selectedImage->setVisible(true);
    } else {
        _normalImage->setVisible(true);
    }
}

void MenuItemSprite::unselected()
{
    MenuItem::unselected();
    if (!_normalImage) {
        return;
    }
    _normalImage->setVisible(true);
    showIfPresent(_selectedImage, false);
    showIfPresent(_disabledImage, false);
}

void MenuItemSprite::setEnabled(bool enabled)
{
    // The comparison needs the old _enabled, so it comes before the base call, and the visibility
    // update reads the new one, so it comes after.
    if (enabled != _enabled) {
        MenuItem::setEnabled(enabled);
        updateImagesVisibility();
    }
}

// The disabled image needs both a disabled item and an image in that slot: disabled with one gives
// normal hidden and disabled shown, disabled without one gives normal shown. The selected image is
// hidden in both cases, so replacing an image during a press ends the pressed look.
void MenuItemSprite::updateImagesVisibility()
{
    const bool showDisabled = !_enabled && _disabledImage;
    showIfPresent(_normalImage, !showDisabled);
    showIfPresent(_selectedImage, false);
    showIfPresent(_disabledImage, showDisabled);
}

// MenuItemImage --------------------------------------------------------------------

MenuItemImage* MenuItemImage::create()
{
    auto* item = new (std::nothrow) MenuItemImage();
    return autoreleasedIfInitialised(item, item && item->init());
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage)
{
    return create(normalImage, selectedImage, "", MenuCallback());
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const MenuCallback& callback)
{
    return create(normalImage, selectedImage, "", callback);
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     Ref* target, SEL_MenuHandler member)
{
    return create(normalImage, selectedImage, "", target, member);
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage)
{
    return create(normalImage, selectedImage, disabledImage, MenuCallback());
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage, const MenuCallback& callback)
{
    auto* item = new (std::nothrow) MenuItemImage();
    return autoreleasedIfInitialised(
        item, item && item->initWithNormalImage(normalImage, selectedImage, disabledImage, callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage, Ref* target, SEL_MenuHandler member)
{
    auto* item = new (std::nothrow) MenuItemImage();
    return autoreleasedIfInitialised(item, item && item->initWithNormalImage(normalImage, selectedImage,
                                                                             disabledImage,
                                                                             item->bindTarget(target, member)));
}

// Three empty names become three null images, which leaves an item that can be given its images
// later through the setters.
bool MenuItemImage::init() { return initWithNormalImage("", "", "", MenuCallback()); }

bool MenuItemImage::initWithNormalImage(const std::string& normalImage, const std::string& selectedImage,
                                        const std::string& disabledImage, const MenuCallback& callback)
{
    return initWithNormalSprite(spriteOrNull(normalImage), spriteOrNull(selectedImage),
                                spriteOrNull(disabledImage), callback);
}

// A sprite is made on each call, so setting the same frame again still replaces the child node.
void MenuItemImage::setNormalSpriteFrame(SpriteFrame* frame) { setNormalImage(Sprite::createWithSpriteFrame(frame)); }

void MenuItemImage::setSelectedSpriteFrame(SpriteFrame* frame)
{
    setSelectedImage(Sprite::createWithSpriteFrame(frame));
}

void MenuItemImage::setDisabledSpriteFrame(SpriteFrame* frame)
{
    setDisabledImage(Sprite::createWithSpriteFrame(frame));
}

}  // namespace brim
