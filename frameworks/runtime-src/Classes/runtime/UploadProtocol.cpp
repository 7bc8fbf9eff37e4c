/*
 * Builds outgoing frames and expands zlib content held in memory. Neither function keeps state
 * between calls. One puts the marker, protocol number and length before a message; the other runs
 * zlib in steps, so a large declared size costs no memory until the stream really yields that
 * much.
 */
#include "UploadProtocol.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace runtime {

namespace {

constexpr std::size_t kInflateChunk = 256 * 1024;

void appendLittleEndian16(std::string* out, std::uint16_t value)
{
    out->push_back(static_cast<char>(value & 0xFF));
    out->push_back(static_cast<char>(value >> 8));
}

}  // namespace

std::string encodeFrame(std::uint16_t protocol, const std::string& message)
{
    // The 16-bit length would wrap above 65535 and the reader would lose its place in the stream,
    // so a longer message gives no frame at all.
    if (message.size() > kMaxHeaderLength) {
        return std::string();
    }
    std::string frame(kFrameMarker, kFrameMarkerLength);
    appendLittleEndian16(&frame, protocol);
    // A message of 300 bytes (0x012C) is announced as 2C 01.
    appendLittleEndian16(&frame, static_cast<std::uint16_t>(message.size()));
    frame += message;
    return frame;
}

int inflateUpTo(const std::string& in, std::uint64_t limit, std::string* out)
{
    out->clear();
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        return Z_MEM_ERROR;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    std::size_t inputLeft = in.size();
    int code = Z_OK;
    for (;;) {
        if (stream.avail_in == 0) {
            stream.avail_in = static_cast<uInt>(std::min<std::size_t>(inputLeft, UINT_MAX));
            inputLeft -= stream.avail_in;
        }
        // Once the output holds limit bytes, a one-byte probe tells a stream
        // that ends there from one that goes on.
        unsigned char probe = 0;
        // The output never grows past limit, so this cannot wrap. With a limit of 300000 and a
        // long stream, rounds that fill their room offer 262144 bytes, then 37856, then the probe.
        const std::uint64_t room = limit - out->size();
        const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(room, kInflateChunk));
        const std::size_t before = out->size();
        if (chunk > 0) {
            out->resize(before + chunk);
            // resize may move the string's storage, so the pointer is taken anew each round.
            stream.next_out = reinterpret_cast<Bytef*>(&(*out)[before]);
            stream.avail_out = static_cast<uInt>(chunk);
        } else {
            stream.next_out = &probe;
            stream.avail_out = 1;
        }
        code = inflate(&stream, Z_NO_FLUSH);
        if (chunk > 0) {
            out->resize(before + chunk - stream.avail_out);
        } else if (stream.avail_out == 0) {
            code = Z_BUF_ERROR;
            break;
        }
        if (code == Z_STREAM_END) {
            code = Z_OK;
            break;
        }
        if (code == Z_BUF_ERROR && stream.avail_in == 0 && inputLeft == 0) {
            code = Z_DATA_ERROR;  // the stream stops before its end
            break;
        }
        if (code != Z_OK && code != Z_BUF_ERROR) {
            break;
        }
    }
    inflateEnd(&stream);
    // A stream that asks for a preset dictionary cannot be continued here and counts as damaged.
    if (code == Z_NEED_DICT) {
        code = Z_DATA_ERROR;
    }
    if (code != Z_OK) {
        out->clear();
    }
    return code;
}

}  // namespace runtime
