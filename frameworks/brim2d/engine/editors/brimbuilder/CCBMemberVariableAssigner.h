#pragma once

#include <string>

#include "foundation/Value.h"

namespace brim {

class Node;
class Ref;

/**
 * Implemented by owners, document roots or helpers that want the named
 * nodes and the custom properties of a ".ccbi" document.
 */
class CCBMemberVariableAssigner {
public:
    virtual ~CCBMemberVariableAssigner() = default;
    /** True when the node was taken. */
    virtual bool assignMember(Ref* target, const std::string& memberVariableName, Node* node) = 0;
    /** True when the value was taken. */
    virtual bool assignCustomProperty(Ref* target, const std::string& propertyName, const Value& value)
    {
        (void)target;
        (void)propertyName;
        (void)value;
        return false;
    }
};

}  // namespace brim
