/*
 * Makes plain, coloured and gradient layers and menus, and applies document properties to them.
 * LayerLoader handles the input switches, and the other three loaders derive from it, so a name
 * they do not claim passes through LayerLoader's handlers and ends at NodeLoader. The colour
 * loader has one colour and opacity, the gradient loader a pair of each.
 */
#include "editors/brimbuilder/LayerLoaders.h"

#include "2d/Layer.h"
#include "2d/LayerColor.h"
#include "2d/Menu.h"
#include "editors/brimbuilder/LoaderSupport.h"

namespace brim {

LayerLoader* LayerLoader::create() { return autoreleasedLoader(new LayerLoader()); }

Node* LayerLoader::createNode(Node*, CCBReader*) { return Layer::create(); }

void LayerLoader::onHandleCheck(Node* node, Node* parent, const std::string& name, bool value, CCBReader* reader)
{
    // Also runs for the nodes of the derived loaders, so whatever their createNode returns must be
    // a Layer.
    auto* layer = static_cast<Layer*>(node);
    if (name == "isTouchEnabled") {
        layer->setTouchEnabled(value);
    } else if (name == "isAccelerometerEnabled") {
        layer->setAccelerometerEnabled(value);
    } else if (name == "isMouseEnabled" || name == "isKeyboardEnabled") {
        // The desktop has no separate switches for these: the file's value is not used.
    } else {
        NodeLoader::onHandleCheck(node, parent, name, value, reader);
    }
}

LayerColorLoader* LayerColorLoader::create() { return autoreleasedLoader(new LayerColorLoader()); }

Node* LayerColorLoader::createNode(Node*, CCBReader*) { return LayerColor::create(); }

void LayerColorLoader::onHandleByte(Node* node, Node* parent, const std::string& name, unsigned char value,
                                    CCBReader* reader)
{
    // LayerLoader has no onHandleByte of its own, so names other than "opacity" end up in
    // NodeLoader's version. Naming the direct base keeps the chain intact if LayerLoader gains
    // one.
    if (!applyOpacity(node, name, value)) LayerLoader::onHandleByte(node, parent, name, value, reader);
}

void LayerColorLoader::onHandleColor3(Node* node, Node* parent, const std::string& name, const Color3B& color,
                                      CCBReader* reader)
{
    if (!applyColor(node, name, color)) LayerLoader::onHandleColor3(node, parent, name, color, reader);
}

void LayerColorLoader::onHandleBlendmode(Node* node, Node* parent, const std::string& name,
                                         const BlendFunc& blendFunc, CCBReader* reader)
{
    if (name == "blendFunc") {
        static_cast<LayerColor*>(node)->setBlendFunc(blendFunc);
    } else {
        LayerLoader::onHandleBlendmode(node, parent, name, blendFunc, reader);
    }
}

LayerGradientLoader* LayerGradientLoader::create() { return autoreleasedLoader(new LayerGradientLoader()); }

Node* LayerGradientLoader::createNode(Node*, CCBReader*) { return LayerGradient::create(); }

void LayerGradientLoader::onHandleByte(Node* node, Node* parent, const std::string& name, unsigned char value,
                                       CCBReader* reader)
{
    // The gradient loader does not derive from LayerColorLoader: a plain "opacity" is not claimed
    // here and goes up to NodeLoader. The same holds for "color" in the handler below.
    auto* gradient = static_cast<LayerGradient*>(node);
    if (name == "startOpacity") {
        gradient->setStartOpacity(value);
    } else if (name == "endOpacity") {
        gradient->setEndOpacity(value);
    } else {
        LayerLoader::onHandleByte(node, parent, name, value, reader);
    }
}

void LayerGradientLoader::onHandleColor3(Node* node, Node* parent, const std::string& name, const Color3B& color,
                                         CCBReader* reader)
{
    auto* gradient = static_cast<LayerGradient*>(node);
    if (name == "startColor") {
        // Each end is a separate property, so setting the start leaves the end colour to its own
        // call.
        gradient->setStartColor(color);
    } else if (name == "endColor") {
        gradient->setEndColor(color);
    } else {
        LayerLoader::onHandleColor3(node, parent, name, color, reader);
    }
}

void LayerGradientLoader::onHandlePoint(Node* node, Node* parent, const std::string& name, const Vec2& point,
                                        CCBReader* reader)
{
    if (name == "vector") {
        // The direction arrives as an ordinary point and is passed on as it is, without being
        // normalised here.
        static_cast<LayerGradient*>(node)->setVector(point);
    } else {
        LayerLoader::onHandlePoint(node, parent, name, point, reader);
    }
}

void LayerGradientLoader::onHandleBlendmode(Node* node, Node* parent, const std::string& name,
                                            const BlendFunc& blendFunc, CCBReader* reader)
{
    if (name == "blendFunc") {
        static_cast<LayerGradient*>(node)->setBlendFunc(blendFunc);
    } else {
        LayerLoader::onHandleBlendmode(node, parent, name, blendFunc, reader);
    }
}

MenuLoader* MenuLoader::create() { return autoreleasedLoader(new MenuLoader()); }

Node* MenuLoader::createNode(Node*, CCBReader*)
{
    Menu* menu = Menu::create();
    // Replaces the size that Menu::create gave, before any property handler can run on the node.
    menu->setContentSize(Size::ZERO);
    return menu;
}

}  // namespace brim
