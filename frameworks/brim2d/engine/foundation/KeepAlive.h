#pragma once

#include "foundation/Ref.h"

namespace brim {

/**
 * Holds a reference to an object (which may be null) for a scope. Code that
 * calls a script, which may drop the last other reference, holds the object
 * it goes on using afterwards.
 */
class KeepAlive {
public:
    // An object whose count is already zero is being destroyed (a node's
    // destructor removing its children): holding it would delete it twice.
    explicit KeepAlive(Ref* object) : _object(object && object->getReferenceCount() > 0 ? object : nullptr) {
        if (_object) _object->retain();
    }
    ~KeepAlive() {
        if (_object) _object->release();
    }
    KeepAlive(const KeepAlive&) = delete;
    KeepAlive& operator=(const KeepAlive&) = delete;

private:
    Ref* _object;
};

}  // namespace brim
