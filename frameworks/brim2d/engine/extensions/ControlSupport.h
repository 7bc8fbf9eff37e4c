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

/**
 * Hands a one-by-one listener's touches to the node's own (virtual)
 * handlers. Each call holds the node: a handler the touch reaches may
 * remove and free it.
 */
template <typename Node, typename Listener>
void forwardTouchesHoldingNode(Listener* listener, Node* node) {
    listener->onTouchBegan = [node](auto* touch, auto* event) {
        KeepAlive keep(node);
        return node->onTouchBegan(touch, event);
    };
    listener->onTouchMoved = [node](auto* touch, auto* event) {
        KeepAlive keep(node);
        node->onTouchMoved(touch, event);
    };
    listener->onTouchEnded = [node](auto* touch, auto* event) {
        KeepAlive keep(node);
        node->onTouchEnded(touch, event);
    };
    listener->onTouchCancelled = [node](auto* touch, auto* event) {
        KeepAlive keep(node);
        node->onTouchCancelled(touch, event);
    };
}

}  // namespace extension
}  // namespace brim
