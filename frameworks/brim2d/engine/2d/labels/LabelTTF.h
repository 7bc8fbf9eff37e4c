#pragma once

#include <string>

#include "2d/BlendProtocol.h"
#include "2d/Node.h"
#include "2d/labels/Label.h"

namespace brim {

/**
 * The older system-font label interface, kept on top of Label: a plain node
 * whose one child is the label that draws the text. Changes that alter the
 * text's size mark the wrapper dirty; it adopts the label's content size at
 * its next visit or content-size query, so its anchor point and bounding box
 * behave like those of the text.
 */
class LabelTTF : public Node, public LabelProtocol, public BlendProtocol {
public:
    static LabelTTF* create();
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::CENTER,
                            TextVAlignment vAlignment = TextVAlignment::TOP);
    static LabelTTF* createWithFontDefinition(const std::string& text, const FontDefinition& textDefinition);

    LabelTTF();

    bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                        const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::CENTER,
                        TextVAlignment vAlignment = TextVAlignment::TOP);
    bool initWithStringAndTextDefinition(const std::string& text, const FontDefinition& textDefinition);

    void setString(const std::string& text) override;
    const std::string& getString() const override { return _renderLabel->getString(); }

    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return _renderLabel->getSystemFontName(); }
    void setFontSize(float fontSize);
    float getFontSize() const { return _renderLabel->getSystemFontSize(); }
    void setHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getHorizontalAlignment() const { return _renderLabel->getHorizontalAlignment(); }
    void setVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getVerticalAlignment() const { return _renderLabel->getVerticalAlignment(); }
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return _renderLabel->getDimensions(); }
    void setTextDefinition(const FontDefinition& textDefinition);
    const FontDefinition& getTextDefinition() const { return _renderLabel->getFontDefinition(); }

    /** The update flags are accepted for callers: the label redraws itself when needed. */
    void enableShadow(const Size& shadowOffset, float shadowOpacity, float shadowBlur, bool updateTexture = true);
    void disableShadow(bool updateTexture = true);
    void enableStroke(const Color3B& strokeColor, float strokeSize, bool updateTexture = true);
    void disableStroke(bool updateTexture = true);
    /** Colours the text without changing its size. */
    void setFontFillColor(const Color3B& tintColor, bool updateTexture = true);

    /** Flips the text by the inner label's scale; the wrapper's own scale stays. */
    virtual void setFlippedX(bool flippedX);
    virtual void setFlippedY(bool flippedY);

    void setBlendFunc(const BlendFunc& blendFunc) override { _renderLabel->setBlendFunc(blendFunc); }
    BlendFunc getBlendFunc() const override { return _renderLabel->getBlendFunc(); }

    const Size& getContentSize() const override;
    Rect getBoundingBox() const override;
    using Node::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    std::string getDescription() const override;

    /** The label that draws the text. */
    Label* getRenderLabel() const { return _renderLabel; }
    bool isContentDirty() const { return _contentDirty; }

protected:
    void adoptLabelSize() const;

    Label* _renderLabel = nullptr;  // held as the node's child
    bool _contentDirty = false;
};

}  // namespace brim
