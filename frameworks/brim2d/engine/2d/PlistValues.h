#pragma once

#include <string>

#include "foundation/Value.h"

namespace brim {
namespace plist {

// Checked reads of property-list dictionaries: a key that is missing or
// holds another kind of value gives null, so a malformed file cannot reach
// Value's unchecked container accessors.

inline const Value* find(const ValueMap& map, const std::string& key)
{
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

inline const ValueMap* mapAt(const ValueMap& map, const std::string& key)
{
    const Value* value = find(map, key);
    return value && value->getType() == Value::Type::MAP ? &value->asValueMap() : nullptr;
}

inline const ValueVector* vectorAt(const ValueMap& map, const std::string& key)
{
    const Value* value = find(map, key);
    return value && value->getType() == Value::Type::VECTOR ? &value->asValueVector() : nullptr;
}

/** Scalars convert as Value does; a missing key reads as a value of no kind. */
inline Value scalarAt(const ValueMap& map, const std::string& key)
{
    const Value* value = find(map, key);
    if (!value) {
        return Value();
    }
    switch (value->getType()) {
    case Value::Type::VECTOR:
    case Value::Type::MAP:
    case Value::Type::INT_KEY_MAP:
        return Value();
    default:
        return *value;
    }
}

}  // namespace plist
}  // namespace brim
