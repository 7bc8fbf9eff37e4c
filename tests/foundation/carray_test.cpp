/*
 * Checks element order, capacity and ownership for two C-style arrays. RefArray retains what is
 * added and releases it on removal, which the tests read from reference counts; PtrArray stores
 * bare pointer-sized values and owns none of them. The RefArray fixture holds one reference to
 * each of its three objects, so a count of 1 means that no array holds the object. refArrayFree
 * takes the address of the pointer and clears it, while ptrArrayFree takes the pointer itself.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "counted_ref.h"
#include "foundation/CArray.h"

using namespace brim;
using brim::testing::Counted;

namespace {

class RefArrayTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto*& obj : objs) obj = new Counted(&deaths);
    }
    void TearDown() override {
        // The array goes first, while the fixture still owns the objects, so its releases delete
        // none of them; the loop below then drops the last references.
        refArrayFree(&array);
        for (Counted* obj : objs) obj->release();
    }
    // Adds to what is already there, so a test that wants a fresh start calls
    // refArrayRemoveAllObjects first.
    void fill(std::initializer_list<int> indices) {
        for (int i : indices) refArrayAppendObjectWithResize(array, objs[i]);
    }
    // Copies bare pointers without retaining, so comparing contents leaves the reference counts
    // alone.
    std::vector<Ref*> contents() const { return {array->elements, array->elements + array->count}; }
    std::vector<Ref*> of(std::initializer_list<int> indices) const {
        std::vector<Ref*> out;
        for (int i : indices) out.push_back(objs[i]);
        return out;
    }

    Counted* objs[3] = {};  // a, b, c
    std::vector<Counted*> deaths;
    // A requested capacity of 0 selects the default of 7.
    RefArray* array = refArrayNew(0);
};

TEST_F(RefArrayTest, DefaultCapacityAndDoublingGrowth) {
    EXPECT_EQ(array->capacity, 7);
    // The eighth append no longer fits in 7 slots and doubles them to 14. The same object is held
    // eight times, plus once by the fixture, which makes 9.
    for (int i = 0; i < 8; ++i) refArrayAppendObjectWithResize(array, objs[0]);
    EXPECT_EQ(array->capacity, 14);
    EXPECT_EQ(objs[0]->getReferenceCount(), 9u);
}

TEST_F(RefArrayTest, AppendWithoutRoomStillGrows) {
    RefArray* small = refArrayNew(1);
    refArrayAppendObject(small, objs[0]);
    // The single slot is taken, so this variant, too, has to make room before it writes.
    refArrayAppendObject(small, objs[1]);
    EXPECT_EQ(small->count, 2);
    EXPECT_GE(small->capacity, 2);
    refArrayFree(&small);
    EXPECT_EQ(small, nullptr);
    EXPECT_EQ(objs[1]->getReferenceCount(), 1u);
}

TEST_F(RefArrayTest, RemovalKeepingOrderAndFastRemoval) {
    fill({0, 1, 2});
    // Fast removal fills the gap with the last element instead of shifting: a, b, c becomes c, b.
    refArrayFastRemoveObjectAtIndex(array, 0);
    EXPECT_EQ(contents(), of({2, 1}));
    EXPECT_EQ(objs[0]->getReferenceCount(), 1u);

    refArrayRemoveAllObjects(array);
    fill({0, 1, 2});
    refArrayRemoveObjectAtIndex(array, 0, true);
    EXPECT_EQ(contents(), of({1, 2}));
    refArrayRemoveObject(array, objs[2], false);  // unowned removal keeps the reference
    // One reference is the fixture's; the other was the array's and now belongs to the caller, who
    // releases it on the next line.
    EXPECT_EQ(objs[2]->getReferenceCount(), 2u);
    objs[2]->release();
    refArrayRemoveObject(array, objs[0], true);  // absent: nothing
    EXPECT_EQ(contents(), of({1}));
}

TEST_F(RefArrayTest, InsertSearchAndSwap) {
    fill({0, 2});
    refArrayInsertObjectAtIndex(array, objs[1], 1);
    EXPECT_EQ(contents(), of({0, 1, 2}));
    EXPECT_EQ(refArrayGetIndexOfObject(array, objs[2]), 2);
    refArraySwapObjectsAtIndexes(array, 0, 2);
    EXPECT_EQ(contents(), of({2, 1, 0}));
    // The array is c, b, a after the swap, so removing b leaves c, a.
    refArrayFastRemoveObject(array, objs[1]);
    EXPECT_FALSE(refArrayContainsObject(array, objs[1]));
    EXPECT_EQ(refArrayGetIndexOfObject(array, objs[1]), -1);
}

TEST_F(RefArrayTest, RemoveArrayTakesFirstOccurrencesFullRemoveTakesAll) {
    RefArray* other = refArrayNew(1);
    refArrayAppendObject(other, objs[0]);

    fill({0, 1, 0, 2});
    // Each element of other removes one match: a, b, a, c loses its first a and keeps the second.
    refArrayRemoveArray(array, other);
    EXPECT_EQ(contents(), of({1, 0, 2}));

    refArrayRemoveAllObjects(array);
    fill({0, 1, 0, 2});
    unsigned before = objs[0]->getReferenceCount();
    refArrayFullRemoveArray(array, other);
    EXPECT_EQ(contents(), of({1, 2}));
    // Both occurrences of a are gone, and each gave back its own reference.
    EXPECT_EQ(objs[0]->getReferenceCount(), before - 2);
    refArrayFree(&other);
}

TEST_F(RefArrayTest, AppendArrayRetainsEachElement) {
    fill({0, 1});
    RefArray* copy = refArrayNew(1);
    refArrayAppendArrayWithResize(copy, array);
    // The number of elements to add has to be fixed before appending starts, as the source grows
    // along with the target. The objects are then held twice by copy, once by array and once by
    // the fixture: 4.
    refArrayAppendArrayWithResize(copy, copy);  // appending itself doubles it
    EXPECT_EQ(copy->count, 4);
    EXPECT_EQ(objs[0]->getReferenceCount(), 4u);
    refArrayFree(&copy);
    EXPECT_EQ(objs[0]->getReferenceCount(), 2u);
}

TEST_F(RefArrayTest, ShrinkCutsCapacityToCount) {
    // An empty array shrinks to one slot, not to none, and shrinking again changes nothing.
    refArrayShrink(array);
    EXPECT_EQ(array->capacity, 1);
    refArrayShrink(array);
    EXPECT_EQ(array->capacity, 1);
    fill({0, 1, 2});
    refArrayShrink(array);
    EXPECT_EQ(array->capacity, 3);
    EXPECT_EQ(contents(), of({0, 1, 2}));
}

TEST_F(RefArrayTest, RemoveAllReleasesFromLastToFirst) {
    std::vector<Counted*> order;
    RefArray* owner = refArrayNew(3);
    for (int i = 0; i < 3; ++i) {
        auto* obj = new Counted(&order);
        refArrayAppendObject(owner, obj);
        obj->release();  // the array is the only owner now
    }
    // Noted before the removal, which deletes the objects. Afterwards the pointers are just
    // compared, never followed.
    std::vector<Counted*> expected = {static_cast<Counted*>(owner->elements[2]),
                                      static_cast<Counted*>(owner->elements[1]),
                                      static_cast<Counted*>(owner->elements[0])};
    refArrayRemoveAllObjects(owner);
    EXPECT_EQ(order, expected);
    EXPECT_EQ(owner->count, 0);
    refArrayFree(&owner);
}

// Turns a small number into a pointer-sized value. It must never be dereferenced.
void* v(intptr_t n) { return reinterpret_cast<void*>(n); }

std::vector<void*> contents(const PtrArray* a) { return std::vector<void*>(a->elements, a->elements + a->count); }

TEST(PtrArrayTest, AppendGrowsWhenTheArrayFillsUp) {
    PtrArray* a = ptrArrayNew(2);
    ptrArrayAppendValue(a, v(1));
    EXPECT_EQ(a->capacity, 2);
    // The array grows as soon as an append fills it, not at the next one: two values in two slots
    // already give capacity 4.
    ptrArrayAppendValue(a, v(2));
    EXPECT_EQ(a->capacity, 4);
    ptrArrayFree(a);

    PtrArray* d = ptrArrayNew(0);
    EXPECT_EQ(d->capacity, 7);
    ptrArrayFree(d);
    ptrArrayFree(nullptr);
}

TEST(PtrArrayTest, ValuesArePointerSized) {
    // Values keep all 64 bits: scripts and the scheduler store pointers here.
    PtrArray* a = ptrArrayNew(1);
    void* big = v(static_cast<intptr_t>(0x123456789abcLL));
    ptrArrayAppendValue(a, big);
    EXPECT_EQ(ptrArrayGetIndexOfValue(a, big), 0);
    // 0x9abc is the low 16 bits of the stored value; a comparison on shortened values would find
    // it.
    EXPECT_EQ(ptrArrayGetIndexOfValue(a, v(0x9abc)), -1);
    ptrArrayFree(a);
}

TEST(PtrArrayTest, InsertAndRemovals) {
    PtrArray* a = ptrArrayNew(3);
    ptrArrayAppendValue(a, v(1));
    // One value is held and count + 1 = 2 is still below 3, so the capacity stays.
    ptrArrayInsertValueAtIndex(a, v(2), 0);
    EXPECT_EQ(a->capacity, 3);
    ptrArrayInsertValueAtIndex(a, v(3), 2);  // count + 1 reaches capacity: doubles first
    EXPECT_EQ(a->capacity, 6);
    EXPECT_EQ(contents(a), (std::vector<void*>{v(2), v(1), v(3)}));

    // The last value moves into the gap: 2, 1, 3 becomes 3, 1. The ordered removal after it shifts
    // instead.
    ptrArrayFastRemoveValueAtIndex(a, 0);
    EXPECT_EQ(contents(a), (std::vector<void*>{v(3), v(1)}));
    ptrArrayRemoveValueAtIndex(a, 0);
    EXPECT_EQ(contents(a), (std::vector<void*>{v(1)}));
    // 9 is not in the array, so nothing changes.
    ptrArrayRemoveValue(a, v(9));
    EXPECT_TRUE(ptrArrayContainsValue(a, v(1)));
    ptrArrayRemoveAllValues(a);
    EXPECT_EQ(ptrArrayGetIndexOfValue(a, v(1)), -1);
    ptrArrayFree(a);
}

TEST(PtrArrayTest, ArrayOperations) {
    PtrArray* a = ptrArrayNew(1);
    PtrArray* other = ptrArrayNew(1);
    ptrArrayAppendValue(other, v(1));
    for (intptr_t n : {1, 2, 1, 3}) ptrArrayAppendValueWithResize(a, v(n));

    PtrArray* copy = ptrArrayNew(1);
    // Gives the first removal its own array, so that a still holds 1, 2, 1, 3 for the full removal
    // below.
    ptrArrayAppendArrayWithResize(copy, a);
    ptrArrayRemoveArray(copy, other);
    EXPECT_EQ(contents(copy), (std::vector<void*>{v(2), v(1), v(3)}));

    // Removes both 1s, where ptrArrayRemoveArray above took the first and left the second.
    ptrArrayFullRemoveArray(a, other);
    EXPECT_EQ(contents(a), (std::vector<void*>{v(2), v(3)}));
    ptrArrayFree(a);
    ptrArrayFree(other);
    ptrArrayFree(copy);
}

}  // namespace
