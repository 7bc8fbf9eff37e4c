#pragma once

#include <cstdint>
#include <string>

#include "foundation/Ref.h"
#include "foundation/Types.h"

namespace brim {

class Node;

namespace ui {

/** One piece of a rich text's content: a text run, an image or a node, with a tag, a colour and an opacity. */
class RichElement : public Ref {
public:
    enum class Type : int32_t { TEXT = 0, IMAGE = 1, CUSTOM = 2 };

    /** The kind of a plain element, which no rich text shows. */
    static constexpr Type kNoKind = static_cast<Type>(-1);

    /** A plain element of no kind (scripts' "new"); the kinds are the subclasses. */
    RichElement() : _type(kNoKind) {}
    ~RichElement() override;

    bool init(int tag, const Color3B& color, uint8_t opacity);

    Type getType() const { return _type; }
    int getTag() const { return _tag; }
    const Color3B& getColor() const { return _color; }
    uint8_t getOpacity() const { return _opacity; }

protected:
    explicit RichElement(Type type) : _type(type) {}

private:
    Type _type;
    int _tag = 0;
    Color3B _color;
    uint8_t _opacity = 0;
};

/** A run of text in one font, size, colour and opacity. */
class RichElementText : public RichElement {
public:
    /** Autoreleased, or null. */
    static RichElementText* create(int tag, const Color3B& color, uint8_t opacity, const std::string& text,
                                   const std::string& fontName, float fontSize);

    RichElementText() : RichElement(Type::TEXT) {}
    ~RichElementText() override;

    bool init(int tag, const Color3B& color, uint8_t opacity, const std::string& text, const std::string& fontName,
              float fontSize);

    const std::string& getText() const { return _text; }
    /** The name of an existing file is a TrueType font, any other a system font. */
    const std::string& getFontName() const { return _fontName; }
    float getFontSize() const { return _fontSize; }

private:
    std::string _text;
    std::string _fontName;
    float _fontSize = 0.0f;
};

/** An image file, shown as a sprite. */
class RichElementImage : public RichElement {
public:
    static RichElementImage* create(int tag, const Color3B& color, uint8_t opacity, const std::string& filePath);

    RichElementImage() : RichElement(Type::IMAGE) {}
    ~RichElementImage() override;

    bool init(int tag, const Color3B& color, uint8_t opacity, const std::string& filePath);

    const std::string& getFilePath() const { return _filePath; }

private:
    std::string _filePath;
};

/** Any node, kept (retained) by the element for as long as it lives. */
class RichElementCustomNode : public RichElement {
public:
    static RichElementCustomNode* create(int tag, const Color3B& color, uint8_t opacity, Node* customNode);

    RichElementCustomNode() : RichElement(Type::CUSTOM) {}
    /** Releases the node. */
    ~RichElementCustomNode() override;

    bool init(int tag, const Color3B& color, uint8_t opacity, Node* customNode);

    Node* getCustomNode() const { return _customNode; }

private:
    Node* _customNode = nullptr;  // retained
};

}  // namespace ui
}  // namespace brim
