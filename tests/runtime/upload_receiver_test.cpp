// The upload stream read from memory: frame search, header parse, content
// and inflation, and the parts dropped after a failure.

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../support/Deflate.h"
#include "UploadFrames.h"
#include "UploadProtocol.h"
#include "UploadReceiver.h"

namespace {

using runtime::FileSendComplete;
using runtime::UploadEvent;
using runtime::UploadReceiver;
using uploadtest::Part;
using uploadtest::frameOf;

// Everything the receiver makes of a stream handed over in reads of at
// most step bytes.
std::vector<UploadEvent> receiveAll(const std::string& stream, std::size_t step = 1 << 20)
{
    std::size_t at = 0;
    // Behaves like read(): it hands out the smallest of the receiver's room, the step and what is
    // left, and returns 0 at the end of the stream, which makes next() return false and ends the
    // loop below.
    UploadReceiver receiver([&](char* into, std::size_t max) -> ssize_t {
        const std::size_t n = std::min({max, step, stream.size() - at});
        std::copy_n(stream.data() + at, n, into);
        at += n;
        return static_cast<ssize_t>(n);
    });
    std::vector<UploadEvent> events;
    // One event object is reused for each call and copied into the list, so next() has to
    // overwrite what the previous event left in it.
    UploadEvent event;
    while (receiver.next(&event)) {
        events.push_back(event);
    }
    return events;
}

TEST(UploadReceiver, ReadsPartsWhateverTheReadSizes)
{
    // The fields of Part are, in order, path, part index, content, whether it is compressed, stamp
    // and, in later tests, the plain size.
    const std::string stream = frameOf(Part{"a/b/c.txt", 1, "hello", false, 77}) + frameOf(Part{"a/b/c.txt", 2, "!"}) +
                               frameOf(Part{"empty.txt", 1, ""});
    // A step of 1 splits every field of the frame, 5 and 13 do not line up with the 12-byte
    // marker, and the last one delivers the whole stream in one read.
    for (std::size_t step : {std::size_t(1), std::size_t(5), std::size_t(13), std::size_t(1) << 20}) {
        const auto events = receiveAll(stream, step);
        ASSERT_EQ(events.size(), 3u) << step;
        EXPECT_EQ(events[0].kind, UploadEvent::Kind::Part);
        EXPECT_EQ(events[0].header.path(), "a/b/c.txt");
        EXPECT_EQ(events[0].header.stamp(), 77u);
        EXPECT_EQ(events[0].content, "hello");
        EXPECT_EQ(events[1].header.part_index(), 2);
        EXPECT_EQ(events[1].content, "!");
        // The event before held "!", so an empty part must clear the content.
        EXPECT_EQ(events[2].content, "");
    }
}

TEST(UploadReceiver, SkipsBytesBeforeAMarkerAtAnyOffset)
{
    const std::string frame = frameOf(Part{"x.lua", 1, "print(1)"});
    // In the third prefix, 11 marker bytes match and then an "R" arrives where ":" is due; the
    // search must count that "R" as a possible new start. The last prefix is three zero bytes plus
    // the marker without its colon, directly followed by the real marker.
    const std::string garbage[] = {
        "123456789012",             // one 12-byte step
        "1234567",                  // not a multiple of 12
        "RuntimeSendRuntimeSend",   // marker starts that never finish
        std::string("\0\0\0RuntimeSend:", 15).substr(0, 14),  // a cut marker
    };
    for (const std::string& prefix : garbage) {
        for (std::size_t step : {std::size_t(1), std::size_t(7), std::size_t(1) << 20}) {
            const auto events = receiveAll(prefix + frame, step);
            ASSERT_EQ(events.size(), 1u) << prefix << " step " << step;
            EXPECT_EQ(events[0].content, "print(1)");
        }
    }
    EXPECT_TRUE(receiveAll("no frame here at all").empty());
}

TEST(UploadReceiver, HeadersWithZeroBytesParseInFullAndAbsentFieldsReadAsZero)
{
    // part_count 0 and compression 0 serialise as zero bytes inside the header.
    runtime::FileSendProtos header = uploadtest::headerOf(Part{"z.txt", 1, "abc", false, 5});
    header.set_part_count(0);
    const std::string bytes = header.SerializePartialAsString();
    // Guards the test itself: without a zero byte in the header, the parse below would prove
    // nothing about reading past one.
    ASSERT_NE(bytes.find('\0'), std::string::npos);
    auto events = receiveAll(frameOf(header, "abc"));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].header.stamp(), 5u);
    EXPECT_EQ(events[0].content, "abc");

    // With no body size set, the body counts as empty and the next frame starts right after the
    // header; "next.txt" arriving intact shows that.
    runtime::FileSendProtos sparse;
    sparse.set_path("only-path.txt");
    events = receiveAll(frameOf(sparse, "") + frameOf(Part{"next.txt", 1, "n"}));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].header.part_index(), 0);
    EXPECT_EQ(events[0].header.body_size(), 0u);
    EXPECT_EQ(events[1].content, "n");
}

TEST(UploadReceiver, CompressedPartsInflateWithinTheirPlainSize)
{
    const std::string text(10000, 'q');
    const std::string packed = brimtest::deflated(text, 15);
    struct Case {
        const char* label;
        std::string body;
        std::uint64_t plainSize;
        int code;  // Z_OK: the part comes through inflated
    };
    // The plain size is the sender's claim and acts as an upper bound: 10000 bytes pass with a
    // claim of 10000 or 1048576 and fail with 9999. A claim of 2 to the power of 62 is refused
    // although the data itself is good. Input cut in half counts as damaged data, not as lack of
    // room.
    const Case cases[] = {
        {"fits exactly", packed, text.size(), Z_OK},
        {"room to spare", packed, 1 << 20, Z_OK},
        {"one byte short", packed, text.size() - 1, Z_BUF_ERROR},
        {"no plain size", packed, 0, Z_BUF_ERROR},
        {"declared past the upload limit", packed, 1ull << 62, Z_BUF_ERROR},
        {"damaged", "this is not zlib", 100, Z_DATA_ERROR},
        {"cut short", packed.substr(0, packed.size() / 2), text.size(), Z_DATA_ERROR},
    };
    for (const Case& c : cases) {
        const auto events = receiveAll(frameOf(Part{"p.txt", 1, c.body, true, 0, c.plainSize}));
        ASSERT_EQ(events.size(), 1u) << c.label;
        if (c.code == Z_OK) {
            EXPECT_EQ(events[0].kind, UploadEvent::Kind::Part) << c.label;
            EXPECT_EQ(events[0].content, text) << c.label;
        } else {
            // A failed part yields a reply for the sender in place of a part event, with the zlib
            // code as its error number.
            ASSERT_EQ(events[0].kind, UploadEvent::Kind::Reply) << c.label;
            EXPECT_EQ(events[0].reply.path(), "p.txt");
            EXPECT_EQ(events[0].reply.result(), FileSendComplete::RESULT_UNCOMPRESS_ERROR) << c.label;
            EXPECT_EQ(events[0].reply.error_number(), c.code) << c.label;
        }
    }
}

TEST(UploadReceiver, AFileThatFailedToInflateDropsItsLaterPartsUntilAFirstPart)
{
    const std::string good = brimtest::deflated("fine", 15);
    // Five frames give four events. The first fails to inflate, so part 2 of f.txt is dropped, and
    // its body must be skipped by its size, as a search would stop at the marker inside it. The
    // failure is kept per path, so other.txt passes, and a new part 1 of f.txt lifts it for the
    // "+" that follows.
    const std::string stream = frameOf(Part{"f.txt", 1, "damaged", true, 0, 10}) +
                               frameOf(Part{"f.txt", 2, "RuntimeSend:dropped", false}) +  // content holds a marker
                               frameOf(Part{"other.txt", 2, "kept"}) +
                               frameOf(Part{"f.txt", 1, good, true, 0, 4}) + frameOf(Part{"f.txt", 2, "+"});
    const auto events = receiveAll(stream);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].kind, UploadEvent::Kind::Reply);
    EXPECT_EQ(events[1].header.path(), "other.txt");
    EXPECT_EQ(events[2].content, "fine");
    EXPECT_EQ(events[3].content, "+");
}

TEST(UploadReceiver, OversizedPartsAreDroppedAndTheStreamStaysAligned)
{
    runtime::FileSendProtos huge = uploadtest::headerOf(Part{"huge.bin", 1, ""});
    // Just the declared size is over the limit. The 1000 bytes sent and the whole "after.txt"
    // frame are counted as body, so the stream runs out with neither a part nor a reply.
    huge.set_body_size(UploadReceiver::kMaxPartSize + 1);
    // The stream ends inside the declared body: nothing comes of it.
    EXPECT_TRUE(receiveAll(frameOf(huge, std::string(1000, 'x')) + frameOf(Part{"after.txt", 1, "a"})).empty());

    // A declared size the peer really sends past stays aligned: use a small
    // body whose bytes look like a frame to show they are skipped as content.
    const std::string fake = frameOf(Part{"fake.txt", 1, "no"});
    // The header declares the full size of the fake frame, so skipping that many bytes ends
    // exactly at the next real frame.
    runtime::FileSendProtos dropped = uploadtest::headerOf(Part{"d.txt", 2, fake});
    // The first part, "bad", is marked compressed and fails to inflate, which is what causes part
    // 2 of d.txt to be dropped.
    const std::string stream = frameOf(Part{"d.txt", 1, "bad", true, 0, 3}) + frameOf(dropped, fake) +
                               frameOf(Part{"after.txt", 1, "a"});
    const auto events = receiveAll(stream);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, UploadEvent::Kind::Reply);
    EXPECT_EQ(events[1].header.path(), "after.txt");
}

TEST(UploadFrames, ReplyFrameLayout)
{
    const std::string frame = runtime::encodeFrame(runtime::kReplyProtocol, std::string(300, 'm'));
    ASSERT_EQ(frame.size(), 16u + 300u);
    EXPECT_EQ(frame.substr(0, 12), "RuntimeSend:");
    // After the 12-byte marker come two little-endian 16-bit numbers: the protocol, 2, and the
    // body length, 300 or 0x012C, stored as 2c 01. The explicit length of 4 keeps the zero byte in
    // the expected string.
    EXPECT_EQ(frame.substr(12, 4), std::string("\x02\x00\x2c\x01", 4));
    // 0x10000 is one more than 16 bits can hold; an empty result signals that, where a wrapped
    // length would announce a body of 0 bytes.
    EXPECT_TRUE(runtime::encodeFrame(2, std::string(0x10000, 'm')).empty());
}

}  // namespace
