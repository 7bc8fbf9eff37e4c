/*
 * Checks the reader of binary studio files, which turns a header and a plain or compressed body
 * into a tree of nodes. Images are built in memory by the support writer, read, and then queried
 * node by node or described as one line of text. The first tests cover sound files and the rules
 * for their values. The later ones take a sound image, damage or cut it, and expect a refusal with
 * a log line, or at least no access outside the bytes. Nodes hold no text themselves, so their
 * queries take the reader that did the read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/LogCapture.h"
#include "../support/StudioBinaryDump.h"
#include "../support/StudioBinaryWriter.h"
#include "editors/brimstudio/StudioBinaryNode.h"
#include "editors/brimstudio/StudioBinaryReader.h"
#include "foundation/Utils.h"

using brim::StudioBinaryNode;
using brim::StudioBinaryReader;
using namespace brimtest;

namespace {

// Merely the name that log lines must mention; the bytes come from memory and no such file is
// opened.
const char* const kFile = "fixture.csb";

// Every node shape: members of each kind, an array of value elements, of
// objects (one named by its own text, one after its descriptor) and of an
// array named by its own text.
CsbNode everyShape()
{
    return csbObject("Root", {
        csbMember("title", csbString("Hello")),
        csbMember("count", csbNumber("42")),
        csbMember("on", csbBool("1")),
        csbMember("nothing", csbNull()),
        csbMember("size", csbObject("Size", {csbMember("width", csbNumber("0.5"))})),
        csbMember("list", csbArray({
            csbMember("first", csbString("a")),
            csbNumber("2"),
            csbObject("Item", {csbMember("id", csbNumber("1"))}, "Named"),
            csbObject("Item", {}),
            csbArray({csbString("deep")}, "inner"),
        })),
    });
}

// The notation is name<kind>, then =text for a value, {…} for members or […] for elements. The
// letters are o object, a array, s string, # number, t and f for booleans, n null. An element
// without a name starts directly with its kind, as in "<#>=2".
const char* const kEveryShape =
    "Root<o>{title<s>=Hello,count<#>=42,on<t>=1,nothing<n>=null,size<o>{width<#>=0.5},"
    "list<a>[first<s>=a,<#>=2,Named<o>{id<#>=1},Item<o>{},inner<a>[<s>=deep]]}";

// Reads an exactly sized copy, so that an over-read is a sanitizer error,
// and describes the whole tree.
std::string readAll(const std::string& image, bool* ok)
{
    const std::vector<unsigned char> bytes(image.begin(), image.end());
    StudioBinaryReader reader;
    *ok = reader.read(bytes.data(), bytes.size(), kFile);
    // Made even after a refusal, when it must come out empty, so a half-read tree would show.
    return csbDescribe(reader);
}

TEST(StudioBinaryReaderTest, PlainAndCompressedBodiesReadEveryNodeShape)
{
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "zlib" : "plain");
        const std::string image = writeCsb(everyShape(), compressed);
        // The header word at 68 is the compressed size, and 0 marks a plain body. This makes sure
        // that the writer really produced both forms.
        EXPECT_EQ(csbField(image, 68) != 0, compressed);
        bool ok = false;
        EXPECT_EQ(readAll(image, &ok), kEveryShape);
        EXPECT_TRUE(ok);
    }
}

TEST(StudioBinaryReaderTest, JsonTextBecomesTheSameTree)
{
    // The "classname" member names the root object. Numbers keep their text, while true, false and
    // null become the texts 1, 0 and null with their own kinds.
    const std::string image = writeCsb(csbTreeFromJson(
        R"({"classname": "Button", "scale": 1.25, "flags": [true, false, null], "options": {"x": -3}})"));
    bool ok = false;
    EXPECT_EQ(readAll(image, &ok),
              "Button<o>{classname<s>=Button,scale<#>=1.25,flags<a>[<t>=1,<f>=0,<n>=null],options<o>{x<#>=-3}}");
}

TEST(StudioBinaryReaderTest, PlainBodyIsReadInPlaceAndLeftUntouched)
{
    const std::string image = writeCsb(csbObject("Root", {csbMember("name", csbString("null"))}));
    // A second copy of the bytes, to compare with after the reader has used the first.
    const std::string copy = image;
    {
        // The block ends the reader before the comparison, so a write during its destruction would
        // be noticed too.
        StudioBinaryReader reader;
        ASSERT_TRUE(reader.read(reinterpret_cast<const unsigned char*>(image.data()), image.size(), kFile));
        // A plain body is not copied: the nodes point into the caller's buffer, which must
        // therefore outlive the reader.
        EXPECT_EQ(reader.getBody(), reinterpret_cast<const unsigned char*>(image.data()) + kCsbHeaderSize);
        EXPECT_STREQ(reader.getRootNode()->getChildren(reader)[0].getValue(reader), "");
    }
    EXPECT_EQ(image, copy);
}

TEST(StudioBinaryReaderTest, NullTextIsEmptyForStringsOnlyAndNeverWrittenBack)
{
    // The writer stores "null" once, so all three nodes share one string.
    const std::string image = writeCsb(csbObject("Root", {
        csbMember("name", csbString("null")),
        csbMember("tag", csbNumber("null")),
        csbMember("list", csbArray({csbString("null")})),
    }));
    StudioBinaryReader reader;
    ASSERT_TRUE(reader.read(reinterpret_cast<const unsigned char*>(image.data()), image.size(), kFile));
    const StudioBinaryNode* members = reader.getRootNode()->getChildren(reader);
    // Asked twice, with the number's "null" checked in between and at the end. A reader that
    // blanked the shared string in place would change the number's text as well.
    EXPECT_STREQ(members[0].getValue(reader), "");
    EXPECT_STREQ(members[0].getValue(reader), "");
    EXPECT_STREQ(members[1].getValue(reader), "null");
    EXPECT_STREQ(members[2].getChildren(reader)[0].getValue(reader), "");
    EXPECT_STREQ(members[1].getValue(reader), "null");
}

TEST(StudioBinaryReaderTest, BooleanIsFalseOnlyForTextStartingWithZero)
{
    struct Case {
        const char* text;
        bool storedTrue;
        rapidjson::Type expected;
    };
    // The stored kind contradicts the expected one in each case, so a reader that trusted it would
    // fail. "false" counts as true and "0.5" as false, because just the first character decides.
    const Case cases[] = {
        {"0", true, rapidjson::kFalseType},     {"1", false, rapidjson::kTrueType},
        {"true", false, rapidjson::kTrueType},  {"false", true, rapidjson::kTrueType},
        {"0.5", true, rapidjson::kFalseType},   {"", false, rapidjson::kTrueType},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string image = writeCsb(csbObject("Root", {
            csbMember("visible", csbBool(c.text, c.storedTrue)),
            csbMember("list", csbArray({csbBool(c.text, c.storedTrue)})),
        }));
        StudioBinaryReader reader;
        ASSERT_TRUE(reader.read(reinterpret_cast<const unsigned char*>(image.data()), image.size(), kFile));
        const StudioBinaryNode* members = reader.getRootNode()->getChildren(reader);
        // Members and array elements are both checked, as a member's kind lies in its object's
        // attribute and an element's in its own record.
        EXPECT_EQ(members[0].getType(reader), c.expected);
        EXPECT_EQ(members[1].getChildren(reader)[0].getType(reader), c.expected);
    }
}

TEST(StudioBinaryReaderTest, NodeWith255ChildrenListsThemAll)
{
    std::vector<CsbNode> elements;
    for (int i = 0; i < 255; ++i) {
        // The text is the element's index, so reading "0" and "254" at the two ends shows that
        // nothing was dropped or shifted.
        elements.push_back(csbNumber(std::to_string(i)));
    }
    const std::string image = writeCsb(csbObject("Root", {csbMember("list", csbArray(elements))}), true);
    StudioBinaryReader reader;
    ASSERT_TRUE(reader.read(reinterpret_cast<const unsigned char*>(image.data()), image.size(), kFile));
    const StudioBinaryNode& list = reader.getRootNode()->getChildren(reader)[0];
    ASSERT_EQ(list.getChildCount(), 255);
    EXPECT_STREQ(list.getChildren(reader)[0].getValue(reader), "0");
    EXPECT_STREQ(list.getChildren(reader)[254].getValue(reader), "254");
}

TEST(StudioBinaryReaderTest, SecondReadKeepsTheFirstFile)
{
    const std::string first = writeCsb(csbObject("First", {}), true);
    const std::string second = writeCsb(csbObject("Second", {}));
    StudioBinaryReader reader;
    ASSERT_TRUE(reader.read(reinterpret_cast<const unsigned char*>(first.data()), first.size(), kFile));
    // The second call reports success yet reads nothing: the tree stays that of the first file, so
    // another file needs another reader.
    EXPECT_TRUE(reader.read(reinterpret_cast<const unsigned char*>(second.data()), second.size(), kFile));
    EXPECT_EQ(csbDescribe(reader), "First<o>{}");
}

TEST(StudioBinaryReaderTest, FloatTextsConvertWithSevenDecimals)
{
    const std::string image = writeCsb(csbObject("Root", {csbMember("x", csbNumber("0.123456789"))}));
    StudioBinaryReader reader;
    ASSERT_TRUE(reader.read(reinterpret_cast<const unsigned char*>(image.data()), image.size(), kFile));
    const char* text = reader.getRootNode()->getChildren(reader)[0].getValue(reader);
    // Digits after the seventh are cut, not rounded. Rounding would give 0.1234568.
    EXPECT_EQ(brim::utils::atof(text), 0.1234567);
}

// A small image in which every area holds something; the cases below break
// one field each. Record 0 is the root, 1 "name", 2 "child", 3 "list",
// 4 the child's member "id", 5 the list's element.
std::string smallImage()
{
    // Written uncompressed, so that a patched byte is the very byte the reader sees. Records run
    // level by level, with a node's children next to each other.
    return writeCsb(csbObject("Root", {
        csbMember("name", csbString("n")),
        csbMember("child", csbObject("Child", {csbMember("id", csbNumber("1"))})),
        csbMember("list", csbArray({csbString("v")})),
    }));
}

// Turns a record's number into its byte position in the whole image, header included, so patches
// can add a field's offset to it.
std::size_t record(const std::string& image, std::size_t index)
{
    return csbNodeRecordAt(image, index);
}

// A refusal means three things at once: a false result, no tree left to describe, and exactly one
// log line with the file's name.
void expectRefusedWithLogLine(const std::string& image)
{
    brim::testing::LogCapture log;
    // Starts as true so that the reader has to turn it to false.
    bool ok = true;
    EXPECT_EQ(readAll(image, &ok), "");
    EXPECT_FALSE(ok);
    const auto lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(kFile), std::string::npos) << lines[0];
}

TEST(StudioBinaryReaderTest, CutFilesAreRefused)
{
    const std::string sound = smallImage();
    // An empty file, a header short by one byte, and a body short by one byte: the last cut before
    // each part is complete.
    for (std::size_t kept : {std::size_t(0), kCsbHeaderSize - 1, sound.size() - 1}) {
        SCOPED_TRACE(kept);
        expectRefusedWithLogLine(sound.substr(0, kept));
    }
}

TEST(StudioBinaryReaderTest, UnsoundFieldsAreRefusedWithALogLineNamingTheFile)
{
    const std::string sound = smallImage();
    const std::uint32_t bodySize = csbField(sound, 64);
    // The object descriptors open the body and take 12 bytes each, so objectDescs + 12 + 4 is the
    // name field of the second one.
    const std::size_t objectDescs = kCsbHeaderSize;
    // The header's area offsets count from the start of the body, so the header size is added to
    // get a place in the image.
    const std::size_t firstAttribute = kCsbHeaderSize + csbField(sound, 76);
    struct Patch {
        const char* what;
        std::size_t at;
        std::uint32_t value;
        // True replaces a 32-bit word and false a single byte. Indices and kinds are narrower than
        // a word: the object index at +0 has the attribute index at +2, which a whole word would
        // overwrite.
        bool wholeWord;
    };
    // Limits are met closely where possible: a record is 16 bytes, so a body of 15 cannot hold the
    // root, and bodySize - 1 cuts off the last string's terminator. The offset 0xfffffff0 plus 16
    // wraps to 0 in 32 bits, so a check that adds first would let it pass. In the last case the
    // child's member is the root itself, and a walk without a guard would never end.
    const Patch patches[] = {
        {"body too small for a root", 64, 15, true},
        {"string without terminator in the body", 64, bodySize - 1, true},
        {"area offset outside the body", 84, bodySize, true},
        {"root record past the body", 80, bodySize - 8, true},
        {"object index out of range", record(sound, 0), 100, false},
        {"attribute index beyond the object's count", record(sound, 1) + 2, 3, false},
        {"attribute array outside the body", objectDescs + 8, 0x7ffffff0u, true},
        {"object name string outside the string area", objectDescs + 12 + 4, 0x10000, true},
        {"kind letter out of range", firstAttribute, 'Z', false},
        {"value element kind out of range", record(sound, 5) + 4, 9, false},
        {"children past the body", record(sound, 3) + 12, bodySize, true},
        {"children offset that wraps", record(sound, 3) + 12, 0xfffffff0u, true},
        {"value string outside the string area", record(sound, 1) + 8, bodySize, true},
        {"element name string outside the string area", record(sound, 5) + 12, 0xffffffffu, true},
        {"child records that lead back to the root", record(sound, 2) + 12, 0, true},
    };
    for (const Patch& patch : patches) {
        SCOPED_TRACE(patch.what);
        // Each patch starts from the sound image, so one field is wrong at a time.
        std::string image = sound;
        if (patch.wholeWord) {
            setCsbField(image, patch.at, patch.value);
        } else {
            image[patch.at] = char(patch.value);
        }
        expectRefusedWithLogLine(image);
    }
}

TEST(StudioBinaryReaderTest, CompressedBodiesMustInflateToExactlyTheDeclaredSize)
{
    const std::string sound = writeCsb(everyShape(), true);
    const std::uint32_t bodySize = csbField(sound, 64);
    const std::uint32_t compressedSize = csbField(sound, 68);
    struct Patch {
        const char* what;
        std::size_t at;
        std::uint32_t value;
    };
    // One byte either way is enough for a refusal, so an inflated size that merely fits is not
    // accepted. Taking 4 bytes off the stream removes zlib's closing checksum, although the data
    // before it may inflate completely.
    const Patch patches[] = {
        {"more compressed bytes declared than stored", 68, compressedSize + 1},
        {"a body larger than deflate can produce", 64, 0xfffffff0u},
        {"declared body one byte short", 64, bodySize - 1},
        {"declared body one byte long", 64, bodySize + 1},
        {"stream cut short", 68, compressedSize - 4},
    };
    for (const Patch& patch : patches) {
        SCOPED_TRACE(patch.what);
        std::string image = sound;
        setCsbField(image, patch.at, patch.value);
        expectRefusedWithLogLine(image);
    }
    std::string damaged = sound;
    // XOR with a value other than zero is sure to change the byte, whatever the compressor wrote
    // there.
    damaged[kCsbHeaderSize + 5] ^= 0x5a;
    expectRefusedWithLogLine(damaged);
}

TEST(StudioBinaryReaderTest, NestingIsAcceptedUpToTheDepthLimit)
{
    for (int depth : {StudioBinaryReader::kMaxDepth, StudioBinaryReader::kMaxDepth + 1}) {
        SCOPED_TRACE(depth);
        CsbNode tree = csbArray({});
        for (int i = 0; i < depth; ++i) {
            // Each round wraps the tree once more, so the innermost array ends up exactly depth
            // levels below the root. kMaxDepth levels are accepted and one more is refused.
            tree = csbArray({tree});
        }
        // Keeps the refusal's log line out of the test output; its text is not checked here.
        brim::testing::LogCapture log;
        bool ok = false;
        readAll(writeCsb(tree, true), &ok);
        EXPECT_EQ(ok, depth <= StudioBinaryReader::kMaxDepth);
    }
}

// Whatever single byte is damaged or wherever the file is cut, the reader
// either refuses it or every query of the tree it accepted stays inside the
// body (an exactly sized buffer turns an over-read into a sanitizer error).
TEST(StudioBinaryReaderTest, DamagedAndTruncatedImagesNeverReadOutsideTheirBytes)
{
    brim::testing::LogCapture log;
    for (bool compressed : {false, true}) {
        const std::string sound = writeCsb(everyShape(), compressed);
        for (std::size_t at = 0; at < sound.size(); ++at) {
            // Zero, one, the top bit alone and all bits set: values that tend to push counts,
            // offsets and signs to their limits.
            for (unsigned char value : {0x00, 0x01, 0x80, 0xff}) {
                std::string image = sound;
                image[at] = char(value);
                bool ok = false;
                // The result is not checked, because a changed byte may still give a sound file,
                // for instance when it falls in a text or equals the old value. What counts is
                // that reading and describing stay within the buffer.
                readAll(image, &ok);
            }
            bool ok = false;
            readAll(sound.substr(0, at), &ok);
            // Only a cut inside the header must fail here. For longer cuts the exactly sized
            // buffer is the check.
            EXPECT_FALSE(ok && at < kCsbHeaderSize);
        }
    }
    // Drops the many refusal lines gathered by the loops.
    log.take();
}

}  // namespace
