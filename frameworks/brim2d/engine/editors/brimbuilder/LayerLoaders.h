#pragma once

#include "editors/brimbuilder/NodeLoader.h"

namespace brim {

/** Makes a Layer and takes its input switches. */
class LayerLoader : public NodeLoader {
public:
    static LayerLoader* create();

protected:
    Node* createNode(Node* parent, CCBReader* reader) override;
    void onHandleCheck(Node* node, Node* parent, const std::string& name, bool value, CCBReader* reader) override;
};

/** Makes a LayerColor and takes its colour, opacity and blend. */
class LayerColorLoader : public LayerLoader {
public:
    static LayerColorLoader* create();

protected:
    Node* createNode(Node* parent, CCBReader* reader) override;
    void onHandleByte(Node* node, Node* parent, const std::string& name, unsigned char value,
                      CCBReader* reader) override;
    void onHandleColor3(Node* node, Node* parent, const std::string& name, const Color3B& color,
                        CCBReader* reader) override;
    void onHandleBlendmode(Node* node, Node* parent, const std::string& name, const BlendFunc& blendFunc,
                           CCBReader* reader) override;
};

/** Makes a LayerGradient and takes its two ends and direction. */
class LayerGradientLoader : public LayerLoader {
public:
    static LayerGradientLoader* create();

protected:
    Node* createNode(Node* parent, CCBReader* reader) override;
    void onHandleByte(Node* node, Node* parent, const std::string& name, unsigned char value,
                      CCBReader* reader) override;
    void onHandleColor3(Node* node, Node* parent, const std::string& name, const Color3B& color,
                        CCBReader* reader) override;
    void onHandlePoint(Node* node, Node* parent, const std::string& name, const Vec2& point,
                       CCBReader* reader) override;
    void onHandleBlendmode(Node* node, Node* parent, const std::string& name, const BlendFunc& blendFunc,
                           CCBReader* reader) override;
};

/** Makes a Menu; its size starts empty, as the editor draws it. */
class MenuLoader : public LayerLoader {
public:
    static MenuLoader* create();

protected:
    Node* createNode(Node* parent, CCBReader* reader) override;
};

}  // namespace brim
