/*
 * Holds the data of rich text pieces; no renderer is built here. Each create allocates an element
 * and passes it with the result of init to autoreleasedIfInitialised, and each subclass init runs
 * the base init before storing its own fields. RichText later reads the fields to build labels and
 * sprites.
 */
#include "ui/RichElement.h"

#include "2d/Node.h"
#include "2d/actions/ActionSupport.h"
#include "foundation/Macros.h"

namespace brim {
namespace ui {

RichElement::~RichElement() = default;

// Cannot fail itself; the subclasses still pass a false result on.
bool RichElement::init(int tag, const Color3B& color, uint8_t opacity) {
    _tag = tag;
    _color = color;
    _opacity = opacity;
    return true;
}

RichElementText::~RichElementText() = default;

RichElementText* RichElementText::create(int tag, const Color3B& color, uint8_t opacity, const std::string& text,
                                         const std::string& fontName, float fontSize) {
    auto* element = new RichElementText();
    return autoreleasedIfInitialised(element, element->init(tag, color, opacity, text, fontName, fontSize));
}

bool RichElementText::init(int tag, const Color3B& color, uint8_t opacity, const std::string& text,
                           const std::string& fontName, float fontSize) {
    if (!RichElement::init(tag, color, opacity)) return false;
    _text = text;
    // Stored as given: whether it names a font file or a system font is settled when a label is
    // made.
    _fontName = fontName;
    _fontSize = fontSize;
    return true;
}

RichElementImage::~RichElementImage() = default;

RichElementImage* RichElementImage::create(int tag, const Color3B& color, uint8_t opacity,
                                           const std::string& filePath) {
    auto* element = new RichElementImage();
    return autoreleasedIfInitialised(element, element->init(tag, color, opacity, filePath));
}

bool RichElementImage::init(int tag, const Color3B& color, uint8_t opacity, const std::string& filePath) {
    if (!RichElement::init(tag, color, opacity)) return false;
    // The file is not opened here, so a bad path still gives a valid element and shows up only
    // when RichText makes the sprite.
    _filePath = filePath;
    return true;
}

// Gives back the reference taken in init.
RichElementCustomNode::~RichElementCustomNode() { BRIM_SAFE_RELEASE(_customNode); }

RichElementCustomNode* RichElementCustomNode::create(int tag, const Color3B& color, uint8_t opacity,
                                                     Node* customNode) {
    auto* element = new RichElementCustomNode();
    return autoreleasedIfInitialised(element, element->init(tag, color, opacity, customNode));
}

bool RichElementCustomNode::init(int tag, const Color3B& color, uint8_t opacity, Node* customNode) {
    if (!RichElement::init(tag, color, opacity)) return false;
    // The element's own reference lets the node outlive its removal from a container when the
    // layout is rebuilt.
    assignRetained(_customNode, customNode);
    return true;
}

}  // namespace ui
}  // namespace brim
