#pragma once

#include <new>

namespace brim {
namespace extension {

/**
 * The two-phase construction every control's creators share: the new
 * object comes back autoreleased when its initialiser succeeds, otherwise
 * it is deleted and the creator returns null.
 */
template <typename T, typename Init>
T* autoreleasedIfInitialised(T* object, Init init) {
    if (object && init(object)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

}  // namespace extension
}  // namespace brim
