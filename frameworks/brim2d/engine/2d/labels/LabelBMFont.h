#pragma once

#include <string>

#include "2d/BlendProtocol.h"
#include "2d/Node.h"
#include "2d/labels/Label.h"

namespace brim {

class Sprite;

/**
 * The older BMFont label interface, kept on top of Label: a plain node
 * whose one child is the label that draws the text. Every change that alters
 * the text's size adopts the label's content size at once; letters are
 * reached by index as if they were the wrapper's children.
 */
class LabelBMFont : public Node, public LabelProtocol, public BlendProtocol {
public:
    static LabelBMFont* create();
    /** Null when the BMFont file does not load. */
    static LabelBMFont* create(const std::string& text, const std::string& bmfontFile, float width = 0,
                               TextHAlignment alignment = TextHAlignment::LEFT, const Vec2& imageOffset = Vec2::ZERO);

    LabelBMFont();

    bool initWithString(const std::string& text, const std::string& bmfontFile, float width = 0,
                        TextHAlignment alignment = TextHAlignment::LEFT, const Vec2& imageOffset = Vec2::ZERO);

    void setString(const std::string& text) override;
    const std::string& getString() const override { return _renderLabel->getString(); }

    virtual void setAlignment(TextHAlignment alignment);
    virtual void setWidth(float width);
    virtual void setLineBreakWithoutSpace(bool breakWithoutSpace);
    /** Loads another BMFont; the current file changes nothing. */
    void setFntFile(const std::string& bmfontFile, const Vec2& imageOffset = Vec2::ZERO);
    const std::string& getFntFile() const { return _fntFile; }

    /** The sprite of letter `index` of the text. */
    virtual Sprite* getLetter(int index);
    /** Tags are letter indices: the sprite of that letter, not a child of the wrapper. */
    Node* getChildByTag(int tag) const override;

    void setColor(const Color3B& color) override { _renderLabel->setColor(color); }
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return _renderLabel->isOpacityModifyRGB(); }
    void setBlendFunc(const BlendFunc& blendFunc) override { _renderLabel->setBlendFunc(blendFunc); }
    BlendFunc getBlendFunc() const override { return _renderLabel->getBlendFunc(); }

    const Size& getContentSize() const override;
    Rect getBoundingBox() const override;
    std::string getDescription() const override;

    /** The label that draws the text. */
    Label* getRenderLabel() const { return _renderLabel; }

protected:
    void adoptLabelSize() const;

    std::string _fntFile;
    Label* _renderLabel = nullptr;  // held as the node's child
};

}  // namespace brim
