/*
 * Implements two growable C-style arrays over shared templates: one holds a reference on its
 * objects, the other stores bare pointers it does not own. Public functions find an index, make
 * room, then let the templates shift elements, while the object versions add the matching retain
 * or release. Indexes are not range-checked, so callers must pass valid ones. Capacity stays at
 * least 1, which growth by doubling depends on, and a failed allocation throws std::bad_alloc.
 */
#include "foundation/CArray.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include "foundation/Ref.h"

namespace brim {

namespace {

constexpr int kDefaultCapacity = 7;

// Allocates the header and the element storage as two malloc blocks, which is why the free
// functions release both. A capacity of zero or less becomes the default.
template <class Array>
Array* newArray(int capacity, bool zeroed) {
    using Element = typename std::remove_pointer<decltype(Array::elements)>::type;
    if (capacity <= 0) capacity = kDefaultCapacity;
    auto* array = static_cast<Array*>(std::malloc(sizeof(Array)));
    if (!array) throw std::bad_alloc();
    size_t bytes = sizeof(Element) * static_cast<size_t>(capacity);
    // Only this first block is ever zeroed; slots gained later through realloc hold arbitrary
    // data, so go by count and never by a null slot.
    void* storage = zeroed ? std::calloc(static_cast<size_t>(capacity), sizeof(Element)) : std::malloc(bytes);
    if (!storage) {
        std::free(array);
        throw std::bad_alloc();
    }
    array->count = 0;
    array->capacity = capacity;
    array->elements = static_cast<Element*>(storage);
    return array;
}

template <class Array>
void resizeStorage(Array* array, int capacity) {
    using Element = typename std::remove_pointer<decltype(array->elements)>::type;
    // The result goes to a temporary first: when realloc fails the old block is still valid, and
    // the array keeps its elements and capacity as the exception leaves.
    void* p = std::realloc(array->elements, sizeof(Element) * static_cast<size_t>(capacity));
    if (!p) throw std::bad_alloc();
    array->elements = static_cast<Element*>(p);
    array->capacity = capacity;
}

// Doubles until the extra elements fit, then reallocates once: with capacity 7, count 6 and 10
// extra, 16 are needed and the capacity goes 7, 14, 28. A capacity of 0 would loop forever.
template <class Array>
void ensureExtraCapacity(Array* array, int extra) {
    int capacity = array->capacity;
    while (array->count + extra > capacity) capacity *= 2;
    if (capacity != array->capacity) resizeStorage(array, capacity);
}

template <class Array, class T>
int indexOf(const Array* array, T value) {
    for (int i = 0; i < array->count; ++i)
        if (array->elements[i] == value) return i;
    return -1;
}

template <class Array>
void removeAtIndexKeepingOrder(Array* array, int index) {
    // Decremented first, so count - index is the number of elements behind the gap: removing index
    // 1 of 5 moves 3.
    --array->count;
    std::memmove(array->elements + index, array->elements + index + 1,
                 sizeof(*array->elements) * static_cast<size_t>(array->count - index));
}

// Opens a gap at the index, which may equal count to append. The caller must already have made
// room for one more element and must fill the gap afterwards.
template <class Array>
void insertAtIndex(Array* array, int index) {
    std::memmove(array->elements + index + 1, array->elements + index,
                 sizeof(*array->elements) * static_cast<size_t>(array->count - index));
    ++array->count;
}

// Null is a legal element of an object array, so retains and releases go through these two
// helpers.
void retainIfSet(Ref* object) {
    if (object) object->retain();
}

void releaseIfSet(Ref* object) {
    if (object) object->release();
}

}  // namespace

// -- Object array --

RefArray* refArrayNew(int capacity) { return newArray<RefArray>(capacity, true); }

// Takes the address of the caller's pointer so it can be nulled, which makes a second call through
// the same pointer harmless.
void refArrayFree(RefArray** array) {
    if (!array || !*array) return;
    refArrayRemoveAllObjects(*array);
    std::free((*array)->elements);
    std::free(*array);
    *array = nullptr;
}

void refArrayDoubleCapacity(RefArray* array) { resizeStorage(array, array->capacity * 2); }

void refArrayEnsureExtraCapacity(RefArray* array, int extra) { ensureExtraCapacity(array, extra); }

void refArrayShrink(RefArray* array) {
    // An empty array keeps one slot, because a capacity of 0 could never grow by doubling.
    int target = array->count > 0 ? array->count : 1;
    if (target != array->capacity) resizeStorage(array, target);
}

int refArrayGetIndexOfObject(RefArray* array, Ref* object) { return indexOf(array, object); }

bool refArrayContainsObject(RefArray* array, Ref* object) { return indexOf(array, object) != -1; }

void refArrayAppendObject(RefArray* array, Ref* object) {
    // Growth comes before the retain, so a failed allocation leaves the object's reference count
    // unchanged.
    if (array->count == array->capacity) refArrayDoubleCapacity(array);
    retainIfSet(object);
    array->elements[array->count++] = object;
}

void refArrayAppendObjectWithResize(RefArray* array, Ref* object) {
    refArrayEnsureExtraCapacity(array, 1);
    refArrayAppendObject(array, object);
}

void refArrayAppendArray(RefArray* array, RefArray* other) {
    // Counted up front: other may be the array itself.
    int n = other->count;
    // The elements pointer is read afresh on each pass, since appending an array to itself may
    // move its storage.
    for (int i = 0; i < n; ++i) refArrayAppendObject(array, other->elements[i]);
}

// Reserves everything up front, so the appends that follow don't reallocate repeatedly.
void refArrayAppendArrayWithResize(RefArray* array, RefArray* other) {
    refArrayEnsureExtraCapacity(array, other->count);
    refArrayAppendArray(array, other);
}

void refArrayInsertObjectAtIndex(RefArray* array, Ref* object, int index) {
    refArrayEnsureExtraCapacity(array, 1);
    insertAtIndex(array, index);
    retainIfSet(object);
    array->elements[index] = object;
}

// With releaseObj false the array's reference is not dropped but passes to the caller, who then
// owes the release.
void refArrayRemoveObjectAtIndex(RefArray* array, int index, bool releaseObj) {
    Ref* object = array->elements[index];
    // The gap closes before the release, so a destructor that reads the array no longer finds this
    // object at the index.
    removeAtIndexKeepingOrder(array, index);
    if (releaseObj) releaseIfSet(object);
}

void refArrayRemoveObject(RefArray* array, Ref* object, bool releaseObj) {
    int index = indexOf(array, object);
    if (index != -1) refArrayRemoveObjectAtIndex(array, index, releaseObj);
}

// Constant time, but order is lost: the last element fills the hole, so removing index 0 of A, B,
// C leaves C, B.
void refArrayFastRemoveObjectAtIndex(RefArray* array, int index) {
    Ref* object = array->elements[index];
    int last = --array->count;
    array->elements[index] = array->elements[last];
    releaseIfSet(object);
}

void refArrayFastRemoveObject(RefArray* array, Ref* object) {
    int index = indexOf(array, object);
    if (index != -1) refArrayFastRemoveObjectAtIndex(array, index);
}

void refArrayRemoveAllObjects(RefArray* array) {
    // One at a time from the end, so a destructor that looks at the array
    // never sees an element that is already released.
    while (array->count > 0) releaseIfSet(array->elements[--array->count]);
}

// Each entry of the other array removes at most one occurrence: taking [A] from [A, A, B] leaves
// [A, B].
void refArrayRemoveArray(RefArray* array, RefArray* other) {
    for (int i = 0; i < other->count; ++i) refArrayRemoveObject(array, other->elements[i], true);
}

// Removes every occurrence, unlike refArrayRemoveArray: taking [A] from [A, A, B] leaves [B].
// Survivors slide down to the kept position in one pass and retain their order.
void refArrayFullRemoveArray(RefArray* array, RefArray* other) {
    int kept = 0;
    for (int i = 0; i < array->count; ++i) {
        Ref* object = array->elements[i];
        if (indexOf(other, object) != -1)
            releaseIfSet(object);
        else
            array->elements[kept++] = object;
    }
    array->count = kept;
}

void refArraySwapObjectsAtIndexes(RefArray* array, int index1, int index2) {
    Ref* tmp = array->elements[index1];
    array->elements[index1] = array->elements[index2];
    array->elements[index2] = tmp;
}

// -- Value array --

PtrArray* ptrArrayNew(int capacity) { return newArray<PtrArray>(capacity, false); }

// Receives the pointer by value, so the caller's copy is left dangling and must not be used again.
// The stored values are not freed.
void ptrArrayFree(PtrArray* array) {
    if (!array) return;
    array->count = 0;
    std::free(array->elements);
    std::free(array);
}

void ptrArrayDoubleCapacity(PtrArray* array) { resizeStorage(array, array->capacity * 2); }

void ptrArrayEnsureExtraCapacity(PtrArray* array, int extra) { ensureExtraCapacity(array, extra); }

int ptrArrayGetIndexOfValue(PtrArray* array, void* value) { return indexOf(array, value); }

bool ptrArrayContainsValue(PtrArray* array, void* value) { return indexOf(array, value) != -1; }

void ptrArrayAppendValue(PtrArray* array, void* value) {
    // Writes before checking for room, so it needs a free slot on entry; doubling as soon as the
    // array fills leaves one for the next append.
    array->elements[array->count++] = value;
    if (array->count == array->capacity) ptrArrayDoubleCapacity(array);
}

void ptrArrayAppendValueWithResize(PtrArray* array, void* value) {
    ptrArrayEnsureExtraCapacity(array, 1);
    ptrArrayAppendValue(array, value);
}

void ptrArrayAppendArray(PtrArray* array, PtrArray* other) {
    int n = other->count;
    for (int i = 0; i < n; ++i) ptrArrayAppendValue(array, other->elements[i]);
}

void ptrArrayAppendArrayWithResize(PtrArray* array, PtrArray* other) {
    ptrArrayEnsureExtraCapacity(array, other->count);
    ptrArrayAppendArray(array, other);
}

void ptrArrayInsertValueAtIndex(PtrArray* array, void* value, int index) {
    // >= rather than ==: an array left full by a growth-free path still gets room.
    if (array->count + 1 >= array->capacity) ptrArrayDoubleCapacity(array);
    insertAtIndex(array, index);
    array->elements[index] = value;
}

void ptrArrayRemoveValueAtIndex(PtrArray* array, int index) { removeAtIndexKeepingOrder(array, index); }

void ptrArrayRemoveValue(PtrArray* array, void* value) {
    int index = indexOf(array, value);
    if (index != -1) ptrArrayRemoveValueAtIndex(array, index);
}

void ptrArrayFastRemoveValueAtIndex(PtrArray* array, int index) {
    int last = --array->count;
    array->elements[index] = array->elements[last];
}

// Storage and capacity are kept for reuse, and old values stay in the slots beyond count.
void ptrArrayRemoveAllValues(PtrArray* array) { array->count = 0; }

void ptrArrayRemoveArray(PtrArray* array, PtrArray* other) {
    for (int i = 0; i < other->count; ++i) ptrArrayRemoveValue(array, other->elements[i]);
}

// Compacts in place: taking [x] from [x, y, x, z] writes y to slot 0 and z to slot 1, then sets
// count to 2.
void ptrArrayFullRemoveArray(PtrArray* array, PtrArray* other) {
    int kept = 0;
    for (int i = 0; i < array->count; ++i) {
        void* value = array->elements[i];
        if (indexOf(other, value) == -1) array->elements[kept++] = value;
    }
    array->count = kept;
}

}  // namespace brim
