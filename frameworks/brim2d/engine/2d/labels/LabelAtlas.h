#pragma once

#include <string>

#include "2d/AtlasNode.h"
#include "2d/labels/Label.h"

namespace brim {

class Texture2D;

/**
 * A one-line text of single-byte characters drawn from a char-map image:
 * equal cells, one per character code in code order from a first character,
 * one quad per character. The fixed-width label of digits and score
 * counters: no layout, kerning or wrapping.
 */
class LabelAtlas : public AtlasNode, public LabelProtocol {
public:
    /** An empty label, not initialised. */
    static LabelAtlas* create();
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                              int startCharMap);
    /** The char map described by a plist: "textureFilename", "itemWidth", "itemHeight", "firstChar". */
    static LabelAtlas* create(const std::string& text, const std::string& plistFile);

    LabelAtlas() = default;

    /** False when the image does not load or a cell would be empty. */
    bool initWithString(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                        int startCharMap);
    bool initWithString(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    /** Cell sizes in the plist are pixels; they become points at the content scale. */
    bool initWithString(const std::string& text, const std::string& plistFile);

    void setString(const std::string& text) override;
    const std::string& getString() const override { return _string; }

    void updateAtlasValues() override;
    std::string getDescription() const override;

protected:
    void updateColor() override;

    std::string _string;
    unsigned char _mapStartChar = 0;
};

}  // namespace brim
