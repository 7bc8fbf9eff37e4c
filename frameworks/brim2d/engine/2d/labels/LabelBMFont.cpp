/*
 * Keeps the older BMFont calls working by handing them to one inner Label, which loads the font
 * and draws the text. The setters for text, alignment, width and line breaking pass their value
 * on, then copy the label's content size onto this node, so that its anchor point works on the
 * real text size. A size query copies it again, which catches changes made straight on the inner
 * label.
 */
#include "2d/labels/LabelBMFont.h"

#include "2d/Sprite.h"
#include "foundation/NumberConversion.h"
#include "foundation/StringUtils.h"

namespace brim {

// The label is anchored at its lower left corner, so it starts at the wrapper's origin, and only
// the wrapper is centred on its position.
LabelBMFont::LabelBMFont()
{
    _renderLabel = Label::create();
    _renderLabel->setAnchorPoint(Vec2::ZERO);
    addChild(_renderLabel);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
}

LabelBMFont* LabelBMFont::create()
{
    auto* label = new LabelBMFont();
    label->autorelease();
    return label;
}

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& bmfontFile, float width,
                                 TextHAlignment alignment, const Vec2& imageOffset)
{
    auto* label = new LabelBMFont();
    if (label->initWithString(text, bmfontFile, width, alignment, imageOffset)) {
        label->autorelease();
        return label;
    }
    label->release();
    return nullptr;
}

bool LabelBMFont::initWithString(const std::string& text, const std::string& bmfontFile, float width,
                                 TextHAlignment alignment, const Vec2& imageOffset)
{
    // The font comes first: when it fails to load, the stored file name, width and text stay as
    // they were.
    if (!_renderLabel->setBMFontFilePath(bmfontFile, imageOffset)) {
        return false;
    }
    _fntFile = bmfontFile;
    // Fractions are dropped, so 100.9 wraps at 100; 0 turns wrapping off.
    _renderLabel->setMaxLineWidth(truncateToUnsigned(width));
    _renderLabel->setAlignment(alignment, _renderLabel->getVerticalAlignment());
    // Comes last because it also adopts the size, which depends on the font and width set above.
    setString(text);
    return true;
}

void LabelBMFont::adoptLabelSize() const
{
    // The wrapper's size is the label's, laid out lazily: a size query
    // adopts it so that the two stay in step.
    const_cast<LabelBMFont*>(this)->setContentSize(_renderLabel->getContentSize());
}

void LabelBMFont::setString(const std::string& text)
{
    _renderLabel->setString(text);
    adoptLabelSize();
}

void LabelBMFont::setAlignment(TextHAlignment alignment)
{
    _renderLabel->setAlignment(alignment, _renderLabel->getVerticalAlignment());
    adoptLabelSize();
}

void LabelBMFont::setWidth(float width)
{
    _renderLabel->setMaxLineWidth(truncateToUnsigned(width));
    adoptLabelSize();
}

void LabelBMFont::setLineBreakWithoutSpace(bool breakWithoutSpace)
{
    _renderLabel->setLineBreakWithoutSpace(breakWithoutSpace);
    adoptLabelSize();
}

void LabelBMFont::setFntFile(const std::string& bmfontFile, const Vec2& imageOffset)
{
    if (bmfontFile == _fntFile) {
        return;
    }
    _fntFile = bmfontFile;
    _renderLabel->setBMFontFilePath(bmfontFile, imageOffset);
}

// The label finishes a pending layout first; the result is null for an index out of range, a line
// break or a letter the font lacks.
Sprite* LabelBMFont::getLetter(int index)
{
    return _renderLabel->getLetter(index);
}

Node* LabelBMFont::getChildByTag(int tag) const
{
    return _renderLabel->getLetter(tag);
}

void LabelBMFont::setOpacityModifyRGB(bool modify)
{
    _renderLabel->setOpacityModifyRGB(modify);
    for (Node* child : _children) {
        child->setOpacityModifyRGB(modify);
    }
}

const Size& LabelBMFont::getContentSize() const
{
    adoptLabelSize();
    return Node::getContentSize();
}

Rect LabelBMFont::getBoundingBox() const
{
    return _renderLabel->getBoundingBox();
}

std::string LabelBMFont::getDescription() const
{
    return StringUtils::format("<LabelBMFont | Tag = %d, Label = '", _tag) + _renderLabel->getString() + "'>";
}

}  // namespace brim
