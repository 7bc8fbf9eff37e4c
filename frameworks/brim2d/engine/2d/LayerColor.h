#pragma once

#include "2d/BlendProtocol.h"
#include "2d/Layer.h"
#include "foundation/Types.h"
#include "foundation/Vector.h"
#include "foundation/math/Vec3.h"
#include "renderer/CustomCommand.h"

#include <vector>

namespace brim {

// A layer that fills its content rectangle with one colour, as a triangle
// strip of four corners drawn through a custom command.
class LayerColor : public Layer, public BlendProtocol {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    LayerColor() = default;
    ~LayerColor() override;

    bool init() override;
    virtual bool initWithColor(const Color4B& color, float width, float height);
    virtual bool initWithColor(const Color4B& color);

    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);

    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    BlendFunc getBlendFunc() const override { return _blendFunc; }

    std::string getDescription() const override;
    void setContentSize(const Size& size) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    // Corners in node space: (0, 0), (w, 0), (0, h), (w, h), and their colours.
    const Vec2* getSquareVertices() const { return _squareVertices; }
    const Color4F* getSquareColors() const { return _squareColors; }

protected:
    void updateColor() override;
    void onDraw(const Mat4& transform, uint32_t flags);

    BlendFunc _blendFunc{1, 771};  // GL_ONE, GL_ONE_MINUS_SRC_ALPHA until an init runs
    Vec2 _squareVertices[4];
    Color4F _squareColors[4];
    CustomCommand _customCommand;
    Vec3 _noMVPVertices[4];
};

// A colour layer whose corners interpolate from a start colour and opacity
// (the layer's own colour) to an end colour and opacity along a vector.
class LayerGradient : public LayerColor {
public:
    static LayerGradient* create();
    static LayerGradient* create(const Color4B& start, const Color4B& end);
    static LayerGradient* create(const Color4B& start, const Color4B& end, const Vec2& along);

    bool init() override;
    virtual bool initWithColor(const Color4B& start, const Color4B& end);
    virtual bool initWithColor(const Color4B& start, const Color4B& end, const Vec2& along);
    using LayerColor::initWithColor;

    void setStartColor(const Color3B& color) { setColor(color); }
    const Color3B& getStartColor() const { return _realColor; }
    void setEndColor(const Color3B& color);
    const Color3B& getEndColor() const { return _endColor; }
    void setStartOpacity(uint8_t opacity);
    uint8_t getStartOpacity() const { return _startOpacity; }
    void setEndOpacity(uint8_t opacity);
    uint8_t getEndOpacity() const { return _endOpacity; }
    void setVector(const Vec2& along);
    const Vec2& getVector() const { return _alongVector; }
    void setCompressedInterpolation(bool compressed);
    bool isCompressedInterpolation() const { return _compressedInterpolation; }

    std::string getDescription() const override;

protected:
    void updateColor() override;

    Color3B _startColor{0, 0, 0};
    Color3B _endColor{0, 0, 0};
    uint8_t _startOpacity = 255;
    uint8_t _endOpacity = 255;
    Vec2 _alongVector{0.0f, -1.0f};
    bool _compressedInterpolation = true;
};

// Holds a list of layers and shows one of them as its child at a time.
class LayerMultiplex : public Layer {
public:
    static LayerMultiplex* create();
    // The list ends with a null pointer.
    static LayerMultiplex* create(Layer* layer, ...);
    static LayerMultiplex* createWithLayer(Layer* layer);
    static LayerMultiplex* createWithArray(const Vector<Layer*>& layers);

    ~LayerMultiplex() override;

    bool init() override;
    bool initWithLayers(Layer* layer, const std::vector<Layer*>& others);
    bool initWithArray(const Vector<Layer*>& layers);

    void addLayer(Layer* layer);
    // Both refuse, with a log line, an index outside the list or an entry
    // emptied by switchToAndReleaseMe.
    void switchTo(int n);
    void switchToAndReleaseMe(int n);

    std::size_t getLayerCount() const { return _layers.size(); }
    Layer* getLayerAt(std::size_t index) const { return index < _layers.size() ? _layers[index] : nullptr; }
    unsigned int getEnabledLayer() const { return _enabledLayer; }

    std::string getDescription() const override;

private:
    bool canSwitchTo(int n, const char* operation) const;

    unsigned int _enabledLayer = 0;
    std::vector<Layer*> _layers;  // each retained; null once released by switchToAndReleaseMe
};

}  // namespace brim
