// The letter layout of TrueType, BMFont and char-map labels: placing the
// letters of the UTF-16 text, wrapping, alignment, quads and letter sprites.

#include <algorithm>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "2d/Sprite.h"
#include "director/Director.h"
#include "foundation/Log.h"
#include "foundation/NumberConversion.h"
#include "renderer/Font.h"
#include "2d/labels/Label.h"
#include "renderer/TextureAtlas.h"
#include "foundation/UnicodeText.h"
#include "renderer/ContentScale.h"

namespace brim {

namespace {

constexpr int kPageBatchCapacity = 29;
constexpr int kPageBatchTag = -1;


void append(std::vector<char16_t>& to, const std::vector<char16_t>& text)
{
    to.insert(to.end(), text.begin(), text.end());
}

}  // namespace

void Label::countLines()
{
    const std::size_t length = _currentUTF16String.length();
    if (length == 0) {
        _currNumLines = 0;
        return;
    }
    // A closing line feed opens no line of its own.
    _currNumLines = 1 + int(std::count(_currentUTF16String.begin(), _currentUTF16String.end() - 1, u'\n'));
}

bool Label::computeKernings(const std::u16string& text)
{
    int letterCount = 0;
    _horizontalKernings = _fontAtlas->sourceFont()->getHorizontalKerningForTextUTF16(text, letterCount);
    return _horizontalKernings != nullptr;
}

bool Label::storeLetter(const Vec2& position, const LetterDefinition& letter, int index)
{
    if (std::size_t(index) >= _lettersInfo.size()) {
        _lettersInfo.resize(std::size_t(index) + 1);
    }
    LetterPlacement& placement = _lettersInfo[std::size_t(index)];
    placement.letter = letter;
    placement.position = position;
    placement.size = Size(letter.width, letter.height);
    ++_limitShowCount;
    return letter.valid;
}

namespace {

/**
 * Whether the letter is missing from the font for the first time in this
 * process: a long text, or every new label, would otherwise repeat the
 * same line once per letter.
 */
bool firstTimeMissing(const std::string& font, char32_t codePoint)
{
    static std::mutex guard;
    static std::set<std::pair<std::string, char32_t>> named;
    std::lock_guard<std::mutex> lock(guard);
    return named.emplace(font, codePoint).second;
}

}  // namespace

void Label::logMissingLetter(int index) const
{
    const std::u16string& text = _currentUTF16String;
    const char16_t unit = text[std::size_t(index)];
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    if (low && index > 0 && text[std::size_t(index) - 1] >= 0xD800 && text[std::size_t(index) - 1] <= 0xDBFF) {
        return;  // the second half of a pair, named with the first
    }
    const std::string& fontFile = _currentLabelType == LabelType::BMFONT ? _bmFontPath : _fontConfig.fontFilePath;
    const char* font = fontFile.empty() ? "(char map)" : fontFile.c_str();
    if (high && std::size_t(index) + 1 < text.size() && text[std::size_t(index) + 1] >= 0xDC00 &&
        text[std::size_t(index) + 1] <= 0xDFFF) {
        // Letters are looked up one UTF-16 unit at a time: a character
        // outside the Basic Multilingual Plane has no single unit to find.
        const char32_t codePoint = 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (text[std::size_t(index) + 1] - 0xDC00);
        if (firstTimeMissing(fontFile, codePoint)) {
            log("WARNING: can't find letter definition in font file for letter: U+%04X, outside the Basic "
                "Multilingual Plane, which labels cannot draw (font %s)",
                unsigned(codePoint), font);
        }
        return;
    }
    if (!firstTimeMissing(fontFile, unit)) {
        return;
    }
    // The letter as UTF-8: a byte of a UTF-16 unit would name another letter, or end the line.
    std::string utf8;
    utf16ToUtf8(std::u16string(1, unit), utf8);
    log("WARNING: can't find letter definition in font file for letter: %s (font %s)", utf8.c_str(), font);
}

bool Label::storePlaceholder(int index)
{
    if (std::size_t(index) >= _lettersInfo.size()) {
        _lettersInfo.resize(std::size_t(index) + 1);
    }
    _lettersInfo[std::size_t(index)].letter.valid = false;
    ++_limitShowCount;
    return false;
}

// --- A: the whole layout --------------------------------------------------------------

void Label::alignText()
{
    if (!_fontAtlas || _currentUTF16String.empty()) {
        return;
    }
    for (std::size_t page = 0; page < _batchNodes.size(); ++page) {
        pageAtlas(page)->removeAllQuads();
    }
    _fontAtlas->fillLetters(_currentUTF16String);
    addPageBatchNodes();

    placeLetters();
    if (_maxLineWidth != 0 && _contentSize.width > float(_maxLineWidth) && wrapLines()) {
        placeLetters();
    }
    if (_labelWidth > 0 || (_currNumLines > 1 && _hAlignment != TextHAlignment::LEFT)) {
        shiftLines();
    }
    writeLetterQuads();
    repointLetterSprites();
    updateColor();
    repointQueuedQuads();
}

void Label::addPageBatchNodes()
{
    const int pageCount = int(_fontAtlas->pageTextures().size());
    // A purge or rebuild may have given a page a new texture.
    for (int page = 0; page < std::min(pageCount, int(_batchNodes.size())); ++page) {
        Texture2D* texture = _fontAtlas->pageTexture(page);
        TextureAtlas* atlas = pageAtlas(std::size_t(page));
        if (texture && atlas->getTexture() != texture) {
            atlas->setTexture(texture);
        }
    }
    for (int page = int(_batchNodes.size()); page < pageCount; ++page) {
        auto* batchNode = SpriteBatchNode::createWithTexture(_fontAtlas->pageTexture(page), kPageBatchCapacity);
        batchNode->setAnchorPoint(Vec2(0, 1));
        batchNode->setPosition(Vec2::ZERO);
        Node::addChild(batchNode, 0, kPageBatchTag);
        _batchNodes.push_back(batchNode);
    }
}

void Label::repointLetterSprites()
{
    if (!hasLetterSprites()) {
        return;  // the usual case: no copies of the lists to walk
    }
    const int length = int(_currentUTF16String.length());
    for (SpriteBatchNode* batchNode : std::vector<SpriteBatchNode*>(_batchNodes)) {
        const Vector<Node*> children = batchNode->getChildren();  // removal changes the list
        for (Node* child : children) {
            const int tag = child->getTag();
            if (tag >= length) {
                batchNode->SpriteBatchNode::removeChild(child, true);
                continue;
            }
            auto* letterSprite = dynamic_cast<Sprite*>(child);
            if (tag < 0 || !letterSprite || tag >= _limitShowCount || !_lettersInfo[std::size_t(tag)].letter.valid) {
                continue;
            }
            const LetterPlacement& placement = _lettersInfo[std::size_t(tag)];
            const LetterDefinition& letter = placement.letter;
            letterSprite->setTexture(_fontAtlas->pageTexture(letter.page));
            // The letter's quad may have moved: the sprite must overwrite the new one.
            letterSprite->setAtlasIndex(placement.quadIndex);
            letterSprite->setTextureRect(Rect(letter.u, letter.v, letter.width, letter.height));
        }
    }
}

// --- B: placing the letters ---------------------------------------------------------

bool Label::placeLetters()
{
    const int length = int(_currentUTF16String.length());
    _limitShowCount = 0;
    if (length == 0) {
        return false;
    }
    const float scale = contentScaleFactor();
    auto totalHeight = unsigned(float(_currNumLines) * _commonLineHeight);
    int penX = 0;
    int penY = int(totalHeight);
    if (_labelHeight != 0) {
        const float box = float(_labelHeight) * scale;
        if (float(totalHeight) > box) {
            // Only the whole lines that fit the box.
            totalHeight = unsigned(float(int(box / _commonLineHeight)) * _commonLineHeight);
        }
        switch (_vAlignment) {
        case TextVAlignment::TOP:
            penY = clampToInt(box);
            break;
        case TextVAlignment::CENTER:
            penY = clampToInt((float(totalHeight) + box) * 0.5f);
            break;
        case TextVAlignment::BOTTOM:
            penY = int(totalHeight);
            break;
        }
    }

    const bool clip = _clipEnabled && _currentLabelType == LabelType::TTF;
    float clipTop = 0;
    float clipBottom = 0;
    int lineIndex = 0;
    bool lineStart = true;
    int longestLine = 0;
    LetterDefinition letter;
    int advance = 0;
    for (int i = 0; i < length; ++i) {
        const char16_t c = _currentUTF16String[std::size_t(i)];
        int xOffset = -1;
        int yOffset = -1;
        advance = -1;
        // A letter not found keeps the previous one's image size for the width below.
        const bool found = _fontAtlas->findLetter(c, letter);
        if (found) {
            xOffset = int(letter.offsetX);
            yOffset = int(letter.offsetY);
            advance = letter.advance;
        }
        if (c == u'\n') {
            ++lineIndex;
            penX = 0;
            penY = int(float(penY) - _commonLineHeight);
            storePlaceholder(i);
            if (_commonLineHeight > float(penY)) {
                break;  // the lines below the box are not shown
            }
            lineStart = true;
            continue;
        }
        if (clip && found && letter.height > 0) {
            if (lineStart) {
                if (lineIndex == 0) {
                    clipTop = float(yOffset);
                }
                clipBottom = float(letter.bottomMargin);
                lineStart = false;
            } else {
                clipBottom = std::min(clipBottom, float(letter.bottomMargin));
            }
            if (lineIndex == 0) {
                clipTop = std::min(clipTop, float(yOffset));
            }
        }
        const int kerning = _horizontalKernings ? _horizontalKernings[i] : 0;
        const Vec2 position((float(kerning + xOffset) + float(penX)) / scale, (float(penY) - float(yOffset)) / scale);
        if (!storeLetter(position, letter, i)) {
            logMissingLetter(i);
            continue;
        }
        // A box or a kerning as wide as a script likes stays an int's width.
        penX = clampToInt(float(kerning + advance) + _additionalKerning + float(penX));
        longestLine = std::max(longestLine, penX);
    }

    const float lastWidth = letter.width * scale;
    float width = float(longestLine);
    if (lastWidth > float(advance)) {
        width = float(longestLine) - float(advance) + lastWidth;
    }
    float height = _labelHeight != 0 ? float(_labelHeight) * scale : float(totalHeight);
    if (clip) {
        height -= float(int((clipTop + clipBottom) / scale)) * scale;
        for (int i = 0; i < _limitShowCount; ++i) {
            _lettersInfo[std::size_t(i)].position.y -= clipBottom / scale;
        }
    }
    setContentSize(Size(width / scale, height / scale));
    return true;
}

// --- C: wrapping ------------------------------------------------------------------------

bool Label::wrapLines()
{
    std::vector<char16_t> output;
    output.reserve(std::size_t(_limitShowCount));
    std::vector<char16_t> word;
    word.reserve(25);
    float startOfLine = -1;
    float startOfWord = -1;
    bool lineStartSet = false;
    bool wordStartSet = false;
    const float scaleX = getScaleX();
    const float widthLimit = float(_maxLineWidth);
    const bool breakAnywhere = _lineBreakWithoutSpaces;

    auto closeLine = [&] {
        trimTrailingWhitespace16(word);
        word.push_back(u'\n');
        append(output, word);
        word.clear();
        lineStartSet = wordStartSet = false;
    };

    int skip = 0;
    for (int j = 0; j + skip < _limitShowCount;) {
        // Line breaks and letters the font lacks leave the text; line breaks come back as they were.
        int index = j + skip;
        while (index < _limitShowCount && !_lettersInfo[std::size_t(index)].letter.valid) {
            if (_currentUTF16String[std::size_t(index)] == u'\n') {
                closeLine();
            }
            ++index;
        }
        skip = index - j;
        if (index >= _limitShowCount) {
            break;
        }
        const LetterPlacement& placement = _lettersInfo[std::size_t(index)];
        const char16_t c = _currentUTF16String[std::size_t(index)];
        if (!wordStartSet) {
            startOfWord = placement.position.x * scaleX;
            wordStartSet = true;
        }
        // A letter that starts its line always stays on it, however wide: breaking before it again would never end.
        const bool firstOnLine = !lineStartSet;
        if (!lineStartSet) {
            startOfLine = startOfWord;
            lineStartSet = true;
        }
        if (isWhitespace16(c)) {
            word.push_back(c);
            append(output, word);
            word.clear();
            wordStartSet = false;
            ++j;
            continue;
        }
        if (!word.empty() && isCjk16(word.back()) && !isCjk16(c)) {
            append(output, word);
            word.clear();
            startOfWord = placement.position.x * scaleX;
            word.push_back(c);
            ++j;
            continue;
        }
        const float right = (placement.position.x + placement.size.width) * scaleX;
        if (right - startOfLine > widthLimit && !firstOnLine) {
            if (!breakAnywhere && !isCjk16(c)) {
                // The word moves whole to a new line, however long it is.
                word.push_back(c);
                if (findLastNotChar16(output, u' ') != -1) {
                    trimTrailingWhitespace16(output);
                } else {
                    output.clear();
                }
                if (!output.empty()) {
                    output.push_back(u'\n');
                }
                lineStartSet = false;
            } else {
                closeLine();
                continue;  // the same letter opens the new line
            }
        } else {
            word.push_back(c);
        }
        ++j;
    }
    append(output, word);
    _currentUTF16String.assign(output.begin(), output.end());
    countLines();
    computeKernings(_currentUTF16String);
    return true;
}

// --- D: horizontal alignment --------------------------------------------------------------

bool Label::shiftLines()
{
    if (float(_labelWidth) > _contentSize.width) {
        setContentSize(Size(float(_labelWidth), _contentSize.height));
    }
    const int textLength = int(_currentUTF16String.length());
    int lineNumber = 0;
    int consumed = 0;
    int lineLength = 0;
    for (int index = 0; index <= _limitShowCount; ++index) {
        const char16_t c = index < textLength ? _currentUTF16String[std::size_t(index)] : u'\0';
        if (c != u'\n' && c != u'\0') {
            ++lineLength;
            continue;
        }
        if (lineLength == 0) {
            ++lineNumber;
            continue;
        }
        const int last = lineNumber + lineLength + consumed - 1;
        if (last < 0 || last >= _limitShowCount || !_lettersInfo[std::size_t(last)].letter.valid) {
            continue;  // the line stays open and takes in the next one
        }
        const LetterPlacement& lastLetter = _lettersInfo[std::size_t(last)];
        shiftLine(consumed + lineNumber, lineLength, lastLetter.position.x + lastLetter.size.width);
        consumed += lineLength;
        lineLength = 0;
        ++lineNumber;
    }
    return true;
}

void Label::shiftLine(int first, int length, float lineWidth)
{
    float shift = 0;
    if (_hAlignment == TextHAlignment::CENTER) {
        shift = (_contentSize.width - lineWidth) * 0.5f;
    } else if (_hAlignment == TextHAlignment::RIGHT) {
        shift = _contentSize.width - lineWidth;
    }
    if (shift == 0) {
        return;
    }
    for (int k = 0; k < length && first + k < _limitShowCount; ++k) {
        _lettersInfo[std::size_t(first + k)].position.x += shift;
    }
}

// --- E: quads ---------------------------------------------------------------------------------

namespace {

/**
 * The quad of a letter whose top left corner is at `topLeft`, in the label's
 * space: the quad a white sprite of the letter's rectangle anchored there
 * gets, to the bit, with the same sums in the same order (the bottom edge
 * is the position less the height, the top that plus the height again).
 */
V3F_C4B_T2F_Quad letterQuad(const LetterDefinition& letter, const Vec2& topLeft, const Texture2D* page,
                            float contentScale)
{
    V3F_C4B_T2F_Quad quad{};
    const float left = topLeft.x;
    const float bottom = topLeft.y - letter.height;
    const float right = letter.width + left;
    const float top = letter.height + bottom;
    quad.bl.vertices = Vec3(left, bottom, 0);
    quad.br.vertices = Vec3(right, bottom, 0);
    quad.tl.vertices = Vec3(left, top, 0);
    quad.tr.vertices = Vec3(right, top, 0);
    const Color4B white(255, 255, 255, 255);
    quad.bl.colors = quad.br.colors = quad.tl.colors = quad.tr.colors = white;

    const float pageWidth = page ? float(page->getPixelsWide()) : 0;
    const float pageHeight = page ? float(page->getPixelsHigh()) : 0;
    if (pageWidth <= 0 || pageHeight <= 0) {
        return quad;
    }
    const Vec2 origin = Vec2(letter.u, letter.v) * contentScale;
    const Size size = Size(letter.width, letter.height) * contentScale;
    const float u0 = origin.x / pageWidth;
    const float u1 = (origin.x + size.width) / pageWidth;
    const float v0 = origin.y / pageHeight;
    const float v1 = (origin.y + size.height) / pageHeight;
    quad.bl.texCoords = Tex2F(u0, v1);
    quad.br.texCoords = Tex2F(u1, v1);
    quad.tl.texCoords = Tex2F(u0, v0);
    quad.tr.texCoords = Tex2F(u1, v0);
    return quad;
}

}  // namespace

void Label::writeLetterQuads()
{
    // Straight into each page's batch, in room made once a page: no sprite
    // is laid out per letter. getLetter makes sprites for the letters a
    // script asks for.
    const float scale = contentScaleFactor();
    const auto letters = _lettersInfo.begin();
    for (std::size_t page = 0; page < _batchNodes.size(); ++page) {
        const auto onPage = [page](const LetterPlacement& placement) {
            return placement.letter.valid && placement.letter.page == int(page);
        };
        SpriteBatchNode* batchNode = page == 0 ? this : _batchNodes[page];
        TextureAtlas* atlas = batchNode->getTextureAtlas();
        const Texture2D* texture = atlas->getTexture();
        const std::ptrdiff_t first = atlas->getTotalQuads();
        V3F_C4B_T2F_Quad* room = batchNode->appendQuads(std::count_if(letters, letters + _limitShowCount, onPage));
        std::ptrdiff_t written = 0;
        for (auto placement = letters; placement != letters + _limitShowCount; ++placement) {
            if (!onPage(*placement)) {
                continue;
            }
            const V3F_C4B_T2F_Quad quad = letterQuad(placement->letter, placement->position, texture, scale);
            if (room) {
                placement->quadIndex = int(first + written);
                room[written++] = quad;
            } else {
                // A page that cannot take them all takes as many as fit.
                placement->quadIndex = int(atlas->getTotalQuads());
                batchNode->appendQuad(quad);
            }
        }
    }
}

// --- F: letter sprites --------------------------------------------------------------------------

Sprite* Label::getLetter(int index)
{
    if (_fontDirty || _currentLabelType == LabelType::SYSTEM_FONT) {
        return nullptr;
    }
    if (_contentDirty) {
        updateContent();
    }
    if (_textSprite || index < 0 || index >= _limitShowCount || !_lettersInfo[std::size_t(index)].letter.valid) {
        return nullptr;
    }
    const LetterPlacement& placement = _lettersInfo[std::size_t(index)];
    const LetterDefinition& letter = placement.letter;
    if (letter.page < 0 || std::size_t(letter.page) >= _batchNodes.size()) {
        return nullptr;
    }
    SpriteBatchNode* batchNode = _batchNodes[std::size_t(letter.page)];
    if (auto* existing = dynamic_cast<Sprite*>(batchNode->getChildByTag(index))) {
        return existing;
    }
    Sprite* letterSprite = Sprite::createWithTexture(_fontAtlas->pageTexture(letter.page),
                                                     Rect(letter.u, letter.v, letter.width, letter.height), false);
    if (!letterSprite) {
        return nullptr;
    }
    letterSprite->setBatchNode(batchNode);
    letterSprite->setPosition(placement.position.x + letter.width * 0.5f,
                              placement.position.y - letter.height * 0.5f);
    letterSprite->setOpacity(_realOpacity);
    batchNode->addSpriteWithoutQuad(letterSprite, placement.quadIndex, index);
    return letterSprite;
}

}  // namespace brim
