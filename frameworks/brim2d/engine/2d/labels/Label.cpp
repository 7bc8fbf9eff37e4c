/*
 * Shows text in one of two ways: as letter quads that share a font atlas (TrueType, bitmap font or
 * character map), or as one sprite of text drawn by the platform. Setters store values and mark
 * the font or the content dirty; the layout waits until the label is visited or asked for its
 * size. An atlas label then either queues its quads for the renderer's batch or draws them itself
 * in a custom command, which shadows, effects and letter sprites need. The atlas comes from a
 * shared cache, and the label holds one reference that it must give back.
 */
#include "2d/labels/Label.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "2d/Sprite.h"
#include "director/Director.h"
#include "director/EventCustom.h"
#include "director/EventDispatcher.h"
#include "director/EventListenerCustom.h"
#include "foundation/Log.h"
#include "foundation/Macros.h"
#include "foundation/NumberConversion.h"
#include "platform/FileUtils.h"
#include "renderer/FontAtlasCache.h"
#include "renderer/FontFreeType.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "foundation/UnicodeText.h"
#include "renderer/ContentScale.h"

namespace brim {

namespace {

// Quads the label's own batch node is made with when its first font atlas arrives; see
// setFontAtlas.
constexpr int kLabelBatchCapacity = 30;


// Maps bytes to the 0 to 1 range the colour uniforms take: 255 becomes 1.0 and 51 becomes 0.2.
Color4F floatsOf(const Color4B& color)
{
    return Color4F(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f);
}

// Setters change the field, and ask for a new layout, only for a new value.
template <typename T>
void assignMarking(T& field, const T& value, bool& dirty)
{
    // The flag is raised here and not lowered, so a change still waiting survives a later call
    // with an equal value. NaN differs from itself and would mark on each call, which is why float
    // setters come through assignFiniteMarking.
    if (field != value) {
        field = value;
        dirty = true;
    }
}

// A number the layout turns into pixels: NaN or an infinity would make the
// label empty or endless, so it is refused with a line naming the setter.
bool assignFiniteMarking(float& field, float value, bool& dirty, const char* setter)
{
    // False means the value was refused and the field kept its old one. A finite value equal to
    // the old one still answers true, though it marks nothing.
    if (!std::isfinite(value)) {
        log("Label: %s(%g) takes a finite number; ignored", setter, double(value));
        return false;
    }
    assignMarking(field, value, dirty);
    return true;
}

// A half-made label is deleted, not autoreleased, so that nothing is left behind.
Label* finish(Label* label, bool made)
{
    // Deleting runs the destructor, which gives back an atlas the label may already hold.
    if (!made) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

}  // namespace

// --- creators -----------------------------------------------------------------------

Label* Label::create()
{
    // Such a label has no atlas and starts with the system font defaults that resetToSystemFont
    // sets.
    return finish(new Label(), true);
}

Label* Label::create(const std::string& text, const std::string& font, float fontSize, const Size& dimensions,
                     TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    // The font string is tried as a file first. A path that does not exist is therefore not an
    // error here: it becomes the name of a system font. A file that exists but yields no atlas
    // makes createWithTTF answer null.
    if (FileUtils::getInstance()->isFileExist(font)) {
        return createWithTTF(text, font, fontSize, dimensions, hAlignment, vAlignment);
    }
    return createWithSystemFont(text, font, fontSize, dimensions, hAlignment, vAlignment);
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    // The order of these setters does not matter for the result, since each one stores its value
    // and the first visit or size query does a single layout with all of them.
    auto* label = new Label(nullptr, hAlignment, vAlignment);
    label->setSystemFontName(font);
    label->setSystemFontSize(fontSize);
    label->setDimensions(truncateToUnsigned(dimensions.width), truncateToUnsigned(dimensions.height));
    label->setString(text);
    // Nothing can fail yet: the text is rendered at the first layout, in createTextSprite, so a
    // failure there leaves a label that draws nothing rather than a null from this creator.
    return finish(label, true);
}

namespace {

/** Whether a TrueType creator's font file is there; one that is not is named,
 *  since the creator answers only null. */
bool trueTypeFileExists(const std::string& file)
{
    if (FileUtils::getInstance()->isFileExist(file)) {
        return true;
    }
    log("Label: the TrueType font file \"%s\" cannot be found", file.c_str());
    return false;
}

}  // namespace

Label* Label::createWithTTF(const TTFConfig& ttfConfig, const std::string& text, TextHAlignment hAlignment,
                            int maxLineWidth)
{
    auto* label = new Label(nullptr, hAlignment);
    // The file check comes first and cuts the evaluation short, so a missing file is logged by
    // name and the atlas cache is not asked for it.
    const bool made = trueTypeFileExists(ttfConfig.fontFilePath) && label->setTTFConfig(ttfConfig);
    if (made) {
        label->setMaxLineWidth(unsigned(maxLineWidth));
        label->setString(text);
    }
    return finish(label, made);
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    auto* label = new Label(nullptr, hAlignment, vAlignment);
    // TTFConfig gets a whole number of points, so any fraction of the font size is dropped before
    // the atlas is looked up.
    const bool made = trueTypeFileExists(fontFile) &&
                      label->setTTFConfig(TTFConfig(fontFile, truncateToInt(fontSize), GlyphCollection::DYNAMIC));
    if (made) {
        label->setDimensions(truncateToUnsigned(dimensions.width), truncateToUnsigned(dimensions.height));
        label->setString(text);
    }
    return finish(label, made);
}

Label* Label::createWithBMFont(const std::string& bmfontFile, const std::string& text, TextHAlignment hAlignment,
                               int maxLineWidth, const Vec2& imageOffset)
{
    auto* label = new Label(nullptr, hAlignment);
    // The font comes before the text because a failure ends in deletion; there is no use in
    // converting a string for a label that will not be returned.
    const bool made = label->setBMFontFilePath(bmfontFile, imageOffset);
    if (made) {
        label->setMaxLineWidth(unsigned(maxLineWidth));
        label->setString(text);
    }
    return finish(label, made);
}

Label* Label::createWithCharMap(const std::string& plistFile)
{
    auto* label = new Label();
    // No text is set, so the label draws nothing until the caller gives it a string.
    return finish(label, label->setCharMap(plistFile));
}

Label* Label::createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap)
{
    auto* label = new Label();
    return finish(label, label->setCharMap(charMapFile, itemWidth, itemHeight, startCharMap));
}

Label* Label::createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap)
{
    auto* label = new Label();
    return finish(label, label->setCharMap(texture, itemWidth, itemHeight, startCharMap));
}

// --- lifetime -------------------------------------------------------------------------

Label::Label(FontAtlas* atlas, TextHAlignment hAlignment, TextVAlignment vAlignment, bool useDistanceField,
             bool useA8Shader)
    : _fontAtlas(atlas),
      _useDistanceField(useDistanceField),
      _useA8Shader(useA8Shader),
      _hAlignment(hAlignment),
      _vAlignment(vAlignment)
{
    setAnchorPoint(Vec2(0.5f, 0.5f));
    resetToSystemFont();

    // The event names the purged atlas in its user data. A label hears of purges of other atlases
    // too, and onAtlasPurged picks out its own.
    auto* purgeListener = EventListenerCustom::create(FontAtlas::kPurgeTexturesEvent, [this](EventCustom* event) {
        onAtlasPurged(static_cast<FontAtlas*>(event->getUserData()));
    });
    if (_eventDispatcher) {
        _eventDispatcher->addEventListenerWithSceneGraphPriority(purgeListener, this);
    }
}

Label::~Label()
{
    // Gives back the one cache reference that came with the atlas in setFontAtlas.
    if (_fontAtlas) {
        FontAtlasCache::releaseFontAtlas(_fontAtlas);
    }
}

// Used by the constructor and, through takeAtlas, whenever a font cannot be loaded. It drops the
// atlas, the children, the colours, the effect and the shadow, but keeps the string, alignment,
// dimensions and kerning, so the same text is laid out again in the default system font.
void Label::resetToSystemFont()
{
    _fontConfig = TTFConfig();
    _fontDirty = false;
    _systemFont = "Helvetica";
    _systemFontSize = 12;
    // The list holds one batch node per atlas page, with the label itself as entry 0. It must not
    // become empty, since the drawing and removal code counts on that entry.
    _batchNodes.assign(1, this);
    if (_fontAtlas) {
        FontAtlasCache::releaseFontAtlas(_fontAtlas);
        _fontAtlas = nullptr;
    }
    _currLabelEffect = LabelEffect::NORMAL;
    _shadowBlurRadius = 0;
    _currentLabelType = LabelType::SYSTEM_FONT;
    // Further pages' batch nodes, letter sprites and text sprites all belong to the old font. The
    // call also marks the content dirty, which is what brings the text back in the new font.
    removeAllChildrenWithCleanup(true);
    _textSprite = nullptr;
    _shadowNode = nullptr;
    _textColor = Color4B(255, 255, 255, 255);
    _textColorF = Color4F(1, 1, 1, 1);
    setColor(Color3B(255, 255, 255));
    _shadowEnabled = false;
    _clipEnabled = false;
    // Text sprites made from here on keep their own blend function until setBlendFunc is called
    // again.
    _blendFuncDirty = false;
}

void Label::onAtlasPurged(FontAtlas* atlas)
{
    // Only TrueType labels react, and only to their own atlas; the event is sent for other atlases
    // as well.
    if (!_fontAtlas || _currentLabelType != LabelType::TTF || atlas != _fontAtlas) {
        return;
    }
    // Removing the children marks the content dirty, yet alignText lays the text out right here.
    // Restoring the earlier value avoids a second layout, while a change that was already pending,
    // such as a new string, still gets its full one.
    const bool contentWasDirty = _contentDirty;
    removeAllChildrenWithCleanup(true);
    alignText();
    _contentDirty = contentWasDirty;
}

// --- font selection --------------------------------------------------------------------

bool Label::takeAtlas(FontAtlas* atlas, LabelType type)
{
    // A null atlas does not leave the previous font in place: the label falls back to the system
    // font and the caller gets false.
    if (!atlas) {
        resetToSystemFont();
        return false;
    }
    // The type must be set before setFontAtlas runs, because that method reads it to decide
    // whether to choose the shader program itself.
    _currentLabelType = type;
    return true;
}

// Common path of bitmap fonts and character maps: their letters use neither distance fields nor
// the A8 program.
bool Label::selectImageFont(FontAtlas* atlas, LabelType type)
{
    if (!takeAtlas(atlas, type)) {
        return false;
    }
    setFontAtlas(atlas, false, false);
    return true;
}

// Takes the atlas first, then settles effect, flags and program, in that order, since
// updateShaderProgram reads the effect and the flags. The enableOutline, enableGlow and
// disableEffect methods come back through here, because a changed outline or distance field needs
// another atlas.
bool Label::setTTFConfig(const TTFConfig& ttfConfig)
{
    FontAtlas* atlas = FontAtlasCache::getFontAtlasTTF(ttfConfig);
    if (!takeAtlas(atlas, LabelType::TTF)) {
        return false;
    }
    // A system font change still pending would make the next layout call dropFontAtlas and throw
    // away the atlas just chosen.
    _fontDirty = false;
    setFontAtlas(atlas, ttfConfig.distanceFieldEnabled, true);
    // disableEffect passes _fontConfig itself, in which case this assigns the field to itself and
    // changes nothing.
    _fontConfig = ttfConfig;
    // An outline wins over distance fields. A config that asks for both, say outline size 2 with
    // distance fields on, ends with distance fields off in the config and in the flag, and with
    // the outline program.
    if (_fontConfig.outlineSize > 0) {
        _fontConfig.distanceFieldEnabled = false;
        _useDistanceField = false;
        _useA8Shader = false;
        _currLabelEffect = LabelEffect::OUTLINE;
        updateShaderProgram();
    } else {
        _currLabelEffect = LabelEffect::NORMAL;
        updateShaderProgram();
        if (_fontConfig.distanceFieldEnabled) {
            // Distance-field glyphs are made at one fixed size, and the node is scaled to reach
            // the size asked for. At a content scale of 1, a font size of half
            // kDistanceFieldFontSize gives 0.5; a content scale of 2 brings that to 1.0.
            _fontScale = float(_fontConfig.fontSize) / kDistanceFieldFontSize * contentScaleFactor();
            setNodeScaleForFont();
        }
    }
    return true;
}

bool Label::setBMFontFilePath(const std::string& bmfontFilePath, const Vec2& imageOffset)
{
    if (!selectImageFont(FontAtlasCache::getFontAtlasFNT(bmfontFilePath, imageOffset), LabelType::BMFONT)) {
        return false;
    }
    // Stored after success only, so a failed call does not change the remembered path.
    _bmFontPath = bmfontFilePath;
    return true;
}

bool Label::setCharMap(const std::string& plistFile)
{
    return selectImageFont(FontAtlasCache::getFontAtlasCharMap(plistFile), LabelType::CHARMAP);
}

bool Label::setCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap)
{
    return selectImageFont(FontAtlasCache::getFontAtlasCharMap(texture, itemWidth, itemHeight, startCharMap),
                           LabelType::CHARMAP);
}

bool Label::setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap)
{
    return selectImageFont(FontAtlasCache::getFontAtlasCharMap(charMapFile, itemWidth, itemHeight, startCharMap),
                           LabelType::CHARMAP);
}

// Takes over the cache reference that the caller obtained with the atlas, and gives back the one
// for the atlas it replaces. It does not lay the text out; it marks the content dirty for that.
void Label::setFontAtlas(FontAtlas* atlas, bool distanceFieldEnabled, bool useA8Shader)
{
    // The cache was asked again for the atlas already shown, so the label now has two references
    // and returns the extra one. Line height, flags and quads stay as they are.
    if (atlas == _fontAtlas) {
        FontAtlasCache::releaseFontAtlas(atlas);
        return;
    }
    if (_fontAtlas) {
        FontAtlasCache::releaseFontAtlas(_fontAtlas);
    }
    _fontAtlas = atlas;
    if (!_fontAtlas) {
        return;
    }
    // A label that has shown an atlas before keeps its quad storage and swaps the texture of page
    // 0; otherwise the batch node is initialised now.
    if (_textureAtlas) {
        _textureAtlas->setTexture(_fontAtlas->pageTexture(0));
    } else {
        SpriteBatchNode::initWithTexture(_fontAtlas->pageTexture(0), kLabelBatchCapacity);
    }
    // A height given through setLineHeight lasts until another atlas is chosen; it must be set
    // again after a font change.
    _commonLineHeight = _fontAtlas->lineHeight();
    _contentDirty = true;
    _useDistanceField = distanceFieldEnabled;
    _useA8Shader = useA8Shader;
    // For TrueType fonts setTTFConfig chooses effect and program after this call, once it has
    // stored the new config, which decides between outline and normal.
    if (_currentLabelType != LabelType::TTF) {
        _currLabelEffect = LabelEffect::NORMAL;
        updateShaderProgram();
    }
}

// A changed name also affects a label that shows an atlas: the next layout drops the atlas and
// renders the text with the system font. The same holds for a changed size.
void Label::setSystemFontName(const std::string& systemFont)
{
    assignMarking(_systemFont, systemFont, _fontDirty);
}

void Label::setSystemFontSize(float fontSize)
{
    assignFiniteMarking(_systemFontSize, fontSize, _fontDirty, "setSystemFontSize");
}

// Splits the definition in two: the shadow becomes the label's own shadow, drawn as a separate
// sprite, and the rest is handed to the platform renderer as it stands. Both enabled flags are
// cleared so that the platform draws neither stroke nor shadow into the texture.
void Label::setFontDefinition(const FontDefinition& fontDefinition)
{
    _fontDefinition = fontDefinition;
    _fontDefinition.stroke.enabled = false;
    if (_fontDefinition.shadow.enabled) {
        _fontDefinition.shadow.enabled = false;
        // A plain cast of NaN or a huge float is undefined; the blur is unused.
        const float opacity = _fontDefinition.shadow.opacity;
        // Clamped and then cut to a whole number: 0.5 gives 127, 2.0 gives 255, and NaN gives 0, a
        // fully transparent shadow.
        const float alpha = std::isnan(opacity) ? 0.0f : std::clamp(opacity, 0.0f, 1.0f) * 255;
        enableShadow(Color4B(0, 0, 0, uint8_t(alpha)), _fontDefinition.shadow.offset,
                     truncateToInt(_fontDefinition.shadow.blur));
    }
    // From now on updateContent leaves the definition alone instead of filling it from the label's
    // own font name, size, alignment and dimensions.
    _compatibleMode = true;
}

// --- text and geometry --------------------------------------------------------------------

void Label::setString(const std::string& text)
{
    // The string is stored before it is converted, so setting the same ill-formed text twice
    // returns here the second time and logs once.
    if (text == _originalUTF8String) {
        return;
    }
    _originalUTF8String = text;
    _contentDirty = true;
    if (!utf8ToUtf16(_originalUTF8String, _currentUTF16String)) {
        // Ill-formed text keeps the old UTF-16 text (none for a new label).
        // Its bytes are shown escaped: raw, they would make the log binary too.
        std::string shown;
        // At most 40 bytes are shown, so a large binary string cannot flood the log; the message
        // adds dots and the full byte count.
        for (std::size_t i = 0; i < text.size() && i < 40; ++i) {
            const auto byte = static_cast<unsigned char>(text[i]);
            if (byte >= 0x20 && byte < 0x7F) {
                shown += char(byte);
                continue;
            }
            char escaped[8];
            // Byte 0xC3 becomes the four characters \xC3, which with the terminator take five of
            // the eight places.
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
        }
        log("Label: the text \"%s\"%s (%zu bytes) is not valid UTF-8; the label keeps its previous text",
            shown.c_str(), text.size() > 40 ? "..." : "", text.size());
    }
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    if (hAlignment != _hAlignment || vAlignment != _vAlignment) {
        _hAlignment = hAlignment;
        _vAlignment = vAlignment;
        _contentDirty = true;
    }
}

void Label::setMaxLineWidth(unsigned int maxLineWidth)
{
    // A fixed label width takes precedence: after setDimensions(200, 0) the limit is 200 and
    // setMaxLineWidth(100) changes nothing. With a label width of 0 the limit can be set on its
    // own.
    if (_labelWidth == 0 && _maxLineWidth != maxLineWidth) {
        _maxLineWidth = maxLineWidth;
        _contentDirty = true;
    }
}

void Label::setDimensions(unsigned int width, unsigned int height)
{
    if (width != _labelWidth || height != _labelHeight) {
        _labelWidth = width;
        _labelHeight = height;
        _labelDimensions = Size(float(width), float(height));
        // The wrapping limit follows the width, also down to 0: a limit of 300 set earlier is
        // replaced by 0 when setDimensions(0, 50) changes the dimensions. Set a separate limit
        // after this call, not before.
        _maxLineWidth = width;
        _contentDirty = true;
    }
}

void Label::setLineBreakWithoutSpace(bool breakWithoutSpace)
{
    assignMarking(_lineBreakWithoutSpaces, breakWithoutSpace, _contentDirty);
}

void Label::setLineHeight(float height)
{
    assignFiniteMarking(_commonLineHeight, height, _contentDirty, "setLineHeight");
}

float Label::getLineHeight() const
{
    // System text is one picture whose lines the label does not place, so it reports 0 as soon as
    // its sprite exists.
    return _textSprite ? 0.0f : _commonLineHeight;
}

void Label::setAdditionalKerning(float space)
{
    assignFiniteMarking(_additionalKerning, space, _contentDirty, "setAdditionalKerning");
}

// The font goes first because dropping the atlas marks the content dirty; the second test then
// does the layout in the same pass, already without the atlas.
void Label::carryOutPendingChanges()
{
    if (_fontDirty) {
        dropFontAtlas();
    }
    if (_contentDirty) {
        updateContent();
    }
}

const Size& Label::getContentSize() const
{
    // The size is the layout's result, so asking for it lays the text out.
    const_cast<Label*>(this)->carryOutPendingChanges();
    return SpriteBatchNode::getContentSize();
}

Rect Label::getBoundingBox() const
{
    // Called for its side effect: pending changes are laid out before the base computes the box
    // from the size.
    getContentSize();
    return SpriteBatchNode::getBoundingBox();
}

// Takes the label back to system text. With _fontAtlas null, the next updateContent goes to
// createTextSprite, which also sets the label type.
void Label::dropFontAtlas()
{
    if (_fontAtlas) {
        _batchNodes.assign(1, this);
        FontAtlasCache::releaseFontAtlas(_fontAtlas);
        _fontAtlas = nullptr;
    }
    _contentDirty = true;
    _fontDirty = false;
}

// Does the whole layout: line count, kerning, removal of the old system-text sprites, then either
// letters from the atlas or one new sprite. It is reached through carryOutPendingChanges, and
// directly from drawSystemFontText when the text colour has changed.
void Label::updateContent()
{
    // Cleared first: nothing the layout calls may start it again.
    _contentDirty = false;
    // setString keeps the UTF-16 text in step with the UTF-8 one.
    countLines();
    // Kerning is computed with the help of the atlas font; system text gets its spacing from the
    // platform.
    if (_fontAtlas) {
        computeKernings(_currentUTF16String);
    }
    // Needed in both branches: a label that has just moved from system text to an atlas would
    // otherwise keep the old picture among its children.
    removeTextSprites();
    if (_fontAtlas) {
        alignText();
    } else {
        if (!_compatibleMode) {
            fillSystemFontDefinition();
        }
        createTextSprite();
    }
}

void Label::removeTextSprites()
{
    if (!_textSprite) {
        return;
    }
    // The node's method is called by name because Label::removeChild would mark the content dirty
    // when the text sprite goes, and each layout would then ask for another one.
    Node::removeChild(_textSprite, true);
    _textSprite = nullptr;
    if (_shadowNode) {
        Node::removeChild(_shadowNode, true);
        _shadowNode = nullptr;
    }
}

// Copies the label's current settings into the definition before each rendering, except after
// setFontDefinition, whose caller supplies them.
void Label::fillSystemFontDefinition()
{
    _fontDefinition.fontName = _systemFont;
    _fontDefinition.fontSize = truncateToInt(_systemFontSize);
    _fontDefinition.hAlignment = _hAlignment;
    _fontDefinition.vAlignment = _vAlignment;
    _fontDefinition.dimensions = Size(float(_labelWidth), float(_labelHeight));
    _fontDefinition.fontFillColor = Color3B(_textColor.r, _textColor.g, _textColor.b);
    // The shadow is a second sprite that drawSystemFontText places under the text, so it must not
    // be in the texture too.
    _fontDefinition.shadow.enabled = false;
    if (_currLabelEffect == LabelEffect::OUTLINE && _outlineSize > 0) {
        _fontDefinition.stroke.color = Color3B(_effectColor.r, _effectColor.g, _effectColor.b);
        _fontDefinition.stroke.size = float(_outlineSize);
    }
    // The platform text renderer draws no stroke.
    _fontDefinition.stroke.enabled = false;
}

void Label::createTextSprite()
{
    // The label may still be marked as an atlas kind, when its atlas was dropped after a change of
    // system font.
    _currentLabelType = LabelType::SYSTEM_FONT;
    auto* texture = new Texture2D();
    texture->initWithString(_originalUTF8String.c_str(), _fontDefinition);
    _textSprite = Sprite::createWithTexture(texture);
    // Gives up the reference that came with new; from here the sprite alone keeps the texture
    // alive.
    texture->release();
    // Without a sprite and without an atlas, visit ends up in draw, which returns at once.
    if (!_textSprite) {
        return;
    }
    // With its anchor at the corner the sprite covers the label exactly, and its size becomes the
    // label's content size.
    _textSprite->setAnchorPoint(Vec2::ZERO);
    setContentSize(_textSprite->getContentSize());
    if (_blendFuncDirty) {
        _textSprite->setBlendFunc(_blendFunc);
    }
    // Label::addChild ignores what it is given, so the node's version has to be named. The invalid
    // tag keeps the sprite from being taken for a letter.
    Node::addChild(_textSprite, 0, Node::INVALID_TAG);
    // The new sprite missed earlier colour and opacity changes of the label and its parents, so it
    // is given the current result.
    _textSprite->updateDisplayedColor(_displayedColor);
    _textSprite->updateDisplayedOpacity(_displayedOpacity);
}

// --- colour and blending ------------------------------------------------------------------

void Label::setTextColor(const Color4B& color)
{
    // How the colour reaches the screen depends on the drawing path: as a uniform in drawLetters,
    // in the vertices when the quads are batched, and in the texture for system text, which
    // drawSystemFontText renders again when it finds the colour changed.
    _textColor = color;
    _textColorF = floatsOf(color);
    if (_textColorInVertices) {
        updateColor();
    }
}

void Label::setBlendFunc(const BlendFunc& blendFunc)
{
    _blendFunc = blendFunc;
    // Remembers that a caller chose the function, so that text and shadow sprites made by later
    // layouts receive it as well.
    _blendFuncDirty = true;
    if (_textSprite) {
        _textSprite->setBlendFunc(blendFunc);
        if (_shadowNode) {
            _shadowNode->setBlendFunc(blendFunc);
        }
    }
}

void Label::setOpacityModifyRGB(bool modify)
{
    _isOpacityModifyRGB = modify;
    for (Node* child : _children) {
        child->setOpacityModifyRGB(modify);
    }
}

// Multiplies the label's own colour by the parent's and cuts the fraction: 200 under a parent of
// 128 gives 100.39, stored as 100. The result goes to the letter vertices and, for system text, to
// both sprites.
void Label::updateDisplayedColor(const Color3B& parentColor)
{
    _displayedColor.r = uint8_t(int(_realColor.r * parentColor.r / 255.0));
    _displayedColor.g = uint8_t(int(_realColor.g * parentColor.g / 255.0));
    _displayedColor.b = uint8_t(int(_realColor.b * parentColor.b / 255.0));
    updateColor();
    if (_textSprite) {
        _textSprite->updateDisplayedColor(_displayedColor);
        if (_shadowNode) {
            _shadowNode->updateDisplayedColor(_displayedColor);
        }
    }
}

void Label::updateDisplayedOpacity(uint8_t parentOpacity)
{
    _displayedOpacity = uint8_t(int(_realOpacity * parentOpacity / 255.0));
    updateColor();
    if (_textSprite) {
        _textSprite->updateDisplayedOpacity(_displayedOpacity);
        if (_shadowNode) {
            _shadowNode->updateDisplayedOpacity(_displayedOpacity);
        }
    }
}

// With opacity applied to the colour, red 200 at opacity 128 becomes 100, by integer division of
// 25600 by 255. Alpha itself stays 128.
Color4B Label::nodeVertexColor() const
{
    Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    if (_isOpacityModifyRGB) {
        color.r = uint8_t(color.r * _displayedOpacity / 255);
        color.g = uint8_t(color.g * _displayedOpacity / 255);
        color.b = uint8_t(color.b * _displayedOpacity / 255);
    }
    return color;
}

void Label::updateColor()
{
    // There are no vertices before the first font atlas; system text takes its colour through its
    // sprite.
    if (!_textureAtlas) {
        return;
    }
    const Color4B nodeColor = nodeVertexColor();
    // Over a white node the text colour alone is the product the label program forms.
    const Color4B color = _textColorInVertices && (nodeColor == Color4B::WHITE) ? _textColor : nodeColor;
    for (std::size_t page = 0; page < _batchNodes.size(); ++page) {
        TextureAtlas* atlas = pageAtlas(page);
        V3F_C4B_T2F_Quad* quads = atlas->getQuads();
        for (std::ptrdiff_t i = 0; i < atlas->getTotalQuads(); ++i) {
            // Written in place: handing out the quads marked the atlas for upload.
            quads[i].bl.colors = quads[i].br.colors = quads[i].tl.colors = quads[i].tr.colors = color;
        }
    }
}

// For distance-field text the font scale is multiplied in, so callers work in their own terms:
// with a font scale of 0.5, setScale(2) puts 1.0 on the node and getScaleX still answers 2.
void Label::setScale(float scale)
{
    SpriteBatchNode::setScale(_useDistanceField ? scale * _fontScale : scale);
}

void Label::setScaleX(float scaleX)
{
    SpriteBatchNode::setScaleX(_useDistanceField ? scaleX * _fontScale : scaleX);
}

void Label::setScaleY(float scaleY)
{
    SpriteBatchNode::setScaleY(_useDistanceField ? scaleY * _fontScale : scaleY);
}

// Divides out what setScaleX multiplied in. Reading _scaleX directly would give the node's scale,
// font scale included.
float Label::getScaleX() const
{
    return _useDistanceField ? _scaleX / _fontScale : _scaleX;
}

float Label::getScaleY() const
{
    return _useDistanceField ? _scaleY / _fontScale : _scaleY;
}

// Replaces any scale set earlier: right after a distance-field font is chosen, getScaleX answers
// 1.
void Label::setNodeScaleForFont()
{
    // The node itself carries the font scale; the scale setters add it to what callers ask for.
    Node::setScale(_fontScale);
}

// --- effects ----------------------------------------------------------------------------------

void Label::setEffectColor(const Color4B& color)
{
    // Kept in two forms: bytes for the system font definition, floats for the effect uniform.
    _effectColor = color;
    _effectColorF = floatsOf(color);
}

// The blur radius is ignored and stored as 0, the value for which applyShadowTransform and
// drawLetters draw a shadow.
void Label::enableShadow(const Color4B& shadowColor, const Size& offset, int /*blurRadius*/)
{
    // Forces a new shadow matrix at the next visit even if the label itself has not moved.
    _shadowDirty = true;
    _shadowEnabled = true;
    _shadowColor = Color3B(shadowColor.r, shadowColor.g, shadowColor.b);
    _shadowOpacity = shadowColor.a / 255.0f;
    const float scale = contentScaleFactor();
    // The offset is given in points and stored in pixels: 2 at a content scale of 2 becomes 4.
    _shadowOffset = Size(offset.width * scale, offset.height * scale);
    _shadowBlurRadius = 0;
    // An existing shadow sprite is changed in place. If there is none yet, the next draw of system
    // text makes it from these same fields.
    if (_textSprite && _shadowNode) {
        _shadowNode->setColor(_shadowColor);
        _shadowNode->setOpacity(uint8_t(int(_displayedOpacity * _shadowOpacity)));
        _shadowNode->setPosition(_shadowOffset.width, _shadowOffset.height);
    }
}

void Label::enableOutline(const Color4B& outlineColor, int outlineSize)
{
    setEffectColor(outlineColor);
    // The colour is already stored at this point, so a size of 0 or less changes the colour alone.
    // It does not take an outline away; disableEffect does.
    if (outlineSize <= 0) {
        return;
    }
    if (outlineSize > FontFreeType::kMaxOutlineSize) {
        log("Label: an outline of %d is more than the glyph atlas holds; drawn %d wide", outlineSize,
            FontFreeType::kMaxOutlineSize);
        outlineSize = FontFreeType::kMaxOutlineSize;
    }
    _outlineSize = outlineSize;
    // The outline size is part of the atlas config, so another size means another atlas. With the
    // same size the new colour travels as a uniform and the atlas stays.
    if (_currentLabelType == LabelType::TTF && _fontConfig.outlineSize != outlineSize) {
        TTFConfig config = _fontConfig;
        config.outlineSize = outlineSize;
        setTTFConfig(config);
        updateShaderProgram();
    }
    // Set after setTTFConfig, which may have put the effect back to normal when the font could not
    // be loaded.
    _currLabelEffect = LabelEffect::OUTLINE;
    _contentDirty = true;
}

void Label::enableGlow(const Color4B& glowColor)
{
    if (_currentLabelType != LabelType::TTF) {
        return;
    }
    if (!_fontConfig.distanceFieldEnabled) {
        TTFConfig config = _fontConfig;
        // An outline would make setTTFConfig switch distance fields off again, and the glow
        // program needs them.
        config.outlineSize = 0;
        config.distanceFieldEnabled = true;
        setTTFConfig(config);
        _contentDirty = true;
    }
    // Comes after setTTFConfig, which sets the effect to normal; the program is then chosen a
    // second time, now for glow.
    _currLabelEffect = LabelEffect::GLOW;
    setEffectColor(glowColor);
    updateShaderProgram();
}

// An outlined label needs an atlas without outline, hence the new config. A glowing label keeps
// its distance-field atlas and changes only its program. The shadow is switched off in both cases.
void Label::disableEffect()
{
    if (_currLabelEffect == LabelEffect::OUTLINE) {
        _fontConfig.outlineSize = 0;
        setTTFConfig(_fontConfig);
    }
    _currLabelEffect = LabelEffect::NORMAL;
    updateShaderProgram();
    _contentDirty = true;
    _shadowEnabled = false;
    if (_shadowNode) {
        Node::removeChild(_shadowNode, true);
        _shadowNode = nullptr;
    }
}

void Label::findBatchTwin(const char* program)
{
    // The twins take world-space vertices, as the quad batch stores them, and
    // form the same colour as the programs they stand in for.
    const char* twin = nullptr;
    bool takesTextColor = false;
    if (_currLabelEffect == LabelEffect::NORMAL && program && getGLProgram()) {
        // As a string_view the name is compared by its characters; comparing the bare pointers
        // would depend on where the literals are stored.
        const std::string_view name = program;
        if (name == "ShaderLabelNormal") {
            twin = "ShaderPositionTextureA8Color_noMVP";
            // This twin gets the text colour through the vertices, where the label's own program
            // takes it from a uniform. The flag tells queueQuadCommands to put it there.
            takesTextColor = true;
        } else if (name == "ShaderPositionTextureColor") {
            twin = "ShaderPositionTextureColor_noMVP";
        }
    }
    _batchProgramState = twin ? GLProgramState::getOrCreateWithGLProgramName(twin) : nullptr;
    // Remembers which program the twin stands for. If someone gives the label another program
    // later, drawsInQuadBatch sees the difference and the label draws itself with that program.
    _batchedProgram = _batchProgramState ? getGLProgram() : nullptr;
    _batchTakesTextColor = takesTextColor;
}

// Picks the program from the effect and the two font flags, so callers must set those first. For
// normal text, distance fields come before A8, and image fonts, which have neither, get the plain
// texture program.
void Label::updateShaderProgram()
{
    const char* program = nullptr;
    bool withEffectColor = false;
    switch (_currLabelEffect) {
    case LabelEffect::NORMAL:
        program = _useDistanceField ? "ShaderLabelDFNormal"
                  : _useA8Shader    ? "ShaderLabelNormal"
                                    : "ShaderPositionTextureColor";
        break;
    case LabelEffect::OUTLINE:
        program = "ShaderLabelOutline";
        withEffectColor = true;
        break;
    case LabelEffect::GLOW:
        // Glow needs distance-field letters; without them the program stays as it is.
        if (_useDistanceField) {
            program = "ShaderLabelDFGlow";
            withEffectColor = true;
        }
        break;
    default:
        return;
    }
    if (program) {
        setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(program));
    }
    GLProgram* glProgram = getGLProgram();
    // Must follow setGLProgramState, because it stores the program now in use as the one the twin
    // replaces.
    findBatchTwin(program);
    if (!glProgram) {
        return;
    }
    // Uniform locations belong to one linked program, so they are looked up again whenever the
    // program may have changed.
    if (withEffectColor) {
        _uniformEffectColor = glGetUniformLocation(glProgram->getProgram(), "u_effectColor");
    }
    _uniformTextColor = glGetUniformLocation(glProgram->getProgram(), "u_textColor");
}

// --- drawing ------------------------------------------------------------------------------------

void Label::applyShadowTransform(const Mat4& parentTransform, uint32_t flags)
{
    // The matrix is kept from the last time unless the shadow settings or the label's transform
    // changed.
    if (!_shadowEnabled || _shadowBlurRadius > 0 || (!_shadowDirty && !(flags & FLAGS_DIRTY_MASK))) {
        return;
    }
    // The shadow copy is the label drawn once more, moved by the offset in its parent's space.
    _position.x += _shadowOffset.width;
    _position.y += _shadowOffset.height;
    // The dirty flags make transform() compute from the shifted position instead of returning the
    // cached matrix. They are raised again after the position is restored, or the label itself
    // would be drawn at the shadow's place. A label at (100, 50) with offset (2, -2) is at (102,
    // 48) for the length of this one call.
    _transformDirty = _inverseDirty = true;
    _shadowTransform = transform(parentTransform);
    _position.x -= _shadowOffset.width;
    _position.y -= _shadowOffset.height;
    _transformDirty = _inverseDirty = true;
    _shadowDirty = false;
}

void Label::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    // A hidden or empty label skips its layout as well; pending changes wait until it is shown or
    // asked for its size.
    if (!_visible || _originalUTF8String.empty()) {
        return;
    }
    // Comes before the transform is worked out, because the layout can change the content size.
    // Children are not visited in general: the two system-text sprites are visited by
    // drawSystemFontText, and the atlas pages are drawn by the label.
    carryOutPendingChanges();
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    applyShadowTransform(parentTransform, flags);

    Director* director = Director::getInstance();
    director->pushMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW, _modelViewTransform);
    if (_textSprite) {
        drawSystemFontText(renderer, flags);
    } else {
        draw(renderer, _modelViewTransform, flags);
    }
    director->popMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
}

void Label::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (!_fontAtlas || !_textureAtlas) {
        return;  // a system-font text that could not be rendered
    }
    // Visibility is tested when the transform changes; in other frames the last answer is used
    // again.
    if (flags & FLAGS_TRANSFORM_DIRTY) {
        _insideBounds = renderer->checkVisibility(transform, _contentSize);
    }
    if (!_insideBounds) {
        return;
    }
    if (drawsInQuadBatch()) {
        queueQuadCommands(renderer, transform);
        return;
    }
    // drawLetters supplies the text colour as a uniform, so it must not be in the vertices too, or
    // it would be multiplied in twice.
    putTextColorInVertices(false);
    _customCommand.init(_globalZOrder);
    // The function runs later, when the renderer reaches the command, so the matrix is captured by
    // value.
    _customCommand.func = [this, transform] { drawLetters(transform); };
    renderer->addCommand(&_customCommand);
}

// Batching is open to plain text with a twin program, no shadow and no letter sprites. A shadow
// needs a second pass with other colours. As for colours, a text value of 200 over a node value of
// 128 would be 100.39, which a vertex byte cannot hold, so such a label draws itself.
bool Label::drawsInQuadBatch() const
{
    if (!_batchProgramState || getGLProgram() != _batchedProgram || _currLabelEffect != LabelEffect::NORMAL ||
        (_shadowEnabled && _shadowBlurRadius <= 0)) {
        return false;
    }
    // Letter sprites write their quads from their own transforms and colours as the label draws.
    if (hasLetterSprites()) {
        return false;
    }
    // One vertex colour stands for the node colour times the text colour
    // only when one of them is white: any other product would round.
    return !_batchTakesTextColor || _currentLabelType != LabelType::TTF || (_textColor == Color4B::WHITE) ||
           (nodeVertexColor() == Color4B::WHITE);
}

void Label::queueQuadCommands(Renderer* renderer, const Mat4& transform)
{
    // With white text the node colour alone is the right product, so the vertices keep it.
    putTextColorInVertices(_batchTakesTextColor && _currentLabelType == LabelType::TTF && !(_textColor == Color4B::WHITE));
    // Page 0 has its own command, so three pages need two here. The commands are held by pointer
    // because the renderer keeps their addresses, which growth of the vector must not move.
    while (_quadCommands.size() + 1 < _batchNodes.size()) {
        _quadCommands.push_back(std::make_unique<QuadCommand>());
    }
    for (std::size_t page = 0; page < _batchNodes.size(); ++page) {
        TextureAtlas* atlas = pageAtlas(page);
        if (atlas->getTotalQuads() == 0) {
            continue;
        }
        const Texture2D* texture = atlas->getTexture();
        QuadCommand& command = pageCommand(page);
        // The command refers to the atlas's quads rather than to a copy, which is why a layout
        // before rendering has to call repointQueuedQuads.
        command.init(_globalZOrder, texture ? texture->getName() : 0, _batchProgramState, _blendFunc,
                     atlas->getQuads(), atlas->getTotalQuads(), transform);
        renderer->addCommand(&command);
    }
}

void Label::repointQueuedQuads()
{
    // A layout between the visit that queued the quads and the render that
    // copies them (a draw handler that sets the text) may have moved them.
    for (std::size_t page = 0; page <= _quadCommands.size(); ++page) {
        QuadCommand& command = pageCommand(page);
        if (!command.getQuads()) {
            continue;
        }
        // A page that no longer exists gets no quads: when a text shrinks from three pages to one,
        // the commands of the last two are emptied instead of pointing at freed memory.
        TextureAtlas* atlas = page < _batchNodes.size() ? pageAtlas(page) : nullptr;
        command.moveQuads(atlas ? atlas->getQuads() : nullptr, atlas ? atlas->getTotalQuads() : 0);
    }
}

QuadCommand& Label::pageCommand(std::size_t page)
{
    // Page 2 is at index 1. The caller must have made the command first, as queueQuadCommands
    // does.
    return page == 0 ? _firstPageCommand : *_quadCommands[page - 1];
}

TextureAtlas* Label::pageAtlas(std::size_t page) const
{
    // Page 0's batch node is the label itself: no look into the list for it.
    return page == 0 ? _textureAtlas : _batchNodes[page]->getTextureAtlas();
}

bool Label::hasLetterSprites() const
{
    // Letter sprites carry their letter's index as the tag; the pages'
    // batch nodes and the text sprites carry negative tags.
    const auto holdsLetters = [](const Node* batchNode) {
        const Vector<Node*>& children = batchNode->getChildren();
        return std::any_of(children.begin(), children.end(), [](const Node* child) { return child->getTag() >= 0; });
    };
    if (holdsLetters(this)) {
        return true;
    }
    for (std::size_t page = 1; page < _batchNodes.size(); ++page) {
        if (holdsLetters(_batchNodes[page])) {
            return true;
        }
    }
    return false;
}

void Label::putTextColorInVertices(bool inVertices)
{
    // The vertices are rewritten only when the drawing path changes, not in each frame.
    if (_textColorInVertices != inVertices) {
        _textColorInVertices = inVertices;
        updateColor();
    }
}

// Runs inside the renderer's custom command. The text and effect uniforms are set before any quad
// is drawn, and the shadow goes first so that the letters cover it.
void Label::drawLetters(const Mat4& transform)
{
    if (_batchNodes.size() == 1 && _textureAtlas->getTotalQuads() == 0) {
        return;
    }
    GLProgram* glProgram = getGLProgram();
    glProgram->use();
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);
    if (_currentLabelType == LabelType::TTF) {
        glProgram->setUniformLocationWith4f(_uniformTextColor, _textColorF.r, _textColorF.g, _textColorF.b,
                                            _textColorF.a);
    }
    if (_currLabelEffect == LabelEffect::OUTLINE || _currLabelEffect == LabelEffect::GLOW) {
        glProgram->setUniformLocationWith4f(_uniformEffectColor, _effectColorF.r, _effectColorF.g, _effectColorF.b,
                                            _effectColorF.a);
    }
    if (_shadowEnabled && _shadowBlurRadius <= 0) {
        drawShadowCopy();
    }
    drawAllQuads(transform);
}

// Draws all pages with the given matrix; called once for the shadow, if there is one, and once for
// the text. The letter sprites of all pages write their quads before the first page is drawn.
void Label::drawAllQuads(const Mat4& transform)
{
    getGLProgram()->setUniformsForBuiltins(transform);
    // Letter sprites handed out by getLetter write their quads from their own transforms.
    for (SpriteBatchNode* batchNode : _batchNodes) {
        for (Node* child : batchNode->getChildren()) {
            if (child->getTag() >= 0) {
                child->updateTransform();
            }
        }
    }
    for (SpriteBatchNode* batchNode : _batchNodes) {
        batchNode->getTextureAtlas()->drawQuads();
    }
}

void Label::drawShadowCopy()
{
    const Color3B savedColor = _realColor;
    const uint8_t savedOpacity = _displayedOpacity;
    // Lowered before setColor, so that the vertices rewritten on the colour change carry the
    // shadow's opacity as well. The same order is kept below when both values are restored.
    _displayedOpacity = uint8_t(int(_displayedOpacity * _shadowOpacity));
    setColor(_shadowColor);
    // TrueType programs multiply by the text colour: the shadow shows its own colour, not a tint of both.
    GLProgram* glProgram = getGLProgram();
    if (_currentLabelType == LabelType::TTF) {
        glProgram->setUniformLocationWith4f(_uniformTextColor, 1, 1, 1, _textColorF.a);
    }
    drawAllQuads(_shadowTransform);
    if (_currentLabelType == LabelType::TTF) {
        glProgram->setUniformLocationWith4f(_uniformTextColor, _textColorF.r, _textColorF.g, _textColorF.b,
                                            _textColorF.a);
    }
    _displayedOpacity = savedOpacity;
    setColor(savedColor);
}

void Label::drawSystemFontText(Renderer* renderer, uint32_t flags)
{
    const Color3B& fill = _fontDefinition.fontFillColor;
    if (fill.r != _textColor.r || fill.g != _textColor.g || fill.b != _textColor.b || _textColor.a != 255) {
        // The fill colour is part of the texture, so a new text colour means rendering the text
        // again. This replaces the sprites, which is why _textSprite is tested after it.
        updateContent();
    }
    if (!_textSprite) {
        return;
    }
    if (_shadowEnabled && !_shadowNode) {
        // The shadow shares the text's texture, so the platform renders the string once. It is
        // made at the first draw that needs it, since a layout removes it together with the text.
        _shadowNode = Sprite::createWithTexture(_textSprite->getTexture());
        if (_shadowNode) {
            if (_blendFuncDirty) {
                _shadowNode->setBlendFunc(_blendFunc);
            }
            _shadowNode->setAnchorPoint(Vec2::ZERO);
            _shadowNode->setColor(_shadowColor);
            _shadowNode->setOpacity(uint8_t(int(_displayedOpacity * _shadowOpacity) & 255));
            _shadowNode->setPosition(_shadowOffset.width, _shadowOffset.height);
            Node::addChild(_shadowNode, 0, Node::INVALID_TAG);
        }
    }
    // Visited before the text so that it lies underneath.
    if (_shadowNode) {
        _shadowNode->visit(renderer, _modelViewTransform, flags);
    }
    _textSprite->visit(renderer, _modelViewTransform, flags);
}

// --- node -----------------------------------------------------------------------------------------

void Label::addChild(Node* /*child*/, int /*localZOrder*/, int /*tag*/) {}

void Label::removeChild(Node* child, bool cleanup)
{
    // Found out before the base removes the child, which may be destroyed by that. The label
    // itself is excluded because it is entry 0 of the list.
    const bool pageBatchNode =
        child && child != this && std::find(_batchNodes.begin(), _batchNodes.end(), child) != _batchNodes.end();
    if (child && child == _textSprite) {
        _textSprite = nullptr;
        _contentDirty = true;
    } else if (child && child == _shadowNode) {
        // No new layout is needed: the next draw makes the shadow sprite again while the shadow is
        // enabled.
        _shadowNode = nullptr;
    }
    SpriteBatchNode::removeChild(child, cleanup);
    if (pageBatchNode) {
        // The pages stay in order: the next layout makes all the further pages' batch nodes again.
        for (std::size_t i = _batchNodes.size() - 1; i > 0; --i) {
            Node::removeChild(_batchNodes[i], true);
        }
        _batchNodes.assign(1, this);
        _contentDirty = true;
    }
}

void Label::removeAllChildrenWithCleanup(bool cleanup)
{
    SpriteBatchNode::removeAllChildrenWithCleanup(cleanup);
    // Nothing may point at the children that are gone.
    _batchNodes.assign(1, this);
    _textSprite = nullptr;
    _shadowNode = nullptr;
    // The page nodes and text sprites were among the children, so the next visit or size query
    // builds them anew.
    _contentDirty = true;
}

// Reports the UTF-16 text, which is the previous one if the last string was ill-formed. The fixed
// buffer holds just the opening part with the tag, so the length of the text does not matter.
std::string Label::getDescription() const
{
    std::string text;
    utf16ToUtf8(_currentUTF16String, text);
    char head[64];
    snprintf(head, sizeof head, "<Label | Tag = %d, Label = '", _tag);
    return head + text + "'>";
}

}  // namespace brim
