#pragma once

#include <string>

#include "2d/MenuItem.h"

namespace brim {

class SpriteFrame;

/**
 * An item showing one of three image nodes: the normal one, the selected
 * one while pressed and the disabled one while disabled. The images are
 * children under the tags 1, 2 and 3, anchored at their lower left; the
 * item takes the normal image's size. Without a disabled image a disabled
 * item shows its normal image.
 */
class MenuItemSprite : public MenuItem {
public:
    static constexpr int kNormalTag = 1;
    static constexpr int kSelectedTag = 2;
    static constexpr int kDisabledTag = 3;

    /** Any image may be null, the normal one included. */
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, const MenuCallback& callback);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, const MenuCallback& callback);
    static MenuItemSprite* create(Node* normal, Node* selected, Ref* target, SEL_MenuHandler member);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, Ref* target,
                                  SEL_MenuHandler member);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    Node* getNormalImage() const { return _normalImage; }
    void setNormalImage(Node* image);
    Node* getSelectedImage() const { return _selectedImage; }
    void setSelectedImage(Node* image);
    Node* getDisabledImage() const { return _disabledImage; }
    void setDisabledImage(Node* image);

    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, const MenuCallback& callback);

protected:
    MenuItemSprite() = default;

    /** Shows the image that fits the enabled state. */
    virtual void updateImagesVisibility();

    /** Puts the node in the slot as the child under the tag; false when nothing changed. */
    bool replaceImage(Node*& slot, Node* image, int tag);

    Node* _normalImage = nullptr;
    Node* _selectedImage = nullptr;
    Node* _disabledImage = nullptr;
};

/** A sprite item whose images are sprites made from image files or sprite frames. */
class MenuItemImage : public MenuItemSprite {
public:
    // Every form is null when the item cannot be initialised. An empty file
    // name, or one that does not load, leaves that image out.
    static MenuItemImage* create();
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage);
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const MenuCallback& callback);
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage, Ref* target,
                                 SEL_MenuHandler member);
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage);
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage, const MenuCallback& callback);
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage, Ref* target, SEL_MenuHandler member);

    bool init() override;
    bool initWithNormalImage(const std::string& normalImage, const std::string& selectedImage,
                             const std::string& disabledImage, const MenuCallback& callback);

    void setNormalSpriteFrame(SpriteFrame* frame);
    void setSelectedSpriteFrame(SpriteFrame* frame);
    void setDisabledSpriteFrame(SpriteFrame* frame);

protected:
    MenuItemImage() = default;
};

}  // namespace brim
