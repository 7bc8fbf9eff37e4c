/*
 * Turns a list of elements into positioned renderers inside one protected container node. Changes
 * to the list only set a dirty flag; the next visit, or a direct call to formatText, empties the
 * container, sorts new renderers into working lines and then positions them. While wrapping,
 * _leftSpaceWidth tracks the room left in the last line, and it goes negative when something
 * overhangs. Code that needs the laid-out size must run formatText first.
 */
#include "ui/RichText.h"

#include <algorithm>
#include <cmath>

#include "2d/Sprite.h"
#include "2d/actions/ActionSupport.h"
#include "2d/labels/Label.h"
#include "ui/Utf8Text.h"

namespace brim {
namespace ui {

namespace {

// The container is drawn after the widget itself, as protected children with z >= 0 are.
constexpr int kContainerZ = 0;
constexpr int kRendererZ = 1;

/** A label of the run's font: a TrueType font for the name of an existing file, else a system font. */
Label* makeLabel(std::string_view text, const RichElementText& element) {
    return Label::create(std::string(text), element.getFontName(), element.getFontSize());
}

// Images and custom nodes come here only when the widget ignores its custom size; otherwise they
// keep their own colour and opacity.
void tint(Node* renderer, const RichElement& element) {
    renderer->setColor(element.getColor());
    renderer->setOpacity(element.getOpacity());
}

}  // namespace

RichText::RichText() = default;

RichText::~RichText() = default;

RichText* RichText::create() {
    auto* text = new RichText();
    return autoreleasedIfInitialised(text, text->init());
}

std::string RichText::getDescription() const { return "RichText"; }

void RichText::initRenderer() {
    // The field holds no reference of its own; the node lives as a protected child, so it must not
    // be removed from that list while the widget is in use.
    _elementRenderersContainer = Node::create();
    _elementRenderersContainer->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    addProtectedChild(_elementRenderersContainer, kContainerZ, -1);
}

// --- elements ---------------------------------------------------------------------------------

void RichText::pushBackElement(RichElement* element) {
    if (!element) return;
    _richElements.pushBack(element);
    _formatTextDirty = true;
}

void RichText::insertElement(RichElement* element, int index) {
    if (!element) return;
    // The sign is tested before the cast, since a negative index would turn into a huge one. With
    // three elements, 7 becomes 3 and -2 becomes 0.
    const std::size_t position = index < 0 ? 0 : std::min(std::size_t(index), _richElements.size());
    _richElements.insert(position, element);
    _formatTextDirty = true;
}

void RichText::removeElement(int index) {
    if (index < 0 || std::size_t(index) >= _richElements.size()) return;
    _richElements.erase(index);
    _formatTextDirty = true;
}

void RichText::removeElement(RichElement* element) {
    // An element that is not in the list must not cause a rebuild.
    if (!_richElements.contains(element)) return;
    _richElements.eraseObject(element);
    _formatTextDirty = true;
}

void RichText::ignoreContentAdaptWithSize(bool ignore) {
    if (_ignoreSize == ignore) return;
    _formatTextDirty = true;
    Widget::ignoreContentAdaptWithSize(ignore);
}

void RichText::setAnchorPoint(const Vec2& anchorPoint) {
    Node::setAnchorPoint(anchorPoint);
    // The container does not exist until initRenderer has run, and the anchor may be set earlier.
    if (_elementRenderersContainer) _elementRenderersContainer->setAnchorPoint(anchorPoint);
}

// Gives the size from the last layout; elements changed since then do not count yet.
Size RichText::getVirtualRendererSize() const { return _elementRenderersContainer->getContentSize(); }

void RichText::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // Returning before formatText leaves the dirty flag set, so pending changes are laid out once
    // the widget is enabled again.
    if (!_enabled) return;
    formatText();
    Widget::visit(renderer, parentTransform, parentFlags);
}

// --- layout -------------------------------------------------------------------------------------

void RichText::formatText() {
    if (!_formatTextDirty) return;
    // Must come before the renderers are made: a custom node is the same node on every pass and
    // has to leave the container before it can be added again.
    _elementRenderersContainer->removeAllChildren();
    _lines.clear();
    // pushToLine and placeText use the last line and layOutLines may use the first, so one must
    // exist even without elements.
    addNewLine();
    // Without a width to fill there is nothing to wrap at: one line.
    const bool oneLine = _ignoreSize || _customSize.width <= 0.0f;
    for (RichElement* element : _richElements) {
        if (oneLine) {
            Node* renderer = makeRenderer(*element);
            if (!renderer) continue;
            // On one line every renderer takes its element's colour; wrapped, only text does.
            if (_ignoreSize || element->getType() == RichElement::Type::TEXT) tint(renderer, *element);
            pushToLine(renderer);
        } else if (element->getType() == RichElement::Type::TEXT) {
            placeText(static_cast<const RichElementText&>(*element));
        } else if (Node* node = makeRenderer(*element)) {
            placeNode(node);
        }
    }
    layOutLines();
    _formatTextDirty = false;
}

Node* RichText::makeRenderer(const RichElement& element) const {
    switch (element.getType()) {
    case RichElement::Type::TEXT: {
        const auto& text = static_cast<const RichElementText&>(element);
        return makeLabel(text.getText(), text);
    }
    case RichElement::Type::IMAGE:
        // Null for a file that does not load: the image is left out.
        return Sprite::create(static_cast<const RichElementImage&>(element).getFilePath());
    case RichElement::Type::CUSTOM:
        // Hands out the element's own node, not a new one as for text and images, so layout
        // changes its anchor, position and parent directly.
        return static_cast<const RichElementCustomNode&>(element).getCustomNode();
    }
    // Reached by a plain element of kind kNoKind, which is then left out.
    return nullptr;
}

void RichText::placeText(const RichElementText& element) {
    // A view into the element's string, which must stay unchanged during the loop. Each turn
    // places a head and cuts it off the front, until the remainder goes in whole.
    std::string_view rest = element.getText();
    while (true) {
        Label* label = makeLabel(rest, element);
        if (!label) return;
        const float width = label->getContentSize().width;
        _leftSpaceWidth -= width;
        if (_leftSpaceWidth >= 0.0f) {
            tint(label, element);
            pushToLine(label);
            return;
        }
        // Keep the share of the characters that fits, by the run's average width.
        const float overflow = -_leftSpaceWidth / width;
        // With 100 left and ten characters 160 wide, the room becomes -60, overflow is 0.375 and
        // the estimate 6.25: six characters stay and four go on. If the line was already overfull,
        // overflow exceeds 1 and nothing is kept.
        const std::size_t characters = utf8Length(rest);
        const float estimate = (1.0f - overflow) * float(characters);
        std::size_t kept = estimate > 0.0f ? std::min(std::size_t(estimate), characters) : 0;
        // A line takes at least one character, so that the split always advances.
        if (kept == 0 && _lines.back().empty()) kept = 1;
        // Happens for a single character wider than an empty line, or for empty text. The label
        // goes in whole, since splitting would leave no remainder.
        if (kept >= characters) {
            tint(label, element);
            pushToLine(label);
            return;
        }
        // Needed because kept counts characters while substr and remove_prefix count bytes; a
        // character of several bytes must not be cut.
        const std::size_t keptBytes = utf8PrefixBytes(rest, kept);
        if (kept > 0) {
            if (Label* head = makeLabel(rest.substr(0, keptBytes), element)) {
                tint(head, element);
                pushToLine(head);
            }
        }
        // When nothing was kept, the whole remainder is measured again against a full line.
        addNewLine();
        rest.remove_prefix(keptBytes);
    }
}

void RichText::placeNode(Node* node) {
    const float width = node->getContentSize().width;
    _leftSpaceWidth -= width;
    // With a line width of 100 and 30 left, a node 50 wide gives -20, so it opens a new line and
    // leaves 50 there. A node wider than a full line is still placed and overhangs.
    if (_leftSpaceWidth < 0.0f) {
        addNewLine();
        _leftSpaceWidth -= width;
    }
    pushToLine(node);
}

void RichText::addNewLine() {
    _leftSpaceWidth = _customSize.width;
    _lines.emplace_back();
}

void RichText::pushToLine(Node* renderer) { _lines.back().pushBack(renderer); }

void RichText::layOutLines() {
    Size containerSize;
    if (_ignoreSize) {
        // One row along the bottom edge: widths add up, and the tallest renderer sets the height.
        float x = 0.0f;
        for (Node* renderer : _lines.front()) {
            renderer->setAnchorPoint(Vec2::ZERO);
            renderer->setPosition(Vec2(x, 0.0f));
            _elementRenderersContainer->addChild(renderer, kRendererZ);
            const Size& size = renderer->getContentSize();
            x += size.width;
            containerSize.height = std::max(containerSize.height, size.height);
        }
        containerSize.width = x;
    } else {
        float y = _customSize.height;
        for (const Vector<Node*>& line : _lines) {
            float lineHeight = 0.0f;
            for (Node* renderer : line) lineHeight = std::max(lineHeight, renderer->getContentSize().height);
            y -= lineHeight + _verticalSpace;
            float x = 0.0f;
            for (Node* renderer : line) {
                renderer->setAnchorPoint(Vec2::ZERO);
                renderer->setPosition(Vec2(x, y));
                _elementRenderersContainer->addChild(renderer, kRendererZ);
                x += renderer->getContentSize().width;
            }
        }
        containerSize = _contentSize;
    }
    _elementRenderersContainer->setContentSize(containerSize);
    _lines.clear();
    adaptContentSizeToRenderer(containerSize);
    // Set after adaptContentSizeToRenderer, so that the position follows any content size that
    // call leaves behind.
    _elementRenderersContainer->setPosition(Vec2(_contentSize.width * 0.5f, _contentSize.height * 0.5f));
}

}  // namespace ui
}  // namespace brim
