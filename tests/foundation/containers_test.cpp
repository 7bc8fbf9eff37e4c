/*
 * Checks that Vector and Map keep one reference for each slot an object occupies and give it back
 * on removal, replacement, clearing and destruction. Objects come from make(), which leaves one
 * reference with the fixture until TearDown, so a test can still read the count after a container
 * has let go. Inner scopes end a container's life before the final counts are read. One test skips
 * make() for its first object, to see the container's release delete it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "counted_ref.h"
#include "foundation/Map.h"
#include "foundation/Vector.h"

using brim::Map;
using brim::Vector;
using brim::testing::Counted;

namespace {

// Each object starts owned once by the fixture; counts above 1 are the containers' references.
class ContainersTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The containers are locals of the test body and already gone, so this drops the last
        // reference to each object.
        for (Counted* obj : objects) obj->release();
    }
    Counted* make() {
        objects.push_back(new Counted());
        return objects.back();
    }
    std::vector<Counted*> objects;
};

TEST_F(ContainersTest, VectorRetainsWhatItHoldsAndReleasesOnRemoval) {
    Counted* a = make();
    Counted* b = make();
    Counted* c = make();
    {
        Vector<Counted*> v;
        v.pushBack(a);
        v.pushBack(b);
        v.insert(0, c);
        v.pushBack(a);
        // The vector is now c, a, b, a: two references for a plus the fixture's.
        EXPECT_EQ(a->getReferenceCount(), 3u);
        EXPECT_EQ(v.getIndex(a), 1);
        EXPECT_EQ(v.getIndex(make()), -1);
        EXPECT_TRUE(v.contains(b));

        v.erase(1);  // the first a
        EXPECT_EQ(a->getReferenceCount(), 2u);
        v.replace(0, b);  // c out, b in
        EXPECT_EQ(c->getReferenceCount(), 1u);
        // After the replacement the vector is b, b, a, so b has two references there and one from
        // the fixture.
        EXPECT_EQ(b->getReferenceCount(), 3u);
        // With true, every occurrence goes, so both b's leave and a remains.
        v.eraseObject(b, true);
        EXPECT_EQ(b->getReferenceCount(), 1u);
        ASSERT_EQ(v.size(), 1u);
        EXPECT_EQ(v.back(), a);
        v.popBack();
        EXPECT_TRUE(v.empty());
        EXPECT_EQ(a->getReferenceCount(), 1u);
        // Leaves an element behind so that the destructor has a reference to give back.
        v.pushBack(a);
    }
    EXPECT_EQ(a->getReferenceCount(), 1u);  // the destructor released it
}

TEST_F(ContainersTest, VectorEraseObjectRemovesFirstOccurrenceByDefault) {
    Counted* a = make();
    Counted* b = make();
    Vector<Counted*> v;
    v.pushBack(a);
    v.pushBack(b);
    v.pushBack(a);
    // Without the second argument one occurrence goes: a, b, a becomes b, a, and a's count falls
    // from 3 to 2.
    v.eraseObject(a);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v.at(0), b);
    EXPECT_EQ(v.at(1), a);
    EXPECT_EQ(a->getReferenceCount(), 2u);
}

TEST_F(ContainersTest, VectorCopyAndMoveKeepCountsBalanced) {
    Counted* a = make();
    Counted* b = make();
    Vector<Counted*> first;
    first.pushBack(a);
    {
        Vector<Counted*> copy(first);
        EXPECT_EQ(a->getReferenceCount(), 3u);
        Vector<Counted*> assigned;
        assigned.pushBack(b);
        assigned = first;  // b released, a retained
        EXPECT_EQ(b->getReferenceCount(), 1u);
        EXPECT_EQ(a->getReferenceCount(), 4u);
        // Self-assignment must neither lose the elements nor retain them twice.
        assigned = assigned;
        EXPECT_EQ(a->getReferenceCount(), 4u);
        Vector<Counted*> moved(std::move(copy));
        EXPECT_TRUE(copy.empty());
        // The move hands over copy's reference, so the count stays at 4: the fixture, first,
        // assigned and moved.
        EXPECT_EQ(a->getReferenceCount(), 4u);
    }
    // The three inner vectors are gone, leaving the fixture and first.
    EXPECT_EQ(a->getReferenceCount(), 2u);
    first.pushBack(first);  // appending itself doubles the content
    EXPECT_EQ(first.size(), 2u);
    first.clear();
    EXPECT_EQ(a->getReferenceCount(), 1u);
}

// An element's last owner may be the vector itself; the vector must not
// touch the element after releasing it, and the other elements stay valid.
TEST_F(ContainersTest, VectorReleasingTheLastOwnerDeletesTheElement) {
    std::vector<Counted*> deaths;
    auto* owned = new Counted(&deaths);
    Vector<Counted*> v;
    v.pushBack(owned);
    // From here on the vector is the only owner, so the replacement below deletes the object.
    owned->release();
    v.replace(0, make());
    // Compares the address alone; the object no longer exists.
    EXPECT_EQ(deaths, std::vector<Counted*>{owned});
}

TEST_F(ContainersTest, MapRetainsValuesAndReplacesUnderTheSameKey) {
    Counted* a = make();
    Counted* b = make();
    {
        Map<std::string, Counted*> m(20);
        m.insert("x", a);
        m.insert("y", a);
        EXPECT_EQ(a->getReferenceCount(), 3u);
        m.insert("x", b);
        // The old value under "x" is released on replacement, leaving a with the fixture and with
        // "y".
        EXPECT_EQ(a->getReferenceCount(), 2u);
        EXPECT_EQ(m.at("x"), b);
        EXPECT_EQ(m.at("missing"), nullptr);
        m.insert("x", b);  // the same object again keeps one reference
        EXPECT_EQ(b->getReferenceCount(), 2u);

        EXPECT_TRUE(m.erase("y"));
        EXPECT_FALSE(m.erase("y"));
        EXPECT_EQ(a->getReferenceCount(), 1u);

        m.insert("y", a);
        m.insert("z", a);
        EXPECT_EQ(m.keys(a).size(), 2u);
        m.erase(std::vector<std::string>{"y", "z", "absent"});
        // Just "x" is left. Erasing "absent" did no harm, and the lookup of "missing" above added
        // no entry.
        EXPECT_EQ(m.size(), 1u);
        EXPECT_EQ(a->getReferenceCount(), 1u);
    }
    EXPECT_EQ(b->getReferenceCount(), 1u);
}

TEST_F(ContainersTest, MapCopyClearAndIteration) {
    Counted* a = make();
    Counted* b = make();
    Map<int, Counted*> m;
    m.insert(1, a);
    m.insert(2, b);
    Map<int, Counted*> copy(m);
    EXPECT_EQ(a->getReferenceCount(), 3u);
    int keySum = 0;
    for (const auto& entry : copy) {
        keySum += entry.first;
        EXPECT_EQ(entry.second, entry.first == 1 ? a : b);
    }
    // The sum of both keys does not depend on the order of iteration.
    EXPECT_EQ(keySum, 3);
    copy.clear();
    // copy is empty by now, so the assignment has to release the two values m still holds.
    m = std::move(copy);
    EXPECT_TRUE(m.empty());
    EXPECT_EQ(a->getReferenceCount(), 1u);
    EXPECT_EQ(b->getReferenceCount(), 1u);
}

}  // namespace
