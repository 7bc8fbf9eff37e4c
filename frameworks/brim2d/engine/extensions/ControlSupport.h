#pragma once

#include <new>

#include "foundation/KeepAlive.h"
#include "foundation/Ref.h"
#include "foundation/Types.h"

namespace brim {
namespace extension {

/** The tint of a part while it is pressed. */
inline const Color3B kPressedGrey(166, 166, 166);
inline const Color3B kWhite(255, 255, 255);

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

using ::brim::KeepAlive;

}  // namespace extension
}  // namespace brim
