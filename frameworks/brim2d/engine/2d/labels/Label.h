#pragma once

#include <memory>
#include <string>
#include <vector>

#include "2d/SpriteBatchNode.h"
#include "foundation/FontDefinition.h"
#include "foundation/math/Mat4.h"
#include "renderer/CustomCommand.h"
#include "renderer/FontAtlas.h"
#include "renderer/QuadCommand.h"
#include "renderer/TTFConfig.h"

namespace brim {

class Sprite;

/** The text interface shared by labels and the nodes that wrap them. */
class LabelProtocol {
public:
    virtual ~LabelProtocol() = default;
    virtual void setString(const std::string& text) = 0;
    virtual const std::string& getString() const = 0;
};

/** Where one laid-out code unit of a label's text landed. Points. */
struct LetterPlacement {
    /** A line break keeps only the cleared valid flag. */
    LetterDefinition letter;
    /** Top-left corner of the letter image in the label's space. */
    Vec2 position;
    Size size;
    /** In the texture atlas of the batch node of the letter's page. */
    int quadIndex = 0;
};

enum class LabelEffect : int { NORMAL = 0, OUTLINE = 1, SHADOW = 2, GLOW = 3 };

/**
 * The engine's text node. TrueType, BMFont and char-map labels lay their
 * UTF-16 text out over a FontAtlas and draw one quad per letter from batch
 * atlases, one per atlas page (the label itself is the batch node of page 0);
 * system-font labels draw one sprite of text rendered by the platform.
 * Letters in the plain program of their font kind go to the renderer's quad
 * batch, so neighbouring labels on one atlas page are one draw; outlines,
 * glows, shadow copies, distance fields, programs set by hand and labels with
 * letter sprites handed out draw on their own.
 * Layout is lazy: setters mark the content dirty, and the next visit, size
 * query or getLetter lays the text out once. Main thread only.
 */
class Label : public SpriteBatchNode, public LabelProtocol {
public:
    enum class LabelType : int { TTF = 0, BMFONT = 1, CHARMAP = 2, SYSTEM_FONT = 3 };

    static Label* create();
    /** TrueType when the font names an existing file, else the system font of that name. */
    static Label* create(const std::string& text, const std::string& font, float fontSize,
                         const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::LEFT,
                         TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    /** Null when the font file is missing or the font cannot be made. */
    static Label* createWithTTF(const TTFConfig& ttfConfig, const std::string& text,
                                TextHAlignment hAlignment = TextHAlignment::LEFT, int maxLineWidth = 0);
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* createWithBMFont(const std::string& bmfontFile, const std::string& text,
                                   TextHAlignment hAlignment = TextHAlignment::LEFT, int maxLineWidth = 0,
                                   const Vec2& imageOffset = Vec2::ZERO);
    static Label* createWithCharMap(const std::string& plistFile);
    static Label* createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);
    static Label* createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);

    /** Creators pass a null atlas; a label starts in the system font "Helvetica" 12. */
    explicit Label(FontAtlas* atlas = nullptr, TextHAlignment hAlignment = TextHAlignment::LEFT,
                   TextVAlignment vAlignment = TextVAlignment::TOP, bool useDistanceField = false,
                   bool useA8Shader = false);
    ~Label() override;

    // --- font selection (a failure resets the label to the system font) ---------

    virtual bool setTTFConfig(const TTFConfig& ttfConfig);
    virtual const TTFConfig& getTTFConfig() const { return _fontConfig; }
    virtual bool setBMFontFilePath(const std::string& bmfontFilePath, const Vec2& imageOffset = Vec2::ZERO);
    const std::string& getBMFontFilePath() const { return _bmFontPath; }
    virtual bool setCharMap(const std::string& plistFile);
    virtual bool setCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    virtual bool setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);
    virtual void setSystemFontName(const std::string& systemFont);
    virtual const std::string& getSystemFontName() const { return _systemFont; }
    virtual void setSystemFontSize(float fontSize);
    virtual float getSystemFontSize() const { return _systemFontSize; }
    /** The definition is used as it is from now on (its stroke off, its shadow as the label's shadow). */
    virtual void setFontDefinition(const FontDefinition& fontDefinition);
    const FontDefinition& getFontDefinition() const { return _fontDefinition; }
    /** Takes over the reference the caller got from the font cache. */
    virtual void setFontAtlas(FontAtlas* atlas, bool distanceFieldEnabled = false, bool useA8Shader = false);
    FontAtlas* getFontAtlas() const { return _fontAtlas; }
    LabelType getLabelType() const { return _currentLabelType; }

    // --- text -------------------------------------------------------------------

    void setString(const std::string& text) override;
    const std::string& getString() const override { return _originalUTF8String; }
    /** UTF-16 code units. */
    int getStringLength() const { return int(_currentUTF16String.length()); }
    /** As last counted; no layout runs first. */
    int getStringNumLines() const { return _currNumLines; }

    // --- geometry -----------------------------------------------------------------

    void setAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, _vAlignment); }
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    TextHAlignment getTextAlignment() const { return _hAlignment; }
    void setHorizontalAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, _vAlignment); }
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    void setVerticalAlignment(TextVAlignment vAlignment) { setAlignment(_hAlignment, vAlignment); }
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }

    /** Ignored while a box width is set. Pixels; 0 means no wrapping. */
    void setMaxLineWidth(unsigned int maxLineWidth);
    unsigned int getMaxLineWidth() const { return _maxLineWidth; }
    /** The box text is aligned in; the width also wraps lines. */
    void setDimensions(unsigned int width, unsigned int height);
    const Size& getDimensions() const { return _labelDimensions; }
    void setWidth(unsigned int width) { setDimensions(width, _labelHeight); }
    unsigned int getWidth() const { return _labelWidth; }
    void setHeight(unsigned int height) { setDimensions(_labelWidth, height); }
    unsigned int getHeight() const { return _labelHeight; }

    void setLineBreakWithoutSpace(bool breakWithoutSpace);
    /** Pixels. */
    void setLineHeight(float height);
    /** 0 while the text is a system-font rendering. */
    float getLineHeight() const;
    void setAdditionalKerning(float space);
    float getAdditionalKerning() const { return _additionalKerning; }
    /** TrueType layouts then drop the empty space above the first and below the last line. */
    void setClipMarginEnabled(bool clipEnabled) { _clipEnabled = clipEnabled; }
    bool isClipMarginEnabled() const { return _clipEnabled; }

    /** The laid-out size: a pending font change and layout are carried out first. */
    const Size& getContentSize() const override;
    Rect getBoundingBox() const override;

    /** A sprite that draws letter `index`; null for line breaks, letters not shown and system-font text. */
    virtual Sprite* getLetter(int index);
    /** Lays the text out now. */
    virtual void updateContent();

    // --- colour and effects ---------------------------------------------------------

    /** The colour TrueType letters are drawn in (and system-font text filled with). */
    virtual void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }
    void setBlendFunc(const BlendFunc& blendFunc) override;
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return _isOpacityModifyRGB; }
    void updateDisplayedColor(const Color3B& parentColor) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;

    /** The blur radius is accepted for callers and not used: shadows are sharp. */
    virtual void enableShadow(const Color4B& shadowColor = Color4B(0, 0, 0, 255), const Size& offset = Size(2, -2),
                              int blurRadius = 0);
    /** A size of 0 or less only sets the colour. */
    virtual void enableOutline(const Color4B& outlineColor, int outlineSize = -1);
    /** TrueType labels only; switches the font to distance fields. */
    virtual void enableGlow(const Color4B& glowColor);
    virtual void disableEffect();
    LabelEffect getLabelEffectType() const { return _currLabelEffect; }
    const Color4B& getEffectColor() const { return _effectColor; }
    bool isShadowEnabled() const { return _shadowEnabled; }
    const Size& getShadowOffset() const { return _shadowOffset; }
    int getShadowBlurRadius() const { return _shadowBlurRadius; }
    float getShadowOpacity() const { return _shadowOpacity; }
    const Color3B& getShadowColor() const { return _shadowColor; }
    int getOutlineSize() const { return _outlineSize; }
    /** Distance-field letters are drawn at one size and scaled by this. */
    float getFontScale() const { return _fontScale; }

    // --- node -----------------------------------------------------------------------

    void setScale(float scale) override;
    void setScaleX(float scaleX) override;
    float getScaleX() const override;
    void setScaleY(float scaleY) override;
    float getScaleY() const override;
    std::string getDescription() const override;
    using SpriteBatchNode::addChild;
    /** A label's children are its own: this form adds nothing. */
    void addChild(Node* child, int localZOrder, int tag) override;
    /** Removing the label's own children (a page's batch node, the text sprite) is allowed. */
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void sortAllChildren() override {}
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

    /** The placements of the last layout, one per code unit of the laid-out text. */
    const std::vector<LetterPlacement>& getLetterPlacements() const { return _lettersInfo; }
    /** The laid-out text, with the line breaks wrapping inserted. */
    const std::u16string& getLaidOutText() const { return _currentUTF16String; }

    /** Runs the whole letter layout: placing, wrapping, alignment and quads. */
    virtual void alignText();
    virtual void updateShaderProgram();

protected:
    void updateColor() override;

    /** Back to the defaults: system font "Helvetica" 12, no atlas, no effect. */
    void resetToSystemFont();
    /** The font selections share this: a null atlas resets the label and answers false. */
    bool takeAtlas(FontAtlas* atlas, LabelType type);
    /** BMFont and char-map selections: the atlas over the font's own image. */
    bool selectImageFont(FontAtlas* atlas, LabelType type);
    void onAtlasPurged(FontAtlas* atlas);
    /** A pending system-font change, then a pending layout. */
    void carryOutPendingChanges();
    void dropFontAtlas();
    void createTextSprite();
    void fillSystemFontDefinition();
    void removeTextSprites();
    void drawLetters(const Mat4& transform);
    void drawShadowCopy();
    void drawAllQuads(const Mat4& transform);
    void drawSystemFontText(Renderer* renderer, uint32_t flags);
    /** Picks the quad batch's stand-in for the label's program (named, or null when kept as it was). */
    void findBatchTwin(const char* program);
    bool drawsInQuadBatch() const;
    void queueQuadCommands(Renderer* renderer, const Mat4& transform);
    void putTextColorInVertices(bool inVertices);
    /** Points the quad commands of the last visit at the quads a new layout wrote. */
    void repointQueuedQuads();
    /** The quad command of a page; the further pages' must have been made. */
    QuadCommand& pageCommand(std::size_t page);
    /** The texture atlas of a page the label has. */
    TextureAtlas* pageAtlas(std::size_t page) const;
    /** Whether getLetter handed out a sprite that is still a child of a page. */
    bool hasLetterSprites() const;
    /** The displayed colour and opacity as the letters' vertices carry them. */
    Color4B nodeVertexColor() const;
    void setEffectColor(const Color4B& color);
    void applyShadowTransform(const Mat4& parentTransform, uint32_t flags);
    void setNodeScaleForFont();

    // Letter layout.
    bool placeLetters();
    bool wrapLines();
    bool shiftLines();
    void writeLetterQuads();
    bool computeKernings(const std::u16string& text);
    void countLines();
    bool storeLetter(const Vec2& position, const LetterDefinition& letter, int index);
    bool storePlaceholder(int index);
    void logMissingLetter(int index) const;
    void addPageBatchNodes();
    void repointLetterSprites();
    void shiftLine(int first, int length, float lineWidth);

    // What the text setters, the visit and the layout of a new text read
    // comes first, on as few cache lines as it fits: with many labels on
    // screen a frame finds each label's memory cold, and each further line
    // it reads is a wait. The rest follows in no such order.
    std::string _originalUTF8String;
    std::u16string _currentUTF16String;
    FontAtlas* _fontAtlas = nullptr;  // one reference owed to the font cache
    Sprite* _textSprite = nullptr;    // a child
    /** This label first; not retained beyond being children. */
    std::vector<SpriteBatchNode*> _batchNodes;
    /** The world-space twin of the label's own program, for the quad batch; null when there is none. */
    GLProgramState* _batchProgramState = nullptr;
    /** The program the twin stands in for: a program set by hand has no twin. */
    GLProgram* _batchedProgram = nullptr;
    LabelType _currentLabelType = LabelType::SYSTEM_FONT;
    LabelEffect _currLabelEffect = LabelEffect::NORMAL;
    Color4B _textColor{255, 255, 255, 255};
    int _shadowBlurRadius = 0;
    bool _contentDirty = false;
    bool _fontDirty = false;
    bool _insideBounds = true;
    bool _shadowEnabled = false;
    bool _shadowDirty = false;
    /** Whether the twin multiplies by the text colour: it then comes in the vertices. */
    bool _batchTakesTextColor = false;
    /** The vertices carry the text colour in place of the node's colour, which is white. */
    bool _textColorInVertices = false;
    bool _isOpacityModifyRGB = false;
    bool _useDistanceField;
    bool _useA8Shader;
    bool _clipEnabled = false;
    bool _lineBreakWithoutSpaces = false;
    int _limitShowCount = 0;
    int _currNumLines = -1;
    unsigned int _maxLineWidth = 0;
    unsigned int _labelWidth = 0;
    unsigned int _labelHeight = 0;
    TextHAlignment _hAlignment;
    TextVAlignment _vAlignment;
    float _additionalKerning = 0;
    float _commonLineHeight = 0;
    std::vector<LetterPlacement> _lettersInfo;
    std::unique_ptr<int[]> _horizontalKernings;
    /** One per further atlas page; held by pointer so queued commands stay put when pages are added. */
    std::vector<std::unique_ptr<QuadCommand>> _quadCommands;
    /** Page 0's; a queued command stays where it is while the label lives. */
    QuadCommand _firstPageCommand;

    std::string _bmFontPath;
    std::string _systemFont;
    float _systemFontSize = 12;
    TTFConfig _fontConfig;
    Sprite* _shadowNode = nullptr;    // a child
    FontDefinition _fontDefinition;
    bool _compatibleMode = false;
    Size _labelDimensions;
    float _fontScale = 1.0f;
    Color4B _effectColor{0, 0, 0, 0};
    Color4F _effectColorF{0, 0, 0, 1};
    int _uniformEffectColor = -1;
    int _uniformTextColor = -1;
    CustomCommand _customCommand;
    Size _shadowOffset;
    Mat4 _shadowTransform;
    Color3B _shadowColor{0, 0, 0};
    float _shadowOpacity = 0;
    int _outlineSize = 0;
    Color4F _textColorF{1, 1, 1, 1};
    bool _blendFuncDirty = false;

private:
    Label(const Label&) = delete;
    Label& operator=(const Label&) = delete;
};

}  // namespace brim
