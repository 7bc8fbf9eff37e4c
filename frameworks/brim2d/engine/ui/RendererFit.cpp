/*
 * Fits, loads and flips the renderer nodes that widgets keep, and sets label fonts and sizes. The
 * nineSlice flag picks the cast, so it must match the node's real type. fitRenderer owns the scale
 * of a plain sprite, while the flip functions own that of a nine-slice one.
 */
#include "ui/RendererFit.h"

#include <cmath>
#include <limits>

#include "2d/Sprite.h"
#include "2d/labels/Label.h"
#include "extensions/Scale9Sprite.h"
#include "platform/FileUtils.h"

namespace brim {
namespace ui {

using extension::Scale9Sprite;

std::optional<Vec2> fitRenderer(Node* renderer, const Size& textureSize, const Widget& widget, bool nineSlice) {
    const Size& content = widget.getContentSize();
    std::optional<Vec2> scale;
    if (widget.isIgnoreContentAdaptWithSize()) {
        if (!nineSlice) {
            renderer->setScale(1.0f);
            scale = Vec2(1.0f, 1.0f);
        }
    } else if (nineSlice) {
        static_cast<Scale9Sprite*>(renderer)->setPreferredSize(content);
        scale = Vec2(1.0f, 1.0f);
    } else {
        // Guards the divisions below; the early return also skips the centring, so the renderer
        // keeps its old position.
        if (textureSize.width <= 0.0f || textureSize.height <= 0.0f) {
            renderer->setScale(1.0f);
            return std::nullopt;
        }
        // Content of 200 x 50 over a texture of 100 x 100 gives a scale of (2, 0.5).
        scale = Vec2(content.width / textureSize.width, content.height / textureSize.height);
        renderer->setScaleX(scale->x);
        renderer->setScaleY(scale->y);
    }
    renderer->setPosition(Vec2(content.width * 0.5f, content.height * 0.5f));
    return scale;
}

void loadRendererImage(Node* renderer, bool nineSlice, const std::string& name, Widget::TextureResType type,
                       const Rect& capInsets) {
    // Other kinds leave before the casts, so below this line anything but LOCAL is PLIST.
    if (type != Widget::TextureResType::LOCAL && type != Widget::TextureResType::PLIST) return;
    const bool file = type == Widget::TextureResType::LOCAL;
    if (nineSlice) {
        auto* image = static_cast<Scale9Sprite*>(renderer);
        if (file) {
            image->initWithFile(name);
        } else {
            image->initWithSpriteFrameName(name);
        }
        image->setCapInsets(capInsets);
        return;
    }
    auto* sprite = static_cast<Sprite*>(renderer);
    if (file) {
        sprite->setTexture(name);
    } else {
        sprite->setSpriteFrame(name);
    }
}

void flipRendererX(Node* renderer, bool nineSlice, bool flipped) {
    if (nineSlice) {
        // Replaces the whole x scale. A plain sprite uses its flag instead, because fitRenderer
        // would overwrite a negative scale.
        renderer->setScaleX(flipped ? -1.0f : 1.0f);
    } else {
        static_cast<Sprite*>(renderer)->setFlippedX(flipped);
    }
}

void flipRendererY(Node* renderer, bool nineSlice, bool flipped) {
    if (nineSlice) {
        renderer->setScaleY(flipped ? -1.0f : 1.0f);
    } else {
        static_cast<Sprite*>(renderer)->setFlippedY(flipped);
    }
}

namespace {

void setLabelTTF(Label* label, const std::string& fontFile, int size) {
    // Edits a copy of the current configuration, so its other settings carry over.
    TTFConfig config = label->getTTFConfig();
    config.fontFilePath = fontFile;
    config.fontSize = size;
    label->setTTFConfig(config);
}

}  // namespace

// Keep the result: it is the trueType argument setLabelFontSize needs later. The system font
// branch leaves the size unset.
bool setLabelFontName(Label* label, const std::string& name, int size) {
    if (FileUtils::getInstance()->isFileExist(name)) {
        setLabelTTF(label, name, size);
        return true;
    }
    label->setSystemFontName(name);
    return false;
}

void setLabelFontSize(Label* label, bool trueType, float size) {
    if (trueType) {
        // The cast drops the fraction, so 18.7 becomes 18.
        setLabelTTF(label, label->getTTFConfig().fontFilePath, int(size));
    } else {
        label->setSystemFontSize(size);
    }
}

unsigned int toLabelDimension(float extent) {
    constexpr auto kLargest = std::numeric_limits<unsigned int>::max();
    if (!(extent > 0.0f)) return 0;  // negative, zero or not a number
    // Must precede the cast; 7.9 passes both tests and becomes 7.
    if (extent >= float(kLargest)) return kLargest;
    return static_cast<unsigned int>(extent);
}

}  // namespace ui
}  // namespace brim
