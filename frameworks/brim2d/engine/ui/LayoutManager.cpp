/*
 * Computes anchor-point positions for a layout's child widgets: stacked in a column, stacked in a
 * row, or aligned to the layout or a named sibling. The linear passes keep a running edge in a
 * local variable that each placed child moves on. The relative pass collects the widgets and
 * sweeps over them; for each one, a first method writes a position without margins to the shared
 * _finalPosition fields, a second shifts it by the margins, and doLayout applies it. Y grows
 * upwards, so the top row lies at the layout's height.
 */
#include "ui/LayoutManager.h"

#include "ui/Layout.h"

namespace brim {
namespace ui {

namespace {

// The caller gets no reference of its own; a manager that is to be kept has to be retained.
template <typename Manager>
Manager* createManager() {
    auto* manager = new Manager();
    manager->autorelease();
    return manager;
}

// The child as a widget placed by a parameter of the kind, or null.
template <typename Parameter>
Widget* placedBy(Node* child, Parameter*& parameter) {
    // A child may be a plain Node, and a widget may carry no parameter or one of another kind; in
    // both cases parameter ends up null and the child is skipped.
    auto* widget = dynamic_cast<Widget*>(child);
    parameter = widget ? dynamic_cast<Parameter*>(widget->getLayoutParameter()) : nullptr;
    return parameter ? widget : nullptr;
}

// Calls place(widget, parameter) for each child placed by a linear parameter, in child order.
template <typename Place>
void forEachLinearChild(LayoutProtocol* layout, Place place) {
    for (Node* child : layout->getLayoutElements()) {
        LinearLayoutParameter* parameter = nullptr;
        if (Widget* widget = placedBy(child, parameter)) place(widget, parameter);
    }
}

using Gravity = LinearLayoutParameter::LinearGravity;
using Align = RelativeLayoutParameter::RelativeAlign;

// The margin that pushes a widget away from what it is set against, per axis.
enum class Push { NONE, LEFT_MARGIN, RIGHT_MARGIN, TOP_MARGIN, BOTTOM_MARGIN };

struct MarginRule {
    Push x;
    Push y;
};

// One more than the highest align, 21. The margin table is indexed by the align's number, so a new
// align needs an entry there and in the position arrays of the relative manager.
constexpr int kAlignCount = 22;

// By align: against the layout's edges (0 to 9, the centre keeps no
// margin), then above, left of, right of and below the sibling (10 to 21).
constexpr MarginRule kMarginRules[kAlignCount] = {
    {Push::LEFT_MARGIN, Push::TOP_MARGIN},     {Push::LEFT_MARGIN, Push::TOP_MARGIN},
    {Push::NONE, Push::TOP_MARGIN},            {Push::RIGHT_MARGIN, Push::TOP_MARGIN},
    {Push::LEFT_MARGIN, Push::NONE},           {Push::NONE, Push::NONE},
    {Push::RIGHT_MARGIN, Push::NONE},          {Push::LEFT_MARGIN, Push::BOTTOM_MARGIN},
    {Push::NONE, Push::BOTTOM_MARGIN},         {Push::RIGHT_MARGIN, Push::BOTTOM_MARGIN},
    {Push::LEFT_MARGIN, Push::BOTTOM_MARGIN},  {Push::NONE, Push::BOTTOM_MARGIN},
    {Push::RIGHT_MARGIN, Push::BOTTOM_MARGIN}, {Push::RIGHT_MARGIN, Push::TOP_MARGIN},
    {Push::RIGHT_MARGIN, Push::NONE},          {Push::RIGHT_MARGIN, Push::BOTTOM_MARGIN},
    {Push::LEFT_MARGIN, Push::TOP_MARGIN},     {Push::LEFT_MARGIN, Push::NONE},
    {Push::LEFT_MARGIN, Push::BOTTOM_MARGIN},  {Push::LEFT_MARGIN, Push::TOP_MARGIN},
    {Push::NONE, Push::TOP_MARGIN},            {Push::RIGHT_MARGIN, Push::TOP_MARGIN},
};

}  // namespace

// --- vertical -----------------------------------------------------------------------

LinearVerticalLayoutManager* LinearVerticalLayoutManager::create() {
    return createManager<LinearVerticalLayoutManager>();
}

// top is the upper edge of the free space. In a layout 100 high, a first child 20 high with anchor
// 0.5 and margins of 5 above and 3 below gets y = 100 - 10 - 5 = 85, and top becomes 85 - 10 - 3 =
// 72. The next child's top margin comes off that as well, so neighbouring margins add up.
void LinearVerticalLayoutManager::doLayout(LayoutProtocol* layout) {
    const Size layoutSize = layout->getLayoutContentSize();
    float top = layoutSize.height;
    forEachLinearChild(layout, [&](Widget* widget, LinearLayoutParameter* parameter) {
        const Vec2 ap = widget->getAnchorPoint();
        const Size cs = widget->getContentSize();
        float x = ap.x * cs.width;
        switch (parameter->getGravity()) {
        case Gravity::RIGHT:
            x = layoutSize.width - (1.0f - ap.x) * cs.width;
            break;
        case Gravity::CENTER_HORIZONTAL:
            x = layoutSize.width / 2.0f - (0.5f - ap.x) * cs.width;
            break;
        default:
            break;
        }
        const float y = top - (1.0f - ap.y) * cs.height;
        const Margin& margin = parameter->getMargin();
        widget->setPosition(Vec2(x + margin.left, y - margin.top));
        // Starts from the position after the margin shift, so the top margin is already counted.
        top = widget->getPosition().y - ap.y * cs.height - margin.bottom;
    });
}

// --- horizontal -----------------------------------------------------------------------

LinearHorizontalLayoutManager* LinearHorizontalLayoutManager::create() {
    return createManager<LinearHorizontalLayoutManager>();
}

// left is where the free space begins. A first child 30 wide with anchor 0.5 and a left margin of
// 4 gets x = 0 + 15 + 4 = 19. Nothing wraps or shrinks when the row runs past the layout's width.
void LinearHorizontalLayoutManager::doLayout(LayoutProtocol* layout) {
    const Size layoutSize = layout->getLayoutContentSize();
    float left = 0.0f;
    forEachLinearChild(layout, [&](Widget* widget, LinearLayoutParameter* parameter) {
        const Vec2 ap = widget->getAnchorPoint();
        const Size cs = widget->getContentSize();
        const float x = left + ap.x * cs.width;
        float y = layoutSize.height - (1.0f - ap.y) * cs.height;
        switch (parameter->getGravity()) {
        case Gravity::BOTTOM:
            y = ap.y * cs.height;
            break;
        case Gravity::CENTER_VERTICAL:
            y = layoutSize.height / 2.0f - (0.5f - ap.y) * cs.height;
            break;
        default:
            break;
        }
        const Margin& margin = parameter->getMargin();
        widget->setPosition(Vec2(x + margin.left, y - margin.top));
        // Must follow setPosition, because the boundary has to reflect the child's new place.
        left = widget->getRightBoundary() + margin.right;
    });
}

// --- relative -----------------------------------------------------------------------------

RelativeLayoutManager* RelativeLayoutManager::create() { return createManager<RelativeLayoutManager>(); }

// Clears the put flags of the previous pass, which would make doLayout skip the widgets. Relies on
// doLayout having left the list empty and the count at zero.
void RelativeLayoutManager::collectWidgets(LayoutProtocol* layout) {
    for (Node* child : layout->getLayoutElements()) {
        auto* widget = dynamic_cast<Widget*>(child);
        if (!widget) continue;
        if (auto* parameter = dynamic_cast<RelativeLayoutParameter*>(widget->getLayoutParameter())) {
            parameter->setPut(false);
        }
        // Widgets with another kind of parameter are counted too; they are never placed and only
        // add a sweep.
        _widgetChildren.pushBack(widget);
        ++_unlayoutChildCount;
    }
}

void RelativeLayoutManager::doLayout(LayoutProtocol* layout) {
    collectWidgets(layout);
    // The count is of sweeps left, not of widgets left: it drops whether or not a sweep placed
    // anything, so a cycle of names still ends. If C waits on B and B on A, and they are listed C,
    // B, A, the three sweeps place A, then B, then C.
    while (_unlayoutChildCount > 0) {
        for (Widget* widget : _widgetChildren) {
            _widget = widget;
            auto* parameter = dynamic_cast<RelativeLayoutParameter*>(widget->getLayoutParameter());
            // The helpers static_cast the parameter of _widget to the relative kind and depend on
            // this test.
            if (!parameter || parameter->isPut()) continue;
            if (!calculateFinalPositionWithRelativeWidget(layout)) continue;
            // Comes second because the call before it resets both coordinates.
            calculateFinalPositionWithRelativeAlign();
            widget->setPosition(Vec2(_finalPositionX, _finalPositionY));
            // Tells waiting siblings that they can now measure against this widget.
            parameter->setPut(true);
        }
        --_unlayoutChildCount;
    }
    _widgetChildren.clear();
    _widget = nullptr;
    _relativeWidgetLP = nullptr;
}

// Also leaves the sibling's parameter in _relativeWidgetLP for the caller's put test. The widget
// itself is not left out of the search, so one that names itself waits for itself and is never
// placed.
Widget* RelativeLayoutManager::getRelativeWidget(Widget* widget) {
    auto* parameter = static_cast<RelativeLayoutParameter*>(widget->getLayoutParameter());
    const std::string& name = parameter->getRelativeToWidgetName();
    // Otherwise an unset name would match the first sibling whose relative name is unset too.
    if (name.empty()) return nullptr;
    // By the parameters' relative names, not the nodes' names.
    for (Widget* sibling : _widgetChildren) {
        auto* siblingParameter = dynamic_cast<RelativeLayoutParameter*>(sibling->getLayoutParameter());
        if (siblingParameter && siblingParameter->getRelativeName() == name) {
            _relativeWidgetLP = siblingParameter;
            return sibling;
        }
    }
    return nullptr;
}

bool RelativeLayoutManager::calculateFinalPositionWithRelativeWidget(LayoutProtocol* layout) {
    const Vec2 ap = _widget->getAnchorPoint();
    const Size cs = _widget->getContentSize();
    // Zero stands for the cases that return true without choosing a position: an align outside the
    // table, or a sibling align whose name finds no widget. The second still gets its margins
    // added.
    _finalPositionX = 0.0f;
    _finalPositionY = 0.0f;
    _relativeWidgetLP = nullptr;
    Widget* sibling = getRelativeWidget(_widget);
    const Size layoutSize = layout->getLayoutContentSize();
    const float w = layoutSize.width;
    const float h = layoutSize.height;

    const int align = static_cast<int>(static_cast<RelativeLayoutParameter*>(_widget->getLayoutParameter())->getAlign());
    // Against the layout: the column (left, centre, right) and row (top, centre, bottom).
    const float leftX = ap.x * cs.width;
    // Centres the box, not the anchor: with w = 100, width 20 and anchor 0.25, x is 50 - 5 = 45
    // and the box spans 40 to 60.
    const float centreX = w / 2.0f - (0.5f - ap.x) * cs.width;
    const float rightX = w - (1.0f - ap.x) * cs.width;
    const float topY = h - (1.0f - ap.y) * cs.height;
    const float centreY = h / 2.0f - (0.5f - ap.y) * cs.height;
    const float bottomY = ap.y * cs.height;
    // Both arrays are indexed by align. 0 shares the top left corner with 1; align 6 picks rightX
    // and centreY.
    const float parentX[] = {leftX, leftX, centreX, rightX, leftX, centreX, rightX, leftX, centreX, rightX};
    const float parentY[] = {topY, topY, topY, topY, centreY, centreY, centreY, bottomY, bottomY, bottomY};
    // An align no table knows (a script's -1 as much as 22) leaves the child where it is.
    if (align < 0 || align >= kAlignCount) return true;
    if (align <= static_cast<int>(Align::PARENT_RIGHT_BOTTOM)) {
        _finalPositionX = parentX[align];
        _finalPositionY = parentY[align];
        return true;
    }
    if (align > static_cast<int>(Align::LOCATION_BELOW_RIGHTALIGN) || !sibling) return true;
    // The sibling's boundaries count only once it is placed in this pass; until then the next
    // sweep tries again.
    if (_relativeWidgetLP && !_relativeWidgetLP->isPut()) return false;

    const float sl = sibling->getLeftBoundary();
    const float sr = sibling->getRightBoundary();
    const float sb = sibling->getBottomBoundary();
    const float st = sibling->getTopBoundary();
    const Size scs = sibling->getContentSize();
    // Beside the sibling, outside it (before, after) or lined up with its edges and centre.
    const float alignLeftX = sl + ap.x * cs.width;
    const float alignCentreX = sl + scs.width / 2.0f + ap.x * cs.width - cs.width / 2.0f;
    const float alignRightX = sr - (1.0f - ap.x) * cs.width;
    // Puts the right edge on the sibling's left: with sl = 50, width 20 and anchor 0.25, x is 50 -
    // 15 = 35.
    const float beforeX = sl - (1.0f - ap.x) * cs.width;
    const float afterX = sr + ap.x * cs.width;
    const float aboveY = st + ap.y * cs.height;
    const float belowY = sb - (1.0f - ap.y) * cs.height;
    const float alignTopY = st - (1.0f - ap.y) * cs.height;
    const float alignCentreY = sb + scs.height / 2.0f + ap.y * cs.height - cs.height / 2.0f;
    const float alignBottomY = sb + ap.y * cs.height;
    const float siblingX[] = {alignLeftX, alignCentreX, alignRightX, beforeX,     beforeX,      beforeX,
                              afterX,     afterX,       afterX,      alignLeftX,  alignCentreX, alignRightX};
    const float siblingY[] = {aboveY,    aboveY,       aboveY,       alignTopY, alignCentreY, alignBottomY,
                              alignTopY, alignCentreY, alignBottomY, belowY,    belowY,       belowY};
    // Align 14 becomes index 4, which picks beforeX and alignCentreY.
    const int index = align - static_cast<int>(Align::LOCATION_ABOVE_LEFTALIGN);
    _finalPositionX = siblingX[index];
    _finalPositionY = siblingY[index];
    return true;
}

// Uses the widget's own margins only, not the sibling's. With align 13 and a right margin of 6, an
// x of 35 becomes 29, and the top margin lowers the widget.
void RelativeLayoutManager::calculateFinalPositionWithRelativeAlign() {
    auto* parameter = static_cast<RelativeLayoutParameter*>(_widget->getLayoutParameter());
    const int align = static_cast<int>(parameter->getAlign());
    if (align < 0 || align >= kAlignCount) return;
    const Margin& m = parameter->getMargin();
    switch (kMarginRules[align].x) {
    case Push::LEFT_MARGIN:
        _finalPositionX += m.left;
        break;
    case Push::RIGHT_MARGIN:
        _finalPositionX -= m.right;
        break;
    default:
        break;
    }
    switch (kMarginRules[align].y) {
    case Push::TOP_MARGIN:
        _finalPositionY -= m.top;
        break;
    case Push::BOTTOM_MARGIN:
        _finalPositionY += m.bottom;
        break;
    default:
        break;
    }
}

}  // namespace ui
}  // namespace brim
