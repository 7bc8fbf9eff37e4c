/*
 * Works out named points of the view's visible rectangle from fractions of its width and height,
 * with (0, 0) at the bottom left and (1, 1) at the top right.
 */
#include "VisibleRegion.h"

#include "director/Director.h"
#include "platform/GLView.h"

namespace runtime {

brim::Rect VisibleRegion::getRect()
{
    const brim::GLViewProtocol* view = brim::Director::getInstance()->getOpenGLView();
    // Without a view the points are worked out from a default-built Rect.
    return view ? view->getVisibleRect() : brim::Rect();
}

brim::Vec2 VisibleRegion::at(float across, float up)
{
    const brim::Rect rect = getRect();
    // An origin of (10, 20) and a size of 100 x 50 put topCenter() at (60, 70).
    return brim::Vec2(rect.origin.x + rect.size.width * across, rect.origin.y + rect.size.height * up);
}

brim::Vec2 VisibleRegion::center() { return at(0.5f, 0.5f); }
brim::Vec2 VisibleRegion::topLeft() { return at(0, 1); }
brim::Vec2 VisibleRegion::topCenter() { return at(0.5f, 1); }
brim::Vec2 VisibleRegion::topRight() { return at(1, 1); }
brim::Vec2 VisibleRegion::leftCenter() { return at(0, 0.5f); }
brim::Vec2 VisibleRegion::rightCenter() { return at(1, 0.5f); }
brim::Vec2 VisibleRegion::bottomLeft() { return at(0, 0); }
brim::Vec2 VisibleRegion::bottomCenter() { return at(0.5f, 0); }
brim::Vec2 VisibleRegion::bottomRight() { return at(1, 0); }

}  // namespace runtime
