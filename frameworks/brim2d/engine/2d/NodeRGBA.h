/*
 * Gives a node a second, abstract face for colour and opacity: code that holds only the interface
 * can drive the node without knowing its class. The concrete class forwards each interface call to
 * the Node base and keeps no state of its own, so calls through either pointer type read and
 * change the same values.
 */
#pragma once

#include <cstdint>

#include "2d/Node.h"

namespace brim {

/**
 * The colour interface of the engine's previous interface. Kept for scripts
 * and editor data that still name it; Node itself carries these operations.
 */
class __RGBAProtocol {
public:
    // Virtual, so that a delete through an interface pointer runs the node's destructors too.
    virtual ~__RGBAProtocol() = default;
    virtual void setColor(const Color3B& color) = 0;
    virtual const Color3B& getColor() const = 0;
    virtual const Color3B& getDisplayedColor() const = 0;
    virtual uint8_t getDisplayedOpacity() const = 0;
    virtual uint8_t getOpacity() const = 0;
    virtual void setOpacity(uint8_t opacity) = 0;
    virtual void setOpacityModifyRGB(bool value) = 0;
    virtual bool isOpacityModifyRGB() const = 0;
    virtual bool isCascadeColorEnabled() const = 0;
    virtual void setCascadeColorEnabled(bool enabled) = 0;
    virtual void updateDisplayedColor(const Color3B& color) = 0;
    virtual bool isCascadeOpacityEnabled() const = 0;
    virtual void setCascadeOpacityEnabled(bool enabled) = 0;
    virtual void updateDisplayedOpacity(uint8_t opacity) = 0;
};

/** A Node reached through the old colour interface: every operation is Node's. */
class __NodeRGBA : public Node, public __RGBAProtocol {
public:
    // A node whose init fails is deleted directly, since no one else holds it yet. On success the
    // caller gets an autoreleased node and must retain it or add it to a parent to keep it.
    static __NodeRGBA* create() {
        auto* node = new __NodeRGBA();
        if (!node->init()) {
            delete node;
            return nullptr;
        }
        node->autorelease();
        return node;
    }

    // The Node:: qualifier is needed here and in the forwards below: an unqualified call would
    // find this override again and recurse without end.
    void setColor(const Color3B& color) override { Node::setColor(color); }
    const Color3B& getColor() const override { return Node::getColor(); }
    const Color3B& getDisplayedColor() const override { return Node::getDisplayedColor(); }
    uint8_t getDisplayedOpacity() const override { return Node::getDisplayedOpacity(); }
    uint8_t getOpacity() const override { return Node::getOpacity(); }
    void setOpacity(uint8_t opacity) override { Node::setOpacity(opacity); }
    void setOpacityModifyRGB(bool value) override { Node::setOpacityModifyRGB(value); }
    bool isOpacityModifyRGB() const override { return Node::isOpacityModifyRGB(); }
    bool isCascadeColorEnabled() const override { return Node::isCascadeColorEnabled(); }
    void setCascadeColorEnabled(bool enabled) override { Node::setCascadeColorEnabled(enabled); }
    void updateDisplayedColor(const Color3B& color) override { Node::updateDisplayedColor(color); }
    bool isCascadeOpacityEnabled() const override { return Node::isCascadeOpacityEnabled(); }
    void setCascadeOpacityEnabled(bool enabled) override {
        Node::setCascadeOpacityEnabled(enabled);
    }
    void updateDisplayedOpacity(uint8_t opacity) override { Node::updateDisplayedOpacity(opacity); }

protected:
    // Protected, so that outside code goes through create and gets an initialised, autoreleased
    // node, while subclasses can still construct their base.
    __NodeRGBA() = default;
};

}  // namespace brim
