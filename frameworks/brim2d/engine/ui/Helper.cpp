// Helper: depth-first searches of a widget tree.
#include "ui/Helper.h"

#include "ui/Widget.h"

namespace brim {
namespace ui {

namespace {

// Pre-order, in child order, through the children the widget itself
// answers: a scroll view's are its container's, so the container is passed
// through, and protected children are never met.
template <typename Match>
Widget* seekWidget(Widget* root, const Match& matches) {
    if (!root) return nullptr;
    if (matches(root)) return root;
    for (Node* child : root->getChildren()) {
        if (Widget* found = seekWidget(dynamic_cast<Widget*>(child), matches)) return found;
    }
    return nullptr;
}

}  // namespace

Widget* Helper::seekWidgetByTag(Widget* root, int tag) {
    return seekWidget(root, [tag](Widget* widget) { return widget->getTag() == tag; });
}

Widget* Helper::seekWidgetByName(Widget* root, const std::string& name) {
    return seekWidget(root, [&name](Widget* widget) { return widget->getName() == name; });
}

Widget* Helper::seekActionWidgetByActionTag(Widget* root, int tag) {
    return seekWidget(root, [tag](Widget* widget) { return widget->getActionTag() == tag; });
}

}  // namespace ui
}  // namespace brim
