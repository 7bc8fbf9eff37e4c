#pragma once

#include <string>

#include "2d/MenuItem.h"

namespace brim {

class Label;

/**
 * An item showing a label node. While pressed it zooms to 1.2 times its
 * resting scale over 0.1 s and back on release; activation snaps it back at
 * once. While disabled it shows the disabled colour and keeps its own
 * colour to restore.
 */
class MenuItemLabel : public MenuItem {
public:
    /** The tag of the press zoom action. */
    static constexpr int kZoomActionTag = int(0xC0C05002u);

    static MenuItemLabel* create(Node* label);
    static MenuItemLabel* create(Node* label, const MenuCallback& callback);
    static MenuItemLabel* create(Node* label, Ref* target, SEL_MenuHandler member);

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    /** Sets the text through the label's LabelProtocol and resizes the item to the label. */
    void setString(const std::string& text);

    const Color3B& getDisabledColor() const { return _disabledColor; }
    void setDisabledColor(const Color3B& color) { _disabledColor = color; }
    Node* getLabel() const { return _label; }
    /** The label becomes the item's child, anchored at its lower left; the item takes its size. */
    void setLabel(Node* label);

    bool initWithLabel(Node* label, const MenuCallback& callback);

protected:
    MenuItemLabel() = default;

    /** Makes the item its size again after the label's text or font changed. */
    void fitToLabel();

    Color3B _colorBackup = Color3B(255, 255, 255);
    float _originalScale = 1.0f;
    Color3B _disabledColor = Color3B(126, 126, 126);
    Node* _label = nullptr;
};

/** A label item whose label is a LabelAtlas: single-byte text drawn from a char-map image. */
class MenuItemAtlasFont : public MenuItemLabel {
public:
    static MenuItemAtlasFont* create(const std::string& text, const std::string& charMapFile, int itemWidth,
                                     int itemHeight, char startCharMap);
    static MenuItemAtlasFont* create(const std::string& text, const std::string& charMapFile, int itemWidth,
                                     int itemHeight, char startCharMap, const MenuCallback& callback);
    static MenuItemAtlasFont* create(const std::string& text, const std::string& charMapFile, int itemWidth,
                                     int itemHeight, char startCharMap, Ref* target, SEL_MenuHandler member);

    bool initWithString(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                        char startCharMap, const MenuCallback& callback);

protected:
    MenuItemAtlasFont() = default;
};

/**
 * A label item whose label is a system-font Label. New items take the
 * process-wide default font name and size in force when they are made.
 */
class MenuItemFont : public MenuItemLabel {
public:
    static MenuItemFont* create(const std::string& text);
    static MenuItemFont* create(const std::string& text, const MenuCallback& callback);
    static MenuItemFont* create(const std::string& text, Ref* target, SEL_MenuHandler member);

    /** The defaults for items made from now on: "Marker Felt" and 32 at start-up. */
    static void setFontSize(int size);
    static int getFontSize();
    static void setFontName(const std::string& name);
    static const std::string& getFontName();

    /** This item's own font, applied to its label; the item takes the label's new size. */
    void setFontSizeObj(int size);
    int getFontSizeObj() const { return _fontSize; }
    void setFontNameObj(const std::string& name);
    const std::string& getFontNameObj() const { return _fontName; }

    bool initWithString(const std::string& text, const MenuCallback& callback);

protected:
    MenuItemFont() = default;

    Label* systemFontLabel() const;

    int _fontSize = 0;
    std::string _fontName;
};

}  // namespace brim
