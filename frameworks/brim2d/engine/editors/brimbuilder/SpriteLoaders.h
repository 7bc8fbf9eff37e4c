/*
 * Declares the loaders for sprites and for the two sorts of label. They all derive directly from
 * NodeLoader and not from each other, so opacity, colour and blend handling is declared separately
 * in each, and a change to one doesn't reach the others. Outside code gets a loader from create()
 * and works through the base class, as the overrides are protected.
 */
#pragma once

#include "editors/brimbuilder/NodeLoader.h"

namespace brim {

/** Makes an empty Sprite and takes its frame, tint, flips and blend. */
class SpriteLoader : public NodeLoader {
public:
    // Returns an autoreleased loader; retain it to keep it.
    static SpriteLoader* create();

protected:
    // Must return a Sprite, because the handlers cast the node without checking.
    Node* createNode(Node* parent, CCBReader* reader) override;
    // The frame may be null, in which case the sprite keeps its present look.
    void onHandleSpriteFrame(Node* node, Node* parent, const std::string& name, SpriteFrame* frame,
                             CCBReader* reader) override;
    void onHandleByte(Node* node, Node* parent, const std::string& name, unsigned char value,
                      CCBReader* reader) override;
    void onHandleColor3(Node* node, Node* parent, const std::string& name, const Color3B& color,
                        CCBReader* reader) override;
    // Index 0 of the pair is the X flip and index 1 the Y flip.
    void onHandleFlip(Node* node, Node* parent, const std::string& name, const CCBBoolPair& flip,
                      CCBReader* reader) override;
    void onHandleBlendmode(Node* node, Node* parent, const std::string& name, const BlendFunc& blendFunc,
                           CCBReader* reader) override;
};

/** Makes an empty Label and gives it a bitmap font. */
class LabelBMFontLoader : public NodeLoader {
public:
    static LabelBMFontLoader* create();

protected:
    // Must return a Label, which the font and text handlers cast to.
    Node* createNode(Node* parent, CCBReader* reader) override;
    // Takes the path of the bitmap font file; LabelTTFLoader has no such override and takes a font
    // name instead.
    void onHandleFntFile(Node* node, Node* parent, const std::string& name, const std::string& fntFile,
                         CCBReader* reader) override;
    void onHandleText(Node* node, Node* parent, const std::string& name, const std::string& text,
                      CCBReader* reader) override;
    void onHandleByte(Node* node, Node* parent, const std::string& name, unsigned char value,
                      CCBReader* reader) override;
    void onHandleColor3(Node* node, Node* parent, const std::string& name, const Color3B& color,
                        CCBReader* reader) override;
    void onHandleBlendmode(Node* node, Node* parent, const std::string& name, const BlendFunc& blendFunc,
                           CCBReader* reader) override;
};

/** Makes an empty Label drawn in a system font. */
class LabelTTFLoader : public NodeLoader {
public:
    static LabelTTFLoader* create();

protected:
    // Also returns a Label, so the two label loaders differ in their handlers and not in their
    // node type.
    Node* createNode(Node* parent, CCBReader* reader) override;
    void onHandleFontTTF(Node* node, Node* parent, const std::string& name, const std::string& fontTTF,
                         CCBReader* reader) override;
    void onHandleFloatScale(Node* node, Node* parent, const std::string& name, float value,
                            CCBReader* reader) override;
    // Handles both alignments, changing one axis and keeping the other.
    void onHandleIntegerLabeled(Node* node, Node* parent, const std::string& name, int value,
                                CCBReader* reader) override;
    // Sets the label's dimensions in whole units, cutting off fractions.
    void onHandleSize(Node* node, Node* parent, const std::string& name, const Size& size,
                      CCBReader* reader) override;
    void onHandleText(Node* node, Node* parent, const std::string& name, const std::string& text,
                      CCBReader* reader) override;
    void onHandleByte(Node* node, Node* parent, const std::string& name, unsigned char value,
                      CCBReader* reader) override;
    void onHandleColor3(Node* node, Node* parent, const std::string& name, const Color3B& color,
                        CCBReader* reader) override;
    void onHandleBlendmode(Node* node, Node* parent, const std::string& name, const BlendFunc& blendFunc,
                           CCBReader* reader) override;
};

}  // namespace brim
