// The primitive encodings of ".ccbi" files, read field by field, and the
// bounds every read keeps.
#include "CcbiTestSupport.h"
#include "editors/brimbuilder/CCBReadStop.h"

namespace brim {
namespace testing {
namespace {

using brimtest::CcbiWriter;

class CcbiEncodingTest : public CcbiReaderTest {
protected:
    // Each call brings a fresh reader with its cursor on the first byte and no string table. Use
    // the reference only until the next call, which replaces the reader.
    CCBReader& over(const std::string& bytes)
    {
        newReader()->startCursor(dataOf(bytes));
        return *reader;
    }
};

struct IntegerCase {
    bool isSigned;
    int value;
    // Serves both ways: as what the writer must produce and as what the reader is given.
    std::vector<int> bytes;
};

TEST_F(CcbiEncodingTest, IntegersReadAndWriteTheSameBytes)
{
    // A code of n bits follows n - 1 zero bits, lowest bit of a byte first. Unsigned values use
    // value + 1: 100 becomes 101, binary 1100101 after six zeros, which gives 0xC0, 0x14. Signed
    // values use 2v + 1 from zero up and -2v below it, so 2 becomes 5 and -1000 becomes 2000.
    const IntegerCase cases[] = {
        {false, 0, {0x01}},     {false, 1, {0x02}},       {false, 2, {0x06}},
        {false, 5, {0x0C}},     {false, 100, {0xC0, 0x14}}, {true, 0, {0x01}},
        {true, 1, {0x06}},      {true, 2, {0x14}},        {true, -1, {0x02}},
        {true, -2, {0x04}},     {true, -1000, {0x00, 0x7C, 0x01}},
    };
    for (const IntegerCase& c : cases) {
        SCOPED_TRACE((c.isSigned ? "signed " : "unsigned ") + std::to_string(c.value));
        CcbiWriter writer;
        c.isSigned ? writer.signedInt(c.value) : writer.unsignedInt(std::uint32_t(c.value));
        EXPECT_EQ(hexBytes(c.bytes), writer.bytes());
        // Followed by a byte: the integer ends on a byte boundary.
        CCBReader& cursor = over(hexBytes(c.bytes) + "\x7F");
        EXPECT_EQ(c.value, cursor.readInt(c.isSigned));
        EXPECT_EQ(0x7F, cursor.readByte());
    }
}

TEST_F(CcbiEncodingTest, ExtremeCodesAreCutToThirtyTwoBits)
{
    CcbiWriter writer;
    // 0xFFFFFFFF and INT32_MIN both give the code 2^32, which is 33 bits long after 32 zero bits
    // and does not fit in 32 bits while it is decoded. INT32_MAX gives 2^32 - 1.
    writer.unsignedInt(0xFFFFFFFFu).signedInt(INT32_MIN).signedInt(INT32_MAX);
    CCBReader& cursor = over(writer.bytes());
    EXPECT_EQ(-1, cursor.readInt(false));
    EXPECT_EQ(INT32_MIN, cursor.readInt(true));
    EXPECT_EQ(INT32_MAX, cursor.readInt(true));
}

TEST_F(CcbiEncodingTest, FloatsByTypeByte)
{
    // Types 0 to 3 need no further bytes. Type 4 is followed by a signed integer: 0x0C is the code
    // 6, hence -3. Type 5 brings four bytes, lowest first.
    const std::pair<std::vector<int>, float> cases[] = {
        {{0x05, 0x00, 0x00, 0x20, 0x40}, 2.5f}, {{0x04, 0x0C}, -3.0f}, {{0x03}, 0.5f},
        {{0x00}, 0.0f},                         {{0x01}, 1.0f},         {{0x02}, -1.0f},
        // Any other type byte is followed by a full float.
        {{0x09, 0x00, 0x00, 0x80, 0xBF}, -1.0f},
    };
    for (const auto& [bytes, value] : cases) {
        CCBReader& cursor = over(hexBytes(bytes));
        EXPECT_EQ(value, cursor.readFloat());
        EXPECT_THROW(cursor.readByte(), CCBReadStop) << "the float used every byte";
    }
    EXPECT_EQ(hexBytes({0x05, 0x00, 0x00, 0x20, 0x40}), CcbiWriter().number(2.5f).bytes());
}

TEST_F(CcbiEncodingTest, StringWithNulIsCutButFullySkipped)
{
    // The length is two bytes, high byte first: 5. All five are passed over although the text ends
    // at the zero byte; otherwise the next read would not return 0x2A.
    CCBReader& cursor = over(hexBytes({0x00, 0x05, 'a', 'b', 0x00, 'c', 'd', 0x2A}));
    EXPECT_EQ("ab", cursor.readUTF8());
    EXPECT_EQ(0x2A, cursor.readByte());
}

TEST_F(CcbiEncodingTest, ReadsPastTheEndStopWithTheProblemLogged)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::function<void(CCBReader&)> read;
        const char* problem;
    };
    // The 40 zero bits of the second case exceed the 32 that an integer may start with. In the
    // last case the count takes one byte and leaves the 4 of "abcd", so 5 entries cannot fit and
    // readCount stops before an entry is read.
    const Case cases[] = {
        {"integer cut off", hexBytes({0x00}), [](CCBReader& r) { r.readInt(false); }, "ends inside an integer"},
        {"33 zero bits", hexBytes({0, 0, 0, 0, 0, 0xFF}), [](CCBReader& r) { r.readInt(false); }, "more than 32"},
        {"float cut off", hexBytes({0x05, 0x00, 0x00}), [](CCBReader& r) { r.readFloat(); }, "ends inside a float"},
        {"no byte", "", [](CCBReader& r) { r.readBool(); }, "ends inside a byte"},
        {"string longer than the file", hexBytes({0x00, 0x09, 'a'}), [](CCBReader& r) { r.readUTF8(); },
         "ends inside a string"},
        {"index without a table", hexBytes({0x01}), [](CCBReader& r) { r.readCachedString(); }, "string index 0"},
        {"count beyond the bytes", CcbiWriter().unsignedInt(5).raw("abcd").bytes(),
         [](CCBReader& r) { r.readCount(); }, "a count of 5 with 4 bytes left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        logs.take();
        CCBReader& cursor = over(c.bytes);
        EXPECT_THROW(c.read(cursor), CCBReadStop);
        EXPECT_TRUE(logged(logs.take(), c.problem));
    }
}

}  // namespace
}  // namespace testing
}  // namespace brim
