/*
 * Draws a rectangle in one colour or a gradient, and shows one layer at a time out of a list. The
 * rectangle's corners follow setContentSize and its corner colours follow updateColor, which the
 * gradient overrides to blend two colours. On each draw the corners are transformed into member
 * arrays and a command is queued, and onDraw later feeds those arrays to OpenGL. The multiplexer
 * keeps its own reference to each listed layer, so a hidden one survives while it is not a child.
 */
#include "2d/LayerColor.h"

#include "director/Director.h"
#include "foundation/Log.h"
#include "foundation/math/Vec4.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"

#include <GL/glew.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <new>

namespace brim {

namespace {

// Builds, initialises and autoreleases an object, or gives null. Callers spell out the template
// arguments because initWithColor is overloaded and the argument types pick the overload.
// Reference types in Args also keep the arguments from being copied on the way through. A virtual
// init is still dispatched on the object's real class.
template <typename T, typename... Args>
T* createInitialised(bool (T::*init)(Args...), Args... args)
{
    auto* object = new (std::nothrow) T();
    if (object && (object->*init)(args...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

std::string describe(const char* kind, int tag)
{
    char text[64];
    std::snprintf(text, sizeof text, "<%s | Tag = %d>", kind, tag);
    return text;
}

}  // namespace

// LayerColor -----------------------------------------------------------------------

LayerColor* LayerColor::create()
{
    auto* layer = new (std::nothrow) LayerColor();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color)
{
    return createInitialised<LayerColor, const Color4B&>(&LayerColor::initWithColor, color);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height)
{
    return createInitialised<LayerColor, const Color4B&, float, float>(&LayerColor::initWithColor, color, width,
                                                                      height);
}

LayerColor::~LayerColor() = default;

// Starts as a fully transparent black layer of window size, so nothing shows until a colour and
// opacity are set.
bool LayerColor::init()
{
    const Size& win = Director::getInstance()->getWinSize();
    return initWithColor(Color4B(0, 0, 0, 0), win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color)
{
    const Size& win = Director::getInstance()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height)
{
    // The base version is named explicitly because a plain init() would come back here through
    // LayerColor::init and never end. It also sets the window size through the virtual
    // setContentSize, which the size given below then replaces.
    if (!Layer::init()) {
        return false;
    }
    // Plain source-alpha blending fits the colours updateColor stores, whose red, green and blue
    // are not multiplied by alpha.
    _blendFunc = BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    _displayedColor = _realColor = Color3B(color.r, color.g, color.b);
    _displayedOpacity = _realOpacity = color.a;
    // setContentSize leaves corner 0, the y of corner 1 and the x of corner 2 alone, so those
    // zeros have to be put in here.
    for (Vec2& corner : _squareVertices) {
        corner = Vec2(0, 0);
    }
    // Must follow the colour and opacity assignments above, because it reads the displayed values.
    // In a gradient this call lands in LayerGradient::updateColor.
    updateColor();
    setContentSize(Size(width, height));

    // This program goes with the corners that draw has already transformed. One that applied the
    // model-view matrix itself would transform them twice.
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgramCache::SHADER_NAME_POSITION_COLOR_NO_MVP));
    return true;
}

void LayerColor::changeWidth(float width)
{
    // Going through setContentSize keeps the drawn corners and the node's size equal, and the
    // other dimension is carried over unchanged.
    setContentSize(Size(width, _contentSize.height));
}

void LayerColor::changeHeight(float height)
{
    setContentSize(Size(_contentSize.width, height));
}

void LayerColor::changeWidthAndHeight(float width, float height)
{
    setContentSize(Size(width, height));
}

std::string LayerColor::getDescription() const
{
    return describe("LayerColor", _tag);
}

void LayerColor::setContentSize(const Size& size)
{
    // For a size of 200 by 100 the corners become (0, 0), (200, 0), (0, 100) and (200, 100), the
    // zigzag order a triangle strip needs.
    _squareVertices[1].x = size.width;
    _squareVertices[2].y = size.height;
    _squareVertices[3] = Vec2(size.width, size.height);
    Layer::setContentSize(size);
}

void LayerColor::updateColor()
{
    // Bytes become floats from 0 to 1, so red 255 with opacity 128 is stored as red 1.0 and alpha
    // about 0.502.
    const Color4F flat(_displayedColor.r / 255.0f, _displayedColor.g / 255.0f, _displayedColor.b / 255.0f,
                       _displayedOpacity / 255.0f);
    for (Color4F& colour : _squareColors) {
        colour = flat;
    }
}

void LayerColor::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    // The command and the transformed corners are members, so the layer must outlive the queued
    // command, and a second draw before it has run would overwrite both. The lambda copies the
    // matrix because the reference may not last until then.
    _customCommand.init(_globalZOrder);
    _customCommand.func = [this, transform, flags] { onDraw(transform, flags); };
    renderer->addCommand(&_customCommand);

    // Transformed on the CPU at queue time so the program needs no model-view.
    for (int i = 0; i < 4; ++i) {
        Vec4 corner;
        transform.transformVector(Vec4(_squareVertices[i].x, _squareVertices[i].y, _positionZ, 1.0f), &corner);
        // An affine transform leaves w at 1 and the division changes nothing. It matters when the
        // matrix carries perspective.
        _noMVPVertices[i] = Vec3(corner.x / corner.w, corner.y / corner.w, corner.z / corner.w);
    }
}

void LayerColor::onDraw(const Mat4& transform, uint32_t /*flags*/)
{
    GLProgram* program = getGLProgram();
    if (!program) {
        return;
    }
    program->use();
    program->setUniformsForBuiltins(transform);
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION | GL::VERTEX_ATTRIB_FLAG_COLOR);
    // With no buffer bound, the pointers below are read as addresses in client memory rather than
    // as offsets into a buffer. The stride of 0 requires the elements to be tightly packed, three
    // floats for a position and four for a colour.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, 0, _noMVPVertices);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_FLOAT, GL_FALSE, 0, _squareColors);
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);
    // Corners 0, 1, 2 and then 1, 2, 3 form the two triangles that fill the rectangle.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    Renderer* renderer = Director::getInstance()->getRenderer();
    renderer->addDrawnBatches(1);
    renderer->addDrawnVertices(4);
}

// LayerGradient ----------------------------------------------------------------------

LayerGradient* LayerGradient::create()
{
    auto* layer = new (std::nothrow) LayerGradient();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end)
{
    // The default vector points down, which puts the start colour at the top edge and the end
    // colour at the bottom.
    return create(start, end, Vec2(0, -1));
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Vec2& along)
{
    return createInitialised<LayerGradient, const Color4B&, const Color4B&, const Vec2&>(
        &LayerGradient::initWithColor, start, end, along);
}

bool LayerGradient::init()
{
    return initWithColor(Color4B(0, 0, 0, 255), Color4B(0, 0, 0, 255));
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end)
{
    return initWithColor(start, end, Vec2(0, -1));
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end, const Vec2& along)
{
    // The gradient's own fields are set before the base init because that init calls updateColor,
    // which reads them. The start colour goes in with opacity 255 and its alpha is kept apart in
    // _startOpacity, so the layer's opacity can fade both ends together.
    _endColor = Color3B(end.r, end.g, end.b);
    _endOpacity = end.a;
    _startOpacity = start.a;
    _alongVector = along;
    _compressedInterpolation = true;
    return LayerColor::initWithColor(Color4B(start.r, start.g, start.b, 255));
}

void LayerGradient::setEndColor(const Color3B& color)
{
    _endColor = color;
    updateColor();
}

void LayerGradient::setStartOpacity(uint8_t opacity)
{
    _startOpacity = opacity;
    updateColor();
}

void LayerGradient::setEndOpacity(uint8_t opacity)
{
    _endOpacity = opacity;
    updateColor();
}

void LayerGradient::setVector(const Vec2& along)
{
    _alongVector = along;
    updateColor();
}

void LayerGradient::setCompressedInterpolation(bool compressed)
{
    _compressedInterpolation = compressed;
    updateColor();
}

std::string LayerGradient::getDescription() const
{
    return describe("LayerGradient", _tag);
}

void LayerGradient::updateColor()
{
    // The flat fill is the final result when the vector has no length, since there is then no
    // direction to blend along and dividing by h is impossible.
    LayerColor::updateColor();

    const float h = _alongVector.length();
    if (h == 0.0f) {
        return;
    }
    const float c = std::sqrt(2.0f);
    Vec2 u(_alongVector.x / h, _alongVector.y / h);
    if (_compressedInterpolation) {
        // Stretches the unit vector until |x| + |y| equals the square root of 2, so that the
        // extreme corners get exactly the pure start and end colours. Without it, a vertical
        // gradient would run from about 0.85 to 0.15 of the start colour.
        const float scale = c / (std::fabs(u.x) + std::fabs(u.y));
        u = u * scale;
    }

    const float opacity = _displayedOpacity / 255.0f;
    const Color4F start(_displayedColor.r / 255.0f, _displayedColor.g / 255.0f, _displayedColor.b / 255.0f,
                        _startOpacity * opacity / 255.0f);
    const Color4F end(_endColor.r / 255.0f, _endColor.g / 255.0f, _endColor.b / 255.0f,
                      _endOpacity * opacity / 255.0f);
    // Each weight is the share of the start colour at one corner, in the order of _squareVertices.
    // For the compressed vector (0, -1), u becomes (0, -1.414), so the two bottom corners get 0
    // and the two top ones get 1.
    const float weights[4] = {(c + u.x + u.y) / (2.0f * c), (c - u.x + u.y) / (2.0f * c),
                              (c + u.x - u.y) / (2.0f * c), (c - u.x - u.y) / (2.0f * c)};
    for (int i = 0; i < 4; ++i) {
        const float t = weights[i];
        _squareColors[i] = Color4F(end.r + (start.r - end.r) * t, end.g + (start.g - end.g) * t,
                                   end.b + (start.b - end.b) * t, end.a + (start.a - end.a) * t);
    }
}

// LayerMultiplex ---------------------------------------------------------------------

LayerMultiplex* LayerMultiplex::create()
{
    auto* layer = new (std::nothrow) LayerMultiplex();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LayerMultiplex* LayerMultiplex::create(Layer* layer, ...)
{
    std::vector<Layer*> others;
    va_list args;
    va_start(args, layer);
    // A null first layer ends the list by itself, so no further arguments are read, and
    // initWithLayers then refuses it.
    if (layer) {
        for (Layer* next = va_arg(args, Layer*); next; next = va_arg(args, Layer*)) {
            others.push_back(next);
        }
    }
    va_end(args);
    return createInitialised<LayerMultiplex, Layer*, const std::vector<Layer*>&>(&LayerMultiplex::initWithLayers,
                                                                               layer, others);
}

LayerMultiplex* LayerMultiplex::createWithLayer(Layer* layer)
{
    // The added null is the terminator that the variadic overload reads up to.
    return create(layer, nullptr);
}

LayerMultiplex* LayerMultiplex::createWithArray(const Vector<Layer*>& layers)
{
    return createInitialised<LayerMultiplex, const Vector<Layer*>&>(&LayerMultiplex::initWithArray, layers);
}

LayerMultiplex::~LayerMultiplex()
{
    // Hidden layers are not children, so the node's own teardown does not reach them. Slots
    // emptied by switchToAndReleaseMe are skipped.
    for (Layer* layer : _layers) {
        if (layer) {
            layer->cleanup();
            layer->release();
        }
    }
}

bool LayerMultiplex::init()
{
    if (!Layer::init()) {
        return false;
    }
    _enabledLayer = 0;
    return true;
}

bool LayerMultiplex::initWithLayers(Layer* layer, const std::vector<Layer*>& others)
{
    if (!Layer::init() || !layer) {
        return false;
    }
    _layers.reserve(5);
    addLayer(layer);
    for (Layer* other : others) {
        addLayer(other);
    }
    _enabledLayer = 0;
    // The first layer is both listed and shown, which matches the enabled index of 0.
    addChild(layer);
    return true;
}

bool LayerMultiplex::initWithArray(const Vector<Layer*>& layers)
{
    if (!Layer::init() || layers.size() == 0) {
        return false;
    }
    _layers.reserve(layers.size());
    for (std::size_t i = 0; i < layers.size(); ++i) {
        addLayer(layers.at(i));
    }
    _enabledLayer = 0;
    addChild(layers.at(0));
    return true;
}

// Listing a layer does not show it; switchTo does that. Null is ignored, so it takes up no index.
void LayerMultiplex::addLayer(Layer* layer)
{
    if (!layer) {
        return;
    }
    layer->retain();
    _layers.push_back(layer);
}

bool LayerMultiplex::canSwitchTo(int n, const char* operation) const
{
    // The range is tested before the slot is read. With three layers, 0 to 2 pass, while -1 and 3
    // are logged and refused.
    if (n < 0 || static_cast<std::size_t>(n) >= _layers.size()) {
        log("LayerMultiplex::%s: no layer %d among %zu", operation, n, _layers.size());
        return false;
    }
    if (!_layers[static_cast<std::size_t>(n)]) {
        log("LayerMultiplex::%s: layer %d was released", operation, n);
        return false;
    }
    return true;
}

void LayerMultiplex::switchTo(int n)
{
    if (!canSwitchTo(n, "switchTo")) {
        return;
    }
    if (_enabledLayer < _layers.size() && _layers[_enabledLayer]) {
        // The list's reference keeps the layer alive after its removal. Naming the layer already
        // shown takes it out with cleanup and adds it again.
        removeChild(_layers[_enabledLayer], true);
    }
    _enabledLayer = static_cast<unsigned int>(n);
    addChild(_layers[_enabledLayer]);
}

void LayerMultiplex::switchToAndReleaseMe(int n)
{
    if (!canSwitchTo(n, "switchToAndReleaseMe")) {
        return;
    }
    // Going on here would empty the very slot that is about to be shown.
    if (static_cast<unsigned int>(n) == _enabledLayer) {
        log("LayerMultiplex::switchToAndReleaseMe: layer %d is the one it would release", n);
        return;
    }
    if (_enabledLayer < _layers.size() && _layers[_enabledLayer]) {
        removeChild(_layers[_enabledLayer], true);
        _layers[_enabledLayer]->release();
        // The slot is nulled rather than erased so the other indices keep their meaning. Going
        // from 0 to 2 among three layers leaves the count at 3, and index 0 is refused from then
        // on.
        _layers[_enabledLayer] = nullptr;
    }
    _enabledLayer = static_cast<unsigned int>(n);
    addChild(_layers[_enabledLayer]);
}

std::string LayerMultiplex::getDescription() const
{
    char text[96];
    std::snprintf(text, sizeof text, "<LayerMultiplex | Tag = %d, Layers = %d", _tag,
                  static_cast<int>(getChildrenCount()));
    return text;
}

}  // namespace brim
