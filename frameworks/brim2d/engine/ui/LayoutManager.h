#pragma once

#include "foundation/Ref.h"
#include "foundation/Vector.h"
#include "ui/Widget.h"

namespace brim {
namespace ui {

class LayoutProtocol;
class RelativeLayoutParameter;

/**
 * Places a layout's child widgets in one layout pass. Only children whose
 * current layout parameter is of the manager's kind are placed; positions
 * are anchor-point positions in the layout's space.
 */
class LayoutManager : public Ref {
public:
    virtual void doLayout(LayoutProtocol* layout) = 0;
};

/** A column from the top down; the gravity chooses left, right or centred. */
class LinearVerticalLayoutManager : public LayoutManager {
public:
    static LinearVerticalLayoutManager* create();
    void doLayout(LayoutProtocol* layout) override;
};

/** A row from the left; the gravity chooses top, bottom or centred. */
class LinearHorizontalLayoutManager : public LayoutManager {
public:
    static LinearHorizontalLayoutManager* create();
    void doLayout(LayoutProtocol* layout) override;
};

/**
 * Each widget against the layout or against the sibling whose relative
 * name it names. There are as many sweeps as widgets: a widget is placed in
 * the sweep after its sibling is; one whose sibling is never placed (a
 * cycle, a missing name) is never moved.
 */
class RelativeLayoutManager : public LayoutManager {
public:
    static RelativeLayoutManager* create();
    void doLayout(LayoutProtocol* layout) override;

private:
    void collectWidgets(LayoutProtocol* layout);
    /** The first collected widget whose relative parameter has the name, or null. */
    Widget* getRelativeWidget(Widget* widget);
    /** False while the sibling waits to be placed. */
    bool calculateFinalPositionWithRelativeWidget(LayoutProtocol* layout);
    void calculateFinalPositionWithRelativeAlign();

    int _unlayoutChildCount = 0;
    Vector<Widget*> _widgetChildren;
    Widget* _widget = nullptr;
    float _finalPositionX = 0.0f;
    float _finalPositionY = 0.0f;
    RelativeLayoutParameter* _relativeWidgetLP = nullptr;
};

}  // namespace ui
}  // namespace brim
