#pragma once

#include <string>

#include "foundation/Ref.h"
#include "foundation/Value.h"
#include "foundation/math/Vec2.h"

namespace brim {

/**
 * One object group of a TMX map: its properties and its objects, each a
 * Value holding the object's ValueMap ("name", "type", "gid" as strings,
 * "x", "y", "width", "height" as floats in points, y up from the map's
 * bottom to the object's lower edge).
 */
class TMXObjectGroup : public Ref {
public:
    TMXObjectGroup() = default;

    const std::string& getGroupName() const { return _groupName; }
    void setGroupName(const std::string& name) { _groupName = name; }
    const Vec2& getPositionOffset() const { return _positionOffset; }
    void setPositionOffset(const Vec2& offset) { _positionOffset = offset; }
    const ValueMap& getProperties() const { return _properties; }
    ValueMap& getProperties() { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }
    const ValueVector& getObjects() const { return _objects; }
    ValueVector& getObjects() { return _objects; }
    void setObjects(const ValueVector& objects) { _objects = objects; }

    /**
     * A copy of the first object, in document order, whose "name" is the
     * given one (an empty name finds the first object without one); an
     * empty map when none matches.
     */
    ValueMap getObject(const std::string& objectName) const;
    /** A copy of the named property, or an empty Value. */
    Value getProperty(const std::string& propertyName) const;

private:
    std::string _groupName;
    Vec2 _positionOffset;  // pixels
    ValueMap _properties;
    ValueVector _objects;
};

}  // namespace brim
