#pragma once

#include <string>
#include <vector>

#include "foundation/Vector.h"
#include "ui/RichElement.h"
#include "ui/Widget.h"

namespace brim {
namespace ui {

/**
 * Lays out text runs, images and nodes left to right into lines, from the
 * top of the widget down. With a fixed width a text run that overflows the
 * line is split by an estimate of how many characters fit and goes on in
 * the next line, and a node wider than the room left starts a new line;
 * ignoring its custom size (or with no width), everything goes on one line.
 * The layout is rebuilt at the next draw after the elements or the
 * ignore-size setting changed, not for a new size or vertical space alone.
 */
class RichText : public Widget {
public:
    /** Not initialised: scripts' "new" runs init, the engine uses create. */
    RichText();

    static RichText* create();

    ~RichText() override;

    /** "RichText". */
    std::string getDescription() const override;

    void pushBackElement(RichElement* element);
    /** An index past the end appends; a negative one inserts first. */
    void insertElement(RichElement* element, int index);
    /** An index outside the list changes nothing. */
    void removeElement(int index);
    void removeElement(RichElement* element);
    /** Extra space below each line; used at the next rebuild. */
    void setVerticalSpace(float space) { _verticalSpace = space; }
    float getVerticalSpace() const { return _verticalSpace; }

    /** Rebuilds the layout when the content changed since the last one. */
    void formatText();

    void ignoreContentAdaptWithSize(bool ignore) override;
    /** The container of the laid-out renderers takes the same anchor. */
    void setAnchorPoint(const Vec2& anchorPoint) override;
    /** The laid-out content. */
    Size getVirtualRendererSize() const override;
    /** A disabled rich text draws nothing. */
    using Widget::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

    /** The node that holds the laid-out renderers. */
    Node* getElementRenderersContainer() const { return _elementRenderersContainer; }

protected:
    void initRenderer() override;

private:
    /** A renderer for any element kind, or null when it cannot be made (a file that does not load). */
    Node* makeRenderer(const RichElement& element) const;
    void placeText(const RichElementText& element);
    /** Images and nodes: a new line when the node does not fit. */
    void placeNode(Node* node);
    void addNewLine();
    void pushToLine(Node* renderer);
    void layOutLines();

    bool _formatTextDirty = true;
    Vector<RichElement*> _richElements;
    std::vector<Vector<Node*>> _lines;  // the layout pass's working lines; empty outside it
    float _leftSpaceWidth = 0.0f;
    float _verticalSpace = 0.0f;
    Node* _elementRenderersContainer = nullptr;  // a protected child
};

}  // namespace ui
}  // namespace brim
