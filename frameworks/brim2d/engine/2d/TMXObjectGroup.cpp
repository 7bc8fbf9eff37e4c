/*
 * Looks up one group's objects and properties by name, handing out copies so that changes to a
 * result do not reach the group.
 */
#include "2d/TMXObjectGroup.h"

#include "2d/TMXLayerRules.h"

namespace brim {

ValueMap TMXObjectGroup::getObject(const std::string& objectName) const
{
    for (const Value& object : _objects) {
        if (object.getType() != Value::Type::MAP) {
            continue;  // a script may have stored anything here
        }
        const ValueMap& fields = object.asValueMap();
        auto name = fields.find("name");
        // A map without the field is passed over, whatever name is asked for.
        if (name != fields.end() && name->second.asString() == objectName) {
            return fields;
        }
    }
    return ValueMap();
}

Value TMXObjectGroup::getProperty(const std::string& propertyName) const
{
    return tmxValueOrEmpty(_properties, propertyName);
}

}  // namespace brim
