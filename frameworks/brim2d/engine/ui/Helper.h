#pragma once

#include <string>

namespace brim {
namespace ui {

class Widget;

/**
 * Finds a widget in a widget tree, depth first in child order, the root
 * first. Scroll, list and page views are searched through their content;
 * children that are not widgets are skipped with everything below them,
 * and protected children are never searched. Each search gives the first
 * match, or null (also for a null root).
 */
class Helper {
public:
    static Widget* seekWidgetByTag(Widget* root, int tag);
    /** Exact, case-sensitive comparison. */
    static Widget* seekWidgetByName(Widget* root, const std::string& name);
    static Widget* seekActionWidgetByActionTag(Widget* root, int tag);
};

}  // namespace ui
}  // namespace brim
