#pragma once

#include <string>

#include "ui/Widget.h"

namespace brim {

class Label;

namespace ui {

/**
 * A text widget drawn from a character-map image: fixed-size cells holding
 * consecutive characters, the first cell showing the start character.
 */
class TextAtlas : public Widget {
public:
    /** Not initialised: scripts' "new" runs init, the engine uses create. */
    TextAtlas();

    /** Fits the atlas label to the content size (scripts may call it). */
    void adaptRenderers() override;

    static TextAtlas* create();
    static TextAtlas* create(const std::string& stringValue, const std::string& charMapFile, int itemWidth,
                             int itemHeight, const std::string& startCharMap);
    /** The object factory's entry. */
    static Ref* createInstance();

    ~TextAtlas() override;

    /** "TextAtlas". */
    std::string getDescription() const override;

    /**
     * The first byte of `startCharMap` is the character of the first cell,
     * taken as a signed byte as the character map expects.
     */
    void setProperty(const std::string& stringValue, const std::string& charMapFile, int itemWidth,
                     int itemHeight, const std::string& startCharMap);
    void setString(const std::string& value);
    const std::string& getString() const;
    int getStringLength() const;

    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;

protected:
    void initRenderer() override;
    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

private:
    void labelChanged();

    Label* _labelAtlasRenderer = nullptr;  // a protected child
    std::string _stringValue;
    std::string _charMapFileName;
    int _itemWidth = 0;
    int _itemHeight = 0;
    std::string _startCharMap;
    bool _atlasFitPending = true;
    bool _charMapLoaded = false;
};

}  // namespace ui
}  // namespace brim
