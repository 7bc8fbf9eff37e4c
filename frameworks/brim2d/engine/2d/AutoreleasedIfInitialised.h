#pragma once

namespace brim {

/**
 * The end of a create form: the object autoreleased when its init
 * succeeded, else deleted, and null. Shared so that headers which both use
 * it can be included together.
 */
template <typename Object>
Object* autoreleasedIfInitialised(Object* object, bool initialised)
{
    if (object && initialised) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

}  // namespace brim
