// The object array of the older interface: order operations, ownership of
// its elements, clones, random picks and arrays read from property lists.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "counted_objects.h"
#include "../platform/TempFolder.h"
#include "../support/LogCapture.h"
#include "deprecated/DeprecatedArray.h"
#include "deprecated/DeprecatedBoxes.h"
#include "deprecated/DeprecatedString.h"
#include "foundation/AutoreleasePool.h"
#include "foundation/Random.h"

namespace brim {
namespace {

using testing::Counted;

// Checks __Array through the Counted objects of its fixture, which holds each object from make()
// once. A count of 1 therefore means that no container holds the object, and each array slot
// holding it adds one. Tests compare the order of elements by copying the pointers out with
// elements(), and check ownership through the counts. Arrays from the create functions stay in the
// current autorelease pool and keep their elements until it is cleared, whereas one made with new
// goes at the test's own release.
class ArrayTest : public testing::CountedObjectsTest {
protected:
    // Copies the raw pointers without retaining them, so taking a snapshot leaves the counts under
    // test as they were.
    static std::vector<Ref*> elements(const __Array* array) { return {array->begin(), array->end()}; }
};

// With three elements slots 0 and 2 swap and the middle one stays; with four, 0 swaps with 3 and 1
// with 2. A single element has no partner.
TEST_F(ArrayTest, ReversingSwapsAroundTheMiddle) {
    Counted* a = make();
    Counted* b = make();
    Counted* c = make();
    Counted* d = make();
    __Array* odd = __Array::createWithObjects(a, b, c, nullptr);
    odd->reverseObjects();
    EXPECT_EQ(elements(odd), (std::vector<Ref*>{c, b, a}));
    __Array* even = __Array::createWithObjects(a, b, c, d, nullptr);
    even->reverseObjects();
    EXPECT_EQ(elements(even), (std::vector<Ref*>{d, c, b, a}));
    __Array* single = __Array::createWithObject(a);
    single->reverseObjects();
    EXPECT_EQ(elements(single), std::vector<Ref*>{a});
}

TEST_F(ArrayTest, CreationFromObjectsStopsAtTheFirstNull) {
    Counted* a = make();
    Counted* b = make();
    // The null ends the argument list, so b is never taken and no closing null is needed after it.
    EXPECT_EQ(elements(__Array::createWithObjects(a, nullptr, b)), std::vector<Ref*>{a});
    // A null in first place gives no array at all, not an empty one.
    EXPECT_EQ(__Array::createWithObjects(nullptr, a), nullptr);
    EXPECT_EQ(__Array::create()->capacity(), 7);
}

// Two rounds, one for each value of the flag, must give the same counts: a goes from 2 (fixture
// and slot 0) back to 1, and c from 1 to 2.
TEST_F(ArrayTest, ReplacingKeepsTheCountAndReleasesTheOldElementWhateverTheFlag) {
    Counted* a = make();
    Counted* b = make();
    Counted* c = make();
    for (bool releaseFlag : {true, false}) {
        __Array* array = __Array::createWithObjects(a, b, nullptr);
        array->replaceObjectAtIndex(0, c, releaseFlag);
        EXPECT_EQ(elements(array), (std::vector<Ref*>{c, b})) << releaseFlag;
        EXPECT_EQ(a->getReferenceCount(), 1u) << "only the fixture holds it: " << releaseFlag;
        EXPECT_EQ(c->getReferenceCount(), 2u);
        array->replaceObjectAtIndex(0, c);
        EXPECT_EQ(c->getReferenceCount(), 2u) << "replacing an element by itself";
        // Frees this round's array. Otherwise it would still hold c, and the next round would
        // count 3 instead of 2.
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
}

TEST_F(ArrayTest, ElementsAreHeldOnceAndLetGoOnEveryRemoval) {
    Counted* a = make();
    Counted* b = make();
    Counted* c = make();
    // Made with new so that the release near the end destroys it at once, without waiting for a
    // pool.
    auto* array = new __Array();
    ASSERT_TRUE(array->initWithObjects(a, b, c, a, nullptr));
    // The fixture plus slots 0 and 3 make three references.
    EXPECT_EQ(a->getReferenceCount(), 3u);

    array->setObject(b, 0);  // a out, b in
    EXPECT_EQ(a->getReferenceCount(), 2u);
    // The array is now b, b, c, a: two slots and the fixture hold b.
    EXPECT_EQ(b->getReferenceCount(), 3u);
    array->setObject(b, 0);
    EXPECT_EQ(b->getReferenceCount(), 3u) << "the same object again changes nothing";

    array->removeObject(b, false);  // the first b, not released: the caller takes that reference
    EXPECT_EQ(b->getReferenceCount(), 3u);
    // Gives back the reference handed over by the unreleased removal, which leaves b with the
    // fixture and one slot.
    b->release();
    // Filling the gap with the last element changes the order: b, c, a becomes a, c.
    array->fastRemoveObjectAtIndex(0);  // the second b; the last element (a) moves in
    EXPECT_EQ(elements(array), (std::vector<Ref*>{a, c}));
    EXPECT_EQ(b->getReferenceCount(), 1u);

    array->exchangeObject(a, b);
    EXPECT_EQ(elements(array), (std::vector<Ref*>{a, c})) << "b is absent: nothing moves";
    array->exchangeObject(a, c);
    EXPECT_EQ(elements(array), (std::vector<Ref*>{c, a}));

    array->release();
    EXPECT_EQ(a->getReferenceCount(), 1u);
    EXPECT_EQ(c->getReferenceCount(), 1u);
    EXPECT_TRUE(deaths.empty());
}

// The plain object is skipped, so the integer moves from index 2 to index 1 in the copy. The null
// at index 3 ends the copying, so the last string is not reached.
TEST_F(ArrayTest, ClonesCopyTheClonableElementsUpToTheFirstNull) {
    Counted* plain = make();
    __Array* array = __Array::create();
    array->addObject(__String::create("one"));
    array->addObject(plain);
    array->addObject(__Integer::create(2));
    array->addObject(nullptr);
    array->addObject(__String::create("after the null"));

    __Array* copy = array->clone();
    ASSERT_EQ(copy->count(), 2);
    EXPECT_NE(copy->objectAtIndex(0), array->objectAtIndex(0)) << "elements are clones, not shared";
    EXPECT_STREQ(static_cast<__String*>(copy->objectAtIndex(0))->getCString(), "one");
    EXPECT_EQ(static_cast<__Integer*>(copy->objectAtIndex(1))->getValue(), 2);
    EXPECT_EQ(plain->getReferenceCount(), 2u) << "held by the original only";
    EXPECT_EQ(__Array::create()->clone()->count(), 0);
}

TEST_F(ArrayTest, RandomPicksStayInsideTheArray) {
    EXPECT_EQ(__Array::create()->randomObject(), nullptr);
    __Array* array = __Array::create();
    for (int i = 0; i < 5; ++i) array->addObject(make());
    // The generator's own largest number must not index past the end.
    seedRandom15(1);
    // Collects distinct objects by address; with five different elements a full set proves that no
    // index is out of reach.
    std::set<Ref*> picked;
    for (int draw = 0; draw < 100000; ++draw) {
        Ref* object = array->randomObject();
        // An assertion rather than an expectation, so that a bad pick ends the test instead of
        // reporting on each later draw.
        ASSERT_TRUE(array->containsObject(object));
        picked.insert(object);
    }
    EXPECT_EQ(picked.size(), 5u) << "every element can come up";
}

// The comparison covers the indices of the array it is called on. For ab against justA, index 1
// has no partner and the answer is false; the other way round only index 0 is compared, so the
// result is not symmetric.
TEST_F(ArrayTest, EqualityNeverReadsPastAShorterArray) {
    Counted* a = make();
    Counted* b = make();
    __Array* ab = __Array::createWithObjects(a, b, nullptr);
    __Array* ba = __Array::createWithObjects(b, a, nullptr);
    __Array* justA = __Array::createWithObject(a);
    EXPECT_TRUE(ab->isEqualToArray(__Array::createWithObjects(a, b, nullptr)));
    EXPECT_FALSE(ab->isEqualToArray(ba));
    EXPECT_FALSE(ab->isEqualToArray(justA)) << "the other is shorter";
    EXPECT_TRUE(justA->isEqualToArray(ab)) << "every index of this array matches";
    EXPECT_FALSE(ab->isEqualToArray(nullptr));
}

TEST_F(ArrayTest, AnArrayFileHoldsTheTextsOfItsValues) {
    TempFolder folder;
    const std::string file = folder.write("values.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><array><string>first</string><integer>42</integer><true/></array></plist>)");
    __Array* array = __Array::createWithContentsOfFileThreadSafe(file);
    ASSERT_NE(array, nullptr);
    EXPECT_FALSE(PoolManager::getInstance()->getCurrentPool()->contains(array)) << "the caller owns it";
    ASSERT_EQ(array->count(), 3);
    // Each plist value arrives as a __String whatever its tag, so the integer and the truth value
    // are compared as text.
    const char* expected[] = {"first", "42", "true"};
    for (int i = 0; i < 3; ++i) {
        auto* text = dynamic_cast<__String*>(array->objectAtIndex(i));
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text->getCString(), expected[i]);
        EXPECT_EQ(text->getReferenceCount(), 1u) << "held by the array alone";
    }
    // Needed because this array is in no pool; nothing else would free it.
    array->release();

    testing::LogCapture log;
    // An unreadable path yields an empty array rather than null, together with a single log line
    // that names the file.
    EXPECT_EQ(__Array::createWithContentsOfFile(folder.path() + "missing.plist")->count(), 0);
    const auto lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("missing.plist"), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace brim
