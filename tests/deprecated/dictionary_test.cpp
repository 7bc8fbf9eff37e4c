// The dictionary of the older interface: key kinds, ownership of its
// objects, insertion order, whole long keys and the property-list form.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "counted_objects.h"
#include "../platform/TempFolder.h"
#include "../support/LogCapture.h"
#include "deprecated/DeprecatedArray.h"
#include "deprecated/DeprecatedBoxes.h"
#include "deprecated/DeprecatedDictionary.h"
#include "deprecated/DeprecatedString.h"
#include "foundation/AutoreleasePool.h"
#include "platform/FileUtils.h"

namespace brim {
namespace {

using testing::Counted;
using KeyType = __Dictionary::KeyType;

// Checks __Dictionary by reading entries back by key, listing the key order through keys() and
// following ownership in reference counts. The fixture holds each object from make() once, so
// every entry that holds it adds one to a count of 1. Objects made with new belong to the test,
// and their end shows up in deaths. Dictionaries from create live until the pool is cleared, while
// those made with new or read by the thread-safe loader need a release from the test.
class DictionaryTest : public testing::CountedObjectsTest {
protected:
    /** The keys allKeys lists, as text; "<null>" when it answers null. */
    static std::vector<std::string> keys(const __Dictionary* dictionary) {
        __Array* all = dictionary->allKeys();
        // Null gets a marker of its own so that a test can tell it from an empty list of keys.
        if (!all) return {"<null>"};
        std::vector<std::string> result;
        for (Ref* key : *all) {
            if (auto* text = dynamic_cast<__String*>(key)) {
                result.push_back(text->getCString());
            } else {
                // The mark keeps the two kinds apart: integer 7 lists as "#7", string "7" as "7".
                // Whatever is not a __String is taken for an __Integer unchecked, so a third kind
                // of key would need its own branch.
                result.push_back("#" + std::to_string(static_cast<__Integer*>(key)->getValue()));
            }
        }
        return result;
    }
};

TEST_F(DictionaryTest, TheFirstKeyFixesTheKindForGood) {
    // Capturing starts before the first lookup, so the single line expected further down also
    // shows that lookups with a missing key or one of the wrong kind log nothing.
    testing::LogCapture log;
    __Dictionary* dictionary = __Dictionary::create();
    // Looking up either kind of key in an empty dictionary answers null and leaves the kind
    // undefined; the insertion below settles it.
    EXPECT_EQ(dictionary->objectForKey("a"), nullptr);
    EXPECT_EQ(dictionary->objectForKey(0), nullptr);
    EXPECT_EQ(dictionary->getKeyType(), KeyType::UNDEFINED);

    Counted* object = make();
    dictionary->setObject(object, 7);
    EXPECT_EQ(dictionary->getKeyType(), KeyType::INT);
    EXPECT_EQ(dictionary->objectForKey(7), object);
    EXPECT_EQ(dictionary->objectForKey("7"), nullptr) << "a string key never finds an integer one";

    dictionary->setObject(object, "7");
    EXPECT_EQ(dictionary->count(), 1) << "a key of the other kind is refused";
    const auto lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    // The message has to quote the refused key.
    EXPECT_NE(lines[0].find("\"7\""), std::string::npos) << lines[0];

    dictionary->removeObjectForKey(7);
    EXPECT_EQ(dictionary->count(), 0);
    // An emptied dictionary answers null for its keys, although its key kind stays fixed.
    EXPECT_EQ(keys(dictionary), std::vector<std::string>{"<null>"});
    EXPECT_EQ(dictionary->getKeyType(), KeyType::INT) << "kept when emptied";
    EXPECT_EQ(dictionary->randomObject(), nullptr);
}

TEST_F(DictionaryTest, SettingKeepsOneReferencePerElement) {
    __Dictionary* dictionary = __Dictionary::create();
    Counted* first = make();
    Counted* second = make();
    dictionary->setObject(first, "k");
    EXPECT_EQ(first->getReferenceCount(), 2u);
    // Setting the same object again must not add a reference, nor drop the one the entry relies
    // on.
    dictionary->setObject(first, "k");
    EXPECT_EQ(first->getReferenceCount(), 2u) << "the same object again";
    dictionary->setObject(second, "k");
    EXPECT_EQ(first->getReferenceCount(), 1u) << "the old object is released exactly once";
    EXPECT_EQ(second->getReferenceCount(), 2u);
    EXPECT_EQ(dictionary->objectForKey("k"), second);

    // An object held by nothing but its element survives its own replacement
    // until the dictionary lets go.
    auto* owned = new Counted(&deaths);
    dictionary->setObject(owned, "owned");
    // After this the entry holds the last reference. Objects from make() would not do here, since
    // the fixture would keep them alive and no death could be seen.
    owned->release();
    dictionary->setObject(second, "owned");
    EXPECT_EQ(deaths, std::vector<Counted*>{owned});

    dictionary->setObject(nullptr, "k");
    EXPECT_EQ(dictionary->objectForKey("k"), second) << "a null object is refused";
    dictionary->removeAllObjects();
    // The object was stored under both "k" and "owned", a count of 3, so clearing must release it
    // twice to get back to 1.
    EXPECT_EQ(second->getReferenceCount(), 1u);
}

// Starting from c, a, d, b, removing "a" closes the gap, the unknown key changes nothing and "e"
// goes to the end.
TEST_F(DictionaryTest, KeysListInInsertionOrderAlsoAfterRemovals) {
    __Dictionary* dictionary = __Dictionary::create();
    Counted* object = make();
    for (const char* key : {"c", "a", "d", "b"}) dictionary->setObject(object, key);
    dictionary->removeObjectForKey("a");
    dictionary->removeObjectForKey("missing");
    dictionary->setObject(object, "e");
    EXPECT_EQ(keys(dictionary), (std::vector<std::string>{"c", "d", "b", "e"}));
    // Replacing acts on the order like a removal followed by an insertion, so "d" leaves its place
    // and goes behind "e".
    dictionary->setObject(make(), "d");
    EXPECT_EQ(keys(dictionary), (std::vector<std::string>{"c", "b", "e", "d"})) << "a replaced object's key moves last";

    __Array* forObject = dictionary->allKeysForObject(object);
    ASSERT_NE(forObject, nullptr);
    // The shared object is left under "c", "b" and "e", because "d" now holds another one.
    EXPECT_EQ(forObject->count(), 3);

    __Array* doomed = __Array::create();
    // These are new string objects, so the keys must be matched by their text and not by identity.
    doomed->addObject(__String::create("c"));
    doomed->addObject(__String::create("e"));
    dictionary->removeObjectsForKeys(doomed);
    EXPECT_EQ(keys(dictionary), (std::vector<std::string>{"b", "d"}));

    __Dictionary* numbers = __Dictionary::create();
    // The order is that of insertion, not of size, and a negative key is as good as any other.
    for (int key : {3, -1, 2}) numbers->setObject(object, key);
    EXPECT_EQ(keys(numbers), (std::vector<std::string>{"#3", "#-1", "#2"}));
}

TEST_F(DictionaryTest, LongKeysAreKeptWhole) {
    __Dictionary* dictionary = __Dictionary::create();
    // Both keys are 45 + 255 = 300 characters long and differ only in the first 45. If only the
    // last 255 were kept, the second insertion would replace the first, and the tail alone would
    // find an entry.
    const std::string tail(255, 't');
    const std::string first = std::string(45, '1') + tail;
    const std::string second = std::string(45, '2') + tail;
    Counted* a = make();
    Counted* b = make();
    dictionary->setObject(a, first);
    dictionary->setObject(b, second);
    EXPECT_EQ(dictionary->count(), 2) << "the same last 255 characters are not the same key";
    EXPECT_EQ(dictionary->objectForKey(first), a);
    EXPECT_EQ(dictionary->objectForKey(second), b);
    EXPECT_EQ(dictionary->objectForKey(tail), nullptr);
    EXPECT_EQ(keys(dictionary)[0], first);
}

TEST_F(DictionaryTest, ValuesForKeysAndClones) {
    __Dictionary* dictionary = __Dictionary::create();
    dictionary->setObject(__String::create("text"), "s");
    dictionary->setObject(make(), "plain");
    // The call answers an empty string, not null, for a missing key or an object of another type,
    // which is why its result can be used directly here.
    EXPECT_STREQ(dictionary->valueForKey("s")->getCString(), "text");
    EXPECT_STREQ(dictionary->valueForKey("plain")->getCString(), "") << "not a string";
    EXPECT_STREQ(dictionary->valueForKey("missing")->getCString(), "");

    __Dictionary* copy = dictionary->clone();
    EXPECT_EQ(keys(copy), std::vector<std::string>{"s"}) << "objects that cannot be cloned are left out";
    EXPECT_NE(copy->objectForKey("s"), dictionary->objectForKey("s"));
    // Cloning an empty dictionary gives an empty dictionary, not null.
    EXPECT_EQ(__Dictionary::create()->clone()->count(), 0);
}

// Five entries go in and four come out: only the empty key is lost. An object without a value form
// keeps its key with a value of type NONE, so a reader of the map can still see that the key
// existed.
TEST_F(DictionaryTest, ConversionToValuesTakesKnownKindsAndStringKeysOnly) {
    __Dictionary* dictionary = __Dictionary::create();
    dictionary->setObject(__String::create("1"), "a");
    dictionary->setObject(make(), "b");
    dictionary->setObject(__Double::create(0.25), "d");
    dictionary->setObject(__Bool::create(true), "t");
    dictionary->setObject(__String::create("dropped"), "");
    const ValueMap map = dictionaryToValueMap(dictionary);
    EXPECT_EQ(map.size(), 4u) << "the empty key is left out";
    EXPECT_EQ(map.at("a").getType(), Value::Type::STRING);
    EXPECT_EQ(map.at("a").asString(), "1");
    EXPECT_EQ(map.at("b").getType(), Value::Type::NONE) << "an object with no value form";
    EXPECT_EQ(map.at("d").getType(), Value::Type::DOUBLE);
    EXPECT_EQ(map.at("t").getType(), Value::Type::BOOLEAN);

    __Dictionary* numbered = __Dictionary::create();
    numbered->setObject(__String::create("x"), 1);
    EXPECT_TRUE(dictionaryToValueMap(numbered).empty());
    TempFolder folder;
    // Writing succeeds even though the conversion leaves no entries; the loss shows only when the
    // file is read back.
    ASSERT_TRUE(numbered->writeToFile(folder.path() + "numbered.plist"));
    EXPECT_EQ(__Dictionary::createWithContentsOfFile(folder.path() + "numbered.plist")->count(), 0)
        << "an integer-keyed dictionary writes an empty dict";
}

TEST_F(DictionaryTest, StringsNestedDictionariesAndArraysSurviveTheFile) {
    __Dictionary* inner = __Dictionary::create();
    inner->setObject(__String::create("deep"), "leaf");
    __Array* list = __Array::create();
    list->addObject(__String::create("x"));
    list->addObject(__Integer::create(5));
    __Dictionary* outer = __Dictionary::create();
    outer->setObject(__String::create("hello"), "greeting");
    outer->setObject(inner, "inner");
    outer->setObject(list, "list");

    TempFolder folder;
    const std::string path = folder.path() + "saved.plist";
    ASSERT_TRUE(outer->writeToFile(path));
    // The result belongs to the test, and the nested containers are not in a pool either, hence
    // the count of 1 below. The release at the end therefore frees the whole tree.
    __Dictionary* read = __Dictionary::createWithContentsOfFileThreadSafe(path);
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read->valueForKey("greeting")->getCString(), "hello");
    auto* readInner = dynamic_cast<__Dictionary*>(read->objectForKey("inner"));
    ASSERT_NE(readInner, nullptr);
    EXPECT_STREQ(readInner->valueForKey("leaf")->getCString(), "deep");
    EXPECT_EQ(readInner->getReferenceCount(), 1u) << "nested containers are held by their parent alone";
    auto* readList = dynamic_cast<__Array*>(read->objectForKey("list"));
    ASSERT_NE(readList, nullptr);
    ASSERT_EQ(readList->count(), 2);
    EXPECT_STREQ(static_cast<__String*>(readList->objectAtIndex(0))->getCString(), "x");
    // The 5 went in as an __Integer; a caller that reads the file back has to expect a __String
    // instead.
    EXPECT_STREQ(static_cast<__String*>(readList->objectAtIndex(1))->getCString(), "5") << "numbers come back as text";
    read->release();

    // A path whose folder does not exist is reported through the return value.
    EXPECT_FALSE(outer->writeToFile(folder.path() + "no/such/folder/x.plist"));
}

TEST_F(DictionaryTest, EveryObjectDiesWithItsLastHolder) {
    auto* dictionary = new __Dictionary();
    // Made with new rather than make(), so that the fixture holds no reference and the last
    // release really destroys the object.
    auto* kept = new Counted(&deaths);
    auto* dropped = new Counted(&deaths);
    dictionary->setObject(kept, 1);
    dictionary->setObject(dropped, 2);
    kept->release();
    dropped->release();
    // Raises the count to 2, one for the test and one for the entry. When the dictionary goes,
    // only the other object reaches zero.
    kept->retain();
    dictionary->release();
    EXPECT_EQ(deaths, std::vector<Counted*>{dropped});
    kept->release();
    EXPECT_EQ(deaths, (std::vector<Counted*>{dropped, kept}));
}

}  // namespace
}  // namespace brim
