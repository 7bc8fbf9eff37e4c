#pragma once

namespace brim {

class Ref;

// Two small growable arrays with a C-style interface, for code that wants
// plain storage and explicit control of when it grows. Indices are not
// checked: callers keep them within 0 .. count - 1 (0 .. count to insert).
// Growth always doubles the capacity; searches compare addresses. Failing
// to grow throws std::bad_alloc, as any other allocation would.

/** Engine objects; each held element carries one reference owned by the array.
 *  A null element may be stored: it holds nothing and is skipped by releases. */
struct RefArray {
    int count;
    int capacity;
    Ref** elements;
};

/** A capacity of 0 becomes 7. The storage is zero-filled. */
RefArray* refArrayNew(int capacity);
/** Releases every element, frees the array and nulls the caller's pointer. */
void refArrayFree(RefArray** array);
void refArrayDoubleCapacity(RefArray* array);
void refArrayEnsureExtraCapacity(RefArray* array, int extra);
/** Reduces the capacity to the count (to 1 when empty). */
void refArrayShrink(RefArray* array);
/** -1 when absent. */
int refArrayGetIndexOfObject(RefArray* array, Ref* object);
bool refArrayContainsObject(RefArray* array, Ref* object);
/**
 * Retains the object. Callers make room first (refArrayEnsureExtraCapacity);
 * a full array still doubles rather than write past its storage.
 */
void refArrayAppendObject(RefArray* array, Ref* object);
void refArrayAppendObjectWithResize(RefArray* array, Ref* object);
/** Like refArrayAppendObject for each element of other, in order. */
void refArrayAppendArray(RefArray* array, RefArray* other);
void refArrayAppendArrayWithResize(RefArray* array, RefArray* other);
void refArrayInsertObjectAtIndex(RefArray* array, Ref* object, int index);
/** Keeps the order of the rest. */
void refArrayRemoveObjectAtIndex(RefArray* array, int index, bool releaseObj = true);
void refArrayRemoveObject(RefArray* array, Ref* object, bool releaseObj = true);
/** Releases the element and moves the last one into its slot. */
void refArrayFastRemoveObjectAtIndex(RefArray* array, int index);
void refArrayFastRemoveObject(RefArray* array, Ref* object);
/** Releases from the last element to the first; the storage stays. */
void refArrayRemoveAllObjects(RefArray* array);
/** Removes the first occurrence of each element of other. */
void refArrayRemoveArray(RefArray* array, RefArray* other);
/** Removes every occurrence of every element of other, keeping the order of the rest. */
void refArrayFullRemoveArray(RefArray* array, RefArray* other);
void refArraySwapObjectsAtIndexes(RefArray* array, int index1, int index2);

/** Plain pointer-sized values; the array owns nothing but its storage. */
struct PtrArray {
    int count;
    int capacity;
    void** elements;
};

/** A capacity of 0 becomes 7. */
PtrArray* ptrArrayNew(int capacity);
/** Frees storage and record; null does nothing. */
void ptrArrayFree(PtrArray* array);
void ptrArrayDoubleCapacity(PtrArray* array);
void ptrArrayEnsureExtraCapacity(PtrArray* array, int extra);
/** -1 when absent. */
int ptrArrayGetIndexOfValue(PtrArray* array, void* value);
bool ptrArrayContainsValue(PtrArray* array, void* value);
/** Grows after storing when the array became full, so it is never full after an append. */
void ptrArrayAppendValue(PtrArray* array, void* value);
void ptrArrayAppendValueWithResize(PtrArray* array, void* value);
void ptrArrayAppendArray(PtrArray* array, PtrArray* other);
void ptrArrayAppendArrayWithResize(PtrArray* array, PtrArray* other);
void ptrArrayInsertValueAtIndex(PtrArray* array, void* value, int index);
void ptrArrayRemoveValueAtIndex(PtrArray* array, int index);
void ptrArrayRemoveValue(PtrArray* array, void* value);
void ptrArrayFastRemoveValueAtIndex(PtrArray* array, int index);
void ptrArrayRemoveAllValues(PtrArray* array);
void ptrArrayRemoveArray(PtrArray* array, PtrArray* other);
void ptrArrayFullRemoveArray(PtrArray* array, PtrArray* other);

}  // namespace brim
