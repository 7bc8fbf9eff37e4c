/*
 * Presents the older system-font calls on a plain node and leaves the text, font and drawing to
 * one inner Label. Setters that can change the text's size pass the value on and set _contentDirty
 * instead of measuring at once. The next visit copies the label's size onto this node, clears the
 * flag and then draws; a size query copies it straight away. The text and font settings live only
 * in the label, so the getters read them back from there.
 */
#include "2d/labels/LabelTTF.h"

#include <algorithm>
#include <cmath>

#include "foundation/NumberConversion.h"
#include "foundation/StringUtils.h"

namespace brim {

// The label is anchored at its lower left corner and starts at the wrapper's origin. Colour and
// opacity set on the wrapper reach the label through the two cascades.
LabelTTF::LabelTTF()
{
    _renderLabel = Label::create();
    _renderLabel->setAnchorPoint(Vec2::ZERO);
    addChild(_renderLabel);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
}

LabelTTF* LabelTTF::create()
{
    auto* label = new LabelTTF();
    label->autorelease();
    return label;
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    auto* label = new LabelTTF();
    label->initWithString(text, fontName, fontSize, dimensions, hAlignment, vAlignment);
    label->autorelease();
    return label;
}

LabelTTF* LabelTTF::createWithFontDefinition(const std::string& text, const FontDefinition& textDefinition)
{
    auto* label = new LabelTTF();
    label->initWithStringAndTextDefinition(text, textDefinition);
    label->autorelease();
    return label;
}

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    _renderLabel->setString(text);
    _renderLabel->setSystemFontSize(fontSize);
    // Whole units only: 120.7 by 40.2 becomes 120 by 40.
    _renderLabel->setDimensions(truncateToUnsigned(dimensions.width), truncateToUnsigned(dimensions.height));
    _renderLabel->setAlignment(hAlignment, vAlignment);
    _renderLabel->setSystemFontName(fontName);
    _contentDirty = true;
    return true;
}

bool LabelTTF::initWithStringAndTextDefinition(const std::string& text, const FontDefinition& textDefinition)
{
    _renderLabel->setFontDefinition(textDefinition);
    _renderLabel->setString(text);
    _contentDirty = true;
    return true;
}

// Only marks the size as stale, so several changes between two visits cost one adoption in visit.
void LabelTTF::setString(const std::string& text)
{
    _renderLabel->setString(text);
    _contentDirty = true;
}

void LabelTTF::setFontName(const std::string& fontName)
{
    _renderLabel->setSystemFontName(fontName);
    _contentDirty = true;
}

void LabelTTF::setFontSize(float fontSize)
{
    _renderLabel->setSystemFontSize(fontSize);
    _contentDirty = true;
}

void LabelTTF::setHorizontalAlignment(TextHAlignment alignment)
{
    // The label takes both alignments in one call, so the vertical one is read back and passed
    // again to keep it.
    _renderLabel->setAlignment(alignment, _renderLabel->getVerticalAlignment());
    _contentDirty = true;
}

void LabelTTF::setVerticalAlignment(TextVAlignment alignment)
{
    _renderLabel->setAlignment(_renderLabel->getHorizontalAlignment(), alignment);
    _contentDirty = true;
}

void LabelTTF::setDimensions(const Size& dimensions)
{
    _renderLabel->setDimensions(truncateToUnsigned(dimensions.width), truncateToUnsigned(dimensions.height));
    _contentDirty = true;
}

void LabelTTF::setTextDefinition(const FontDefinition& textDefinition)
{
    _renderLabel->setFontDefinition(textDefinition);
    _contentDirty = true;
}

void LabelTTF::enableShadow(const Size& shadowOffset, float shadowOpacity, float shadowBlur, bool /*updateTexture*/)
{
    // A plain cast of NaN or a huge float is undefined: the opacity is clamped, the blur is unused.
    const float opacity = std::isnan(shadowOpacity) ? 0.0f : std::clamp(shadowOpacity, 0.0f, 1.0f);
    // The shadow is black, with its opacity cut to a whole byte: 0.5 gives 127, 1 or more gives
    // 255, and NaN gives 0.
    _renderLabel->enableShadow(Color4B(0, 0, 0, uint8_t(opacity * 255)), shadowOffset, truncateToInt(shadowBlur));
    _contentDirty = true;
}

void LabelTTF::disableShadow(bool /*updateTexture*/)
{
    _renderLabel->disableEffect();
    _contentDirty = true;
}

void LabelTTF::enableStroke(const Color3B& strokeColor, float strokeSize, bool /*updateTexture*/)
{
    _renderLabel->enableOutline(Color4B(strokeColor.r, strokeColor.g, strokeColor.b, 255), truncateToInt(strokeSize));
    _contentDirty = true;
}

void LabelTTF::disableStroke(bool /*updateTexture*/)
{
    _renderLabel->disableEffect();
    _contentDirty = true;
}

void LabelTTF::setFontFillColor(const Color3B& tintColor, bool /*updateTexture*/)
{
    _renderLabel->setTextColor(Color4B(tintColor.r, tintColor.g, tintColor.b, 255));
}

void LabelTTF::setFlippedX(bool flippedX)
{
    // Sets the scale outright instead of negating it, so repeating a call changes nothing; any
    // other horizontal scale given to the inner label is replaced.
    _renderLabel->setScaleX(flippedX ? -1.0f : 1.0f);
}

void LabelTTF::setFlippedY(bool flippedY)
{
    _renderLabel->setScaleY(flippedY ? -1.0f : 1.0f);
}

void LabelTTF::adoptLabelSize() const
{
    // A size query is a read for the caller, but the wrapper's size is the
    // label's, laid out lazily: adopting it here keeps the two in step.
    const_cast<LabelTTF*>(this)->setContentSize(_renderLabel->getContentSize());
}

// Adopts the size whatever the flag says, and leaves the flag set: the next visit adopts once
// more, and isContentDirty stays true until then.
const Size& LabelTTF::getContentSize() const
{
    adoptLabelSize();
    return Node::getContentSize();
}

Rect LabelTTF::getBoundingBox() const
{
    return _renderLabel->getBoundingBox();
}

void LabelTTF::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    // Must come before Node::visit, because the anchor offset follows from the content size. With
    // an anchor of 0.5, a text that grows from 100 to 200 wide moves the offset from 50 to 100;
    // adopted later, this frame would be drawn with the old one.
    if (_contentDirty) {
        adoptLabelSize();
        _contentDirty = false;
    }
    Node::visit(renderer, parentTransform, parentFlags);
}

std::string LabelTTF::getDescription() const
{
    // The text is joined on after the formatting, so a percent sign in it stays plain text.
    return StringUtils::format("<LabelTTF | FontName = %s, FontSize = %f, Label = '",
                               _renderLabel->getSystemFontName().c_str(), double(_renderLabel->getSystemFontSize())) +
           _renderLabel->getString() + "'>";
}

}  // namespace brim
