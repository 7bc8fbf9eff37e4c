#pragma once

#include "foundation/Ref.h"
#include "foundation/math/Vec2.h"

namespace brim {

// One contact followed from its beginning to its end. The same object stands
// for the contact during its whole life, so listeners can recognise the
// touches they claimed by identity. Points are kept in view coordinates and
// converted to GL coordinates through the Director on request.
class Touch : public Ref {
public:
    // How a layer wants its touches delivered.
    enum class DispatchMode : int {
        ALL_AT_ONCE = 0,
        ONE_BY_ONE = 1,
    };

    Touch() = default;

    void setTouchInfo(int id, float x, float y);

    int getId() const { return _id; }

    Vec2 getLocationInView() const { return _point; }
    Vec2 getPreviousLocationInView() const { return _prevPoint; }
    Vec2 getStartLocationInView() const { return _startPoint; }

    Vec2 getLocation() const;
    Vec2 getPreviousLocation() const;
    Vec2 getStartLocation() const;
    // Location minus previous location, in GL coordinates.
    Vec2 getDelta() const;

private:
    int _id = 0;
    bool _startPointCaptured = false;
    Vec2 _startPoint;
    Vec2 _point;
    Vec2 _prevPoint;
};

}  // namespace brim
