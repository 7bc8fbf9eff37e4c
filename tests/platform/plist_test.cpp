/*
 * Checks how property lists are read into ValueMap and ValueVector and written back. Most tests
 * put a small plist into the fixture's folder and load it through the shared FileUtils, while
 * readMap() parses text straight from memory. The writing tests send a map to disk and read it
 * again to see which kinds survive, and the last one makes a save fail to check that the previous
 * file stays whole.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../support/FileSizeLimit.h"
#include "../support/LogCapture.h"
#include "TempFolder.h"
#include "foundation/Value.h"
#include "platform/DictMaker.h"
#include "platform/FileUtils.h"

using brim::FileUtils;
using brim::Value;
using brim::ValueMap;
using brim::ValueVector;

namespace {

// The body goes in as it is, so callers escape special characters themselves.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body +
           "</plist>";
}

ValueMap readMap(const std::string& xml) {
    return brim::DictMaker().readMapFromText(xml.data(), xml.size());
}

class Plist : public ::testing::Test {
protected:
    ValueMap mapFromFile(const std::string& body) {
        // The path is absolute, so the search cache plays no part and in.plist can be rewritten
        // between calls of one test.
        return FileUtils::getInstance()->getValueMapFromFile(folder.write("in.plist", plist(body)));
    }
    ValueVector vectorFromFile(const std::string& body) {
        return FileUtils::getInstance()->getValueVectorFromFile(
            folder.write("in.plist", plist(body)));
    }
    ValueMap roundTrip(const ValueMap& map) {
        const std::string path = folder.path() + "out.plist";
        // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_TRUE(FileUtils::getInstance()->writeToFile(map, path));
        return FileUtils::getInstance()->getValueMapFromFile(path);
    }
    TempFolder folder;
};

TEST_F(Plist, ScalarsReadWithTheirKinds) {
    const ValueMap map = mapFromFile(
        "<dict><key>s</key><string>a &lt;b&gt;</string>"
        "<key>i</key><integer>12abc</integer>"
        "<key>r</key><real>0.123456789</real>"
        "<key>t</key><true/><key>f</key><false/>"
        "<key>empty</key><string></string>"
        "<key>when</key><date>2020-01-01T00:00:00Z</date>"
        "<key>blob</key><data>AAEC</data>"
        "<key>last</key><integer>-7</integer></dict>");

    EXPECT_EQ(map.at("s"), Value("a <b>"));
    EXPECT_EQ(map.at("i"), Value(12));  // atoi stops at the first non-digit
    ASSERT_EQ(map.at("r").getType(), Value::Type::DOUBLE);
    // Digits past the seventh are cut off and not rounded: 0.123456789 gives 0.1234567, where
    // rounding would give 0.1234568.
    EXPECT_DOUBLE_EQ(map.at("r").asDouble(), 0.1234567);  // seven decimals count
    EXPECT_EQ(map.at("t"), Value(true));
    EXPECT_EQ(map.at("f"), Value(false));
    EXPECT_EQ(map.at("empty"), Value(""));
    // This key follows the two unsupported kinds and still gets its own value, so skipping them
    // does not upset the pairing.
    EXPECT_EQ(map.at("last"), Value(-7));
    // Dates and data have no value form: their keys come back with nothing.
    EXPECT_EQ(map.count("when"), 0u);
    EXPECT_EQ(map.count("blob"), 0u);
}

TEST_F(Plist, NestedContainersKeepTheirNestingAndOrder) {
    // The inner array closes before the key after is read, and an array sits between two integers.
    // Both need the parser to return to the container it left, with nothing carried over from the
    // closed one.
    const ValueMap map = mapFromFile(
        "<dict><key>outer</key><array>"
        "  <dict><key>inner</key><array><integer>1</integer><array><string>x</string></array>"
        "        <integer>2</integer></array>"
        "        <key>after</key><string>kept under its own key</string></dict>"
        "  <string>tail</string></array>"
        "<key>sibling</key><integer>3</integer></dict>");

    const ValueVector& outer = map.at("outer").asValueVector();
    // The size is asserted before indexing, as reading past the end of a vector is undefined.
    ASSERT_EQ(outer.size(), 2u);
    const ValueMap& first = outer[0].asValueMap();
    const ValueVector& inner = first.at("inner").asValueVector();
    ASSERT_EQ(inner.size(), 3u);
    EXPECT_EQ(inner[0], Value(1));
    EXPECT_EQ(inner[1], Value(ValueVector{Value("x")}));
    EXPECT_EQ(inner[2], Value(2));
    EXPECT_EQ(first.at("after"), Value("kept under its own key"));
    EXPECT_EQ(outer[1], Value("tail"));
    EXPECT_EQ(map.at("sibling"), Value(3));
}

TEST_F(Plist, KeysPairWithTheValueThatFollows) {
    // Two keys in a row: the first is lost. An empty key is a key of its own
    // and must not overwrite the previous entry.
    const ValueMap map = mapFromFile(
        "<dict><key>lost</key><key>b</key><integer>1</integer>"
        "<key>a</key><integer>2</integer><key></key><integer>3</integer></dict>");
    EXPECT_EQ(map.count("lost"), 0u);
    EXPECT_EQ(map.at("b"), Value(1));
    EXPECT_EQ(map.at("a"), Value(2));
    EXPECT_EQ(map.at(""), Value(3));
}

TEST_F(Plist, ARootOfTheOtherKindGivesAnEmptyResult) {
    // The outermost container decides the kind: the dictionary inside the array is not taken for
    // the map, nor in the next check the inner array for the vector.
    EXPECT_TRUE(mapFromFile("<array><dict><key>a</key><integer>1</integer></dict></array>").empty());
    EXPECT_TRUE(vectorFromFile("<dict><key>a</key><array><integer>1</integer></array></dict>")
                    .empty());

    const ValueVector vector = vectorFromFile(
        "<array><integer>1</integer><dict><key>k</key><true/></dict></array>");
    ASSERT_EQ(vector.size(), 2u);
    EXPECT_EQ(vector[1].asValueMap().at("k"), Value(true));
}

TEST_F(Plist, UnreadableOrMalformedInputGivesWhatCouldBeBuilt) {
    EXPECT_TRUE(FileUtils::getInstance()->getValueMapFromFile(folder.path() + "none").empty());
    EXPECT_TRUE(readMap("").empty());
    EXPECT_TRUE(readMap("<plist><string>no container</string></plist>").empty());

    // Stray closing tags and values outside any container are ignored.
    const ValueMap partial = readMap(
        plist("<dict><key>a</key><integer>1</integer></dict><key>b</key><integer>2</integer>"));
    // Only a is kept, since the root dictionary is already closed when b arrives.
    EXPECT_EQ(partial.size(), 1u);
    EXPECT_EQ(partial.at("a"), Value(1));
}

TEST_F(Plist, WrittenMapsReadBackWithinThePlistForm) {
    ValueMap nested{{"n", Value(1)}, {"list", Value(ValueVector{Value(true), Value("s")})}};
    brim::ValueMapIntKey intKeys{{1, Value(2)}};
    // One entry for each kind, among them two with no plist form: the empty value and the map with
    // integer keys.
    const ValueMap written{
        {"int", Value(-42)},
        {"byte", Value(static_cast<unsigned char>(200))},
        {"float", Value(1.5f)},
        {"double", Value(0.25)},
        {"yes", Value(true)},
        {"no", Value(false)},
        {"text", Value("a & <b>")},
        {"empty", Value("")},
        {"map", Value(nested)},
        {"vector", Value(ValueVector{Value(1), Value(), Value(ValueVector{}), Value(ValueMap{})})},
        {"none", Value()},
        {"intKeys", Value(intKeys)},
    };

    const ValueMap read = roundTrip(written);

    EXPECT_EQ(read.at("int"), Value(-42));
    EXPECT_EQ(read.at("byte"), Value(200));  // a byte comes back as an integer
    EXPECT_EQ(read.at("float"), Value(1.5));  // floats come back as doubles
    EXPECT_EQ(read.at("double"), Value(0.25));
    EXPECT_EQ(read.at("yes"), Value(true));
    EXPECT_EQ(read.at("no"), Value(false));
    EXPECT_EQ(read.at("text"), Value("a & <b>"));
    EXPECT_EQ(read.at("empty"), Value(""));
    EXPECT_EQ(read.at("map"), Value(nested));
    // The none item has no form and is left out; empty containers survive.
    EXPECT_EQ(read.at("vector"), Value(ValueVector{Value(1), Value(ValueVector{}), Value(ValueMap{})}));
    EXPECT_EQ(read.count("none"), 0u);
    EXPECT_EQ(read.count("intKeys"), 0u);
    // Twelve entries go out and ten come back, so nothing else is lost or added.
    EXPECT_EQ(read.size(), written.size() - 2);
}

TEST_F(Plist, WrittenFileIsAPropertyList) {
    const std::string path = folder.path() + "out.plist";
    ASSERT_TRUE(FileUtils::getInstance()->writeToFile(ValueMap{{"k", Value(1)}}, path));
    const std::string text = folder.read("out.plist");
    // Searching backwards from position 0 can match only at the start, which makes this a test for
    // the beginning of the text.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
    EXPECT_NE(text.find("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\""), std::string::npos);
    EXPECT_NE(text.find("<plist version=\"1.0\">"), std::string::npos);
    EXPECT_NE(text.find("<key>k</key>"), std::string::npos);

    // Missing parent folders are not created; the write reports failure instead.
    EXPECT_FALSE(FileUtils::getInstance()->writeToFile(ValueMap{}, folder.path() + "no/such/dir.plist"));
}

TEST_F(Plist, AWriteThatDoesNotFitKeepsTheOldFile) {
    const std::string path = folder.path() + "save.plist";
    ASSERT_TRUE(FileUtils::getInstance()->writeToFile(ValueMap{{"level", Value(7)}}, path));
    const std::string before = folder.read("save.plist");
    brim::testing::LogCapture log;
    {
        // Leaves room for the old file's size plus 8 bytes, so a write can begin but the 4096
        // characters of story cannot fit. The block ends the limit before the results are
        // examined.
        brim::testing::FileSizeLimit fullDisk(before.size() + 8);
        EXPECT_FALSE(FileUtils::getInstance()->writeToFile(
            ValueMap{{"level", Value(8)}, {"story", Value(std::string(4096, 'x'))}}, path));
    }
    const auto lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    // The single log line names the file the caller asked for, so the player can tell which save
    // failed.
    EXPECT_NE(lines[0].find(path), std::string::npos) << lines[0];
    // Byte for byte the old file, so the new content cannot have been written over it in place.
    EXPECT_EQ(folder.read("save.plist"), before);
    EXPECT_EQ(FileUtils::getInstance()->getValueMapFromFile(path).at("level"), Value(7));
    // No half-written file may stay behind next to the save.
    EXPECT_FALSE(std::filesystem::exists(path + ".saving"));
}

}  // namespace
