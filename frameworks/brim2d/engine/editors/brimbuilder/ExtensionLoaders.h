/*
 * Declares the loaders that turn document properties into nine-slice sprites, scroll views and
 * control buttons. Each concrete loader makes its widget in createNode and overrides just the
 * typed handlers in which it treats some property name specially; the other handlers are
 * inherited. A handler receives the node, the name and a value that is already decoded. Handlers
 * that need a widget's own setters use an unchecked cast, so a loader may only be given nodes of
 * the kind its createNode makes.
 */
#pragma once

#include "editors/brimbuilder/NodeLoader.h"

namespace brim {

/** Makes a Scale9Sprite anchored at its corner; its size comes from "preferedSize". */
class Scale9SpriteLoader : public NodeLoader {
public:
    // The loader comes autoreleased: a caller that wants to keep it must retain it.
    static Scale9SpriteLoader* create();

protected:
    // Uses neither argument: the new sprite is returned without being added to the parent.
    Node* createNode(Node* parent, CCBReader* reader) override;
    void onHandleSpriteFrame(Node* node, Node* parent, const std::string& name, SpriteFrame* frame,
                             CCBReader* reader) override;
    void onHandleFloat(Node* node, Node* parent, const std::string& name, float value, CCBReader* reader) override;
    void onHandleSize(Node* node, Node* parent, const std::string& name, const Size& size,
                      CCBReader* reader) override;
    // Opacity and colour are set through Node's own interface, so these two handlers need no cast.
    void onHandleByte(Node* node, Node* parent, const std::string& name, unsigned char value,
                      CCBReader* reader) override;
    void onHandleColor3(Node* node, Node* parent, const std::string& name, const Color3B& color,
                        CCBReader* reader) override;
    // Consumes "blendFunc" without applying it; other names still reach the base class.
    void onHandleBlendmode(Node* node, Node* parent, const std::string& name, const BlendFunc& blendFunc,
                           CCBReader* reader) override;
};

/** Makes an extension ScrollView; its container is an embedded document. */
class ScrollViewLoader : public NodeLoader {
public:
    static ScrollViewLoader* create();

protected:
    Node* createNode(Node* parent, CCBReader* reader) override;
    // Claims only "container", and replaces the view's container with the given node.
    void onHandleCCBFile(Node* node, Node* parent, const std::string& name, Node* ccbFileNode,
                         CCBReader* reader) override;
    void onHandleSize(Node* node, Node* parent, const std::string& name, const Size& size,
                      CCBReader* reader) override;
    void onHandleFloat(Node* node, Node* parent, const std::string& name, float value, CCBReader* reader) override;
    void onHandleIntegerLabeled(Node* node, Node* parent, const std::string& name, int value,
                                CCBReader* reader) override;
    void onHandleCheck(Node* node, Node* parent, const std::string& name, bool value, CCBReader* reader) override;
};

/** The base of the loaders of extension controls: makes nothing itself. */
class ControlLoader : public NodeLoader {
protected:
    // Stays pure, so every concrete control loader must supply its own node. That node has to be a
    // Control, because both handlers below cast to it.
    Node* createNode(Node* parent, CCBReader* reader) override = 0;
    void onHandleBlockControl(Node* node, Node* parent, const std::string& name, BlockControlData* blockControlData,
                              CCBReader* reader) override;
    void onHandleCheck(Node* node, Node* parent, const std::string& name, bool value, CCBReader* reader) override;
};

/**
 * Makes a ControlButton. A name ending in "|1", "|2" or "|3" addresses the
 * normal, highlighted or disabled state.
 */
class ControlButtonLoader : public ControlLoader {
public:
    static ControlButtonLoader* create();

protected:
    Node* createNode(Node* parent, CCBReader* reader) override;
    // Adds "zoomOnTouchDown" to the switches that ControlLoader already handles.
    void onHandleCheck(Node* node, Node* parent, const std::string& name, bool value, CCBReader* reader) override;
    void onHandleString(Node* node, Node* parent, const std::string& name, const std::string& value,
                        CCBReader* reader) override;
    void onHandleFontTTF(Node* node, Node* parent, const std::string& name, const std::string& fontTTF,
                         CCBReader* reader) override;
    void onHandleFloatScale(Node* node, Node* parent, const std::string& name, float value,
                            CCBReader* reader) override;
    void onHandleColor3(Node* node, Node* parent, const std::string& name, const Color3B& color,
                        CCBReader* reader) override;
    // Takes one background per state; a null frame changes nothing.
    void onHandleSpriteFrame(Node* node, Node* parent, const std::string& name, SpriteFrame* frame,
                             CCBReader* reader) override;
    void onHandlePoint(Node* node, Node* parent, const std::string& name, const Vec2& point,
                       CCBReader* reader) override;
    void onHandleSize(Node* node, Node* parent, const std::string& name, const Size& size,
                      CCBReader* reader) override;
};

}  // namespace brim
