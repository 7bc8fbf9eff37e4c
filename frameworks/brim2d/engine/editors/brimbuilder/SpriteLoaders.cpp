/*
 * Builds sprites and labels from a document's properties, with one loader for sprites, one for
 * bitmap font labels and one for system font labels. Each loader first creates an empty node, and
 * its handlers then fill it in one property at a time. A handler that doesn't recognise the name
 * passes the call unchanged to NodeLoader. The loaders have no fields of their own here: what is
 * read goes straight into the node, so the node passed in must be of the type that the loader
 * creates.
 */
#include "editors/brimbuilder/SpriteLoaders.h"

#include "2d/Sprite.h"
#include "2d/labels/Label.h"
#include "editors/brimbuilder/LoaderSupport.h"

namespace brim {

// autoreleasedLoader() takes the new object, so the caller gets a loader it doesn't own.
SpriteLoader* SpriteLoader::create() { return autoreleasedLoader(new SpriteLoader()); }

// The sprite starts without an image; one is set when a displayFrame property with a frame
// arrives.
Node* SpriteLoader::createNode(Node*, CCBReader*) { return Sprite::create(); }

void SpriteLoader::onHandleSpriteFrame(Node* node, Node* parent, const std::string& name, SpriteFrame* frame,
                                       CCBReader* reader)
{
    if (name == "displayFrame") {
        // A null frame leaves the sprite as it is. The property still counts as handled, so it is
        // not passed to the base class.
        if (frame) static_cast<Sprite*>(node)->setSpriteFrame(frame);
    } else {
        NodeLoader::onHandleSpriteFrame(node, parent, name, frame, reader);
    }
}

void SpriteLoader::onHandleByte(Node* node, Node* parent, const std::string& name, unsigned char value,
                                CCBReader* reader)
{
    // applyOpacity() both tests the name and sets the value. Its result must be checked, or
    // properties it did not take would be lost instead of reaching the base class.
    if (!applyOpacity(node, name, value)) NodeLoader::onHandleByte(node, parent, name, value, reader);
}

void SpriteLoader::onHandleColor3(Node* node, Node* parent, const std::string& name, const Color3B& color,
                                  CCBReader* reader)
{
    if (!applyColor(node, name, color)) NodeLoader::onHandleColor3(node, parent, name, color, reader);
}

void SpriteLoader::onHandleFlip(Node* node, Node* parent, const std::string& name, const CCBBoolPair& flip,
                                CCBReader* reader)
{
    // One property carries both axes: {true, false} mirrors the sprite along X and leaves Y
    // unflipped.
    if (name == "flip") {
        auto* sprite = static_cast<Sprite*>(node);
        sprite->setFlippedX(flip[0]);
        sprite->setFlippedY(flip[1]);
    } else {
        NodeLoader::onHandleFlip(node, parent, name, flip, reader);
    }
}

void SpriteLoader::onHandleBlendmode(Node* node, Node* parent, const std::string& name, const BlendFunc& blendFunc,
                                     CCBReader* reader)
{
    // The template argument names the type that the node is treated as, so it has to match what
    // createNode() returns.
    if (!applyBlend<Sprite>(node, name, blendFunc)) NodeLoader::onHandleBlendmode(node, parent, name, blendFunc, reader);
}

LabelBMFontLoader* LabelBMFontLoader::create() { return autoreleasedLoader(new LabelBMFontLoader()); }

// Font and text are separate properties of the same label, set by separate handlers, so neither is
// known yet at this point.
Node* LabelBMFontLoader::createNode(Node*, CCBReader*) { return Label::create(); }

void LabelBMFontLoader::onHandleFntFile(Node* node, Node* parent, const std::string& name,
                                        const std::string& fntFile, CCBReader* reader)
{
    if (name == "fntFile") {
        // The font file is set on the existing label with a zero vector as the second argument;
        // the text is left to onHandleText().
        static_cast<Label*>(node)->setBMFontFilePath(fntFile, Vec2::ZERO);
    } else {
        NodeLoader::onHandleFntFile(node, parent, name, fntFile, reader);
    }
}

void LabelBMFontLoader::onHandleText(Node* node, Node* parent, const std::string& name, const std::string& text,
                                     CCBReader* reader)
{
    // The text property is named "string", although it arrives through the text handler.
    if (name == "string") {
        static_cast<Label*>(node)->setString(text);
    } else {
        NodeLoader::onHandleText(node, parent, name, text, reader);
    }
}

void LabelBMFontLoader::onHandleByte(Node* node, Node* parent, const std::string& name, unsigned char value,
                                     CCBReader* reader)
{
    // Opacity follows the same try-then-forward pattern as in SpriteLoader, here on a Label.
    if (!applyOpacity(node, name, value)) NodeLoader::onHandleByte(node, parent, name, value, reader);
}

void LabelBMFontLoader::onHandleColor3(Node* node, Node* parent, const std::string& name, const Color3B& color,
                                       CCBReader* reader)
{
    if (!applyColor(node, name, color)) NodeLoader::onHandleColor3(node, parent, name, color, reader);
}

void LabelBMFontLoader::onHandleBlendmode(Node* node, Node* parent, const std::string& name,
                                          const BlendFunc& blendFunc, CCBReader* reader)
{
    // Label is given as the type here, since this loader's nodes are labels and not sprites.
    if (!applyBlend<Label>(node, name, blendFunc)) NodeLoader::onHandleBlendmode(node, parent, name, blendFunc, reader);
}

LabelTTFLoader* LabelTTFLoader::create() { return autoreleasedLoader(new LabelTTFLoader()); }

// The same empty Label as for bitmap fonts; it is the handlers below that make it a system font
// label.
Node* LabelTTFLoader::createNode(Node*, CCBReader*) { return Label::create(); }

void LabelTTFLoader::onHandleFontTTF(Node* node, Node* parent, const std::string& name, const std::string& fontTTF,
                                     CCBReader* reader)
{
    // The value is handed over as a system font name, and the size comes separately through
    // onHandleFloatScale().
    if (name == "fontName") {
        static_cast<Label*>(node)->setSystemFontName(fontTTF);
    } else {
        NodeLoader::onHandleFontTTF(node, parent, name, fontTTF, reader);
    }
}

void LabelTTFLoader::onHandleFloatScale(Node* node, Node* parent, const std::string& name, float value,
                                        CCBReader* reader)
{
    // The font size is delivered as a scaled float, so it is looked for here and not in a plain
    // float handler. The value is used as received.
    if (name == "fontSize") {
        static_cast<Label*>(node)->setSystemFontSize(value);
    } else {
        NodeLoader::onHandleFloatScale(node, parent, name, value, reader);
    }
}

void LabelTTFLoader::onHandleIntegerLabeled(Node* node, Node* parent, const std::string& name, int value,
                                            CCBReader* reader)
{
    auto* label = static_cast<Label*>(node);
    if (name == "horizontalAlignment") {
        // setAlignment() takes both axes at once, so the other axis is read back from the label
        // and passed in again. This lets the two properties arrive in either order without one
        // resetting the other.
        label->setAlignment(TextHAlignment(value), label->getVerticalAlignment());
    } else if (name == "verticalAlignment") {
        label->setAlignment(label->getHorizontalAlignment(), TextVAlignment(value));
    } else {
        NodeLoader::onHandleIntegerLabeled(node, parent, name, value, reader);
    }
}

void LabelTTFLoader::onHandleSize(Node* node, Node* parent, const std::string& name, const Size& size,
                                  CCBReader* reader)
{
    if (name == "dimensions") {
        // The conversion to unsigned drops the fraction: a size of 120.7 by 40.2 becomes 120 by
        // 40.
        static_cast<Label*>(node)->setDimensions(unsigned(size.width), unsigned(size.height));
    } else {
        NodeLoader::onHandleSize(node, parent, name, size, reader);
    }
}

void LabelTTFLoader::onHandleText(Node* node, Node* parent, const std::string& name, const std::string& text,
                                  CCBReader* reader)
{
    // Setting the text doesn't depend on the font name or size having been read already.
    if (name == "string") {
        static_cast<Label*>(node)->setString(text);
    } else {
        NodeLoader::onHandleText(node, parent, name, text, reader);
    }
}

void LabelTTFLoader::onHandleByte(Node* node, Node* parent, const std::string& name, unsigned char value,
                                  CCBReader* reader)
{
    if (!applyOpacity(node, name, value)) NodeLoader::onHandleByte(node, parent, name, value, reader);
}

void LabelTTFLoader::onHandleColor3(Node* node, Node* parent, const std::string& name, const Color3B& color,
                                    CCBReader* reader)
{
    if (!applyColor(node, name, color)) NodeLoader::onHandleColor3(node, parent, name, color, reader);
}

void LabelTTFLoader::onHandleBlendmode(Node* node, Node* parent, const std::string& name, const BlendFunc& blendFunc,
                                       CCBReader* reader)
{
    // As in the other two loaders, a blend property that is not taken goes on to NodeLoader.
    if (!applyBlend<Label>(node, name, blendFunc)) NodeLoader::onHandleBlendmode(node, parent, name, blendFunc, reader);
}

}  // namespace brim
