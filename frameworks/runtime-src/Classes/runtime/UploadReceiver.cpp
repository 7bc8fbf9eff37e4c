/*
 * Turns a byte stream into upload events, one for each successful call of next(). A round finds a
 * marker, then reads the 4-byte prefix, the header and the content it declares; a frame that
 * yields no event is read past and the search goes on. All reading shares one buffer, whose unread
 * bytes lie between _begin and _end and carry over from call to call. Once the source ends or
 * fails it is not asked again, though bytes already buffered are still used.
 */
#include "UploadReceiver.h"

#include "UploadProtocol.h"
#include "foundation/Log.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace runtime {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

// The bytes go through unsigned char because a plain char of 0x80 or more may be negative and
// would spoil the other half. 2C 01 gives 300.
std::uint16_t littleEndian16(const std::string& bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

}  // namespace

UploadReceiver::UploadReceiver(Read read) : _read(std::move(read)), _buffer(kBufferSize) {}

// Adds the bytes of one read behind the unread ones. Callers must leave room: findMarker keeps at
// most 11 bytes and readContent calls with nothing unread. On a buffer full of unread bytes the
// read would ask for 0 bytes, and its 0 would pass for the end of the stream.
bool UploadReceiver::fill()
{
    if (_ended) {
        return false;
    }
    if (_begin == _end) {
        _begin = _end = 0;
    } else if (_end == _buffer.size()) {
        // The regions may overlap, hence memmove rather than memcpy.
        std::memmove(_buffer.data(), _buffer.data() + _begin, _end - _begin);
        _end -= _begin;
        _begin = 0;
    }
    const ssize_t got = _read(_buffer.data() + _end, _buffer.size() - _end);
    if (got <= 0) {
        _ended = true;
        return false;
    }
    _end += static_cast<std::size_t>(got);
    return true;
}

bool UploadReceiver::findMarker()
{
    const char* const marker = kFrameMarker;
    std::size_t skipped = 0;
    for (;;) {
        const char* first = _buffer.data() + _begin;
        const char* last = _buffer.data() + _end;
        const char* found = std::search(first, last, marker, marker + kFrameMarkerLength);
        if (found != last) {
            skipped += static_cast<std::size_t>(found - first);
            _begin = static_cast<std::size_t>(found - _buffer.data()) + kFrameMarkerLength;
            break;
        }
        // Keep a tail that may be the start of a marker cut by the read.
        const std::size_t keep = std::min(kFrameMarkerLength - 1, _end - _begin);
        // Of 100 unread bytes without a marker, 89 are skipped and 11 stay, one less than a whole
        // marker.
        skipped += _end - _begin - keep;
        _begin = _end - keep;
        if (!fill()) {
            skipped += _end - _begin;
            _begin = _end;
            if (skipped > 0) {
                brim::log("runtime: %zu bytes without a frame marker skipped before the end of the stream", skipped);
            }
            return false;
        }
    }
    if (skipped > 0) {
        brim::log("runtime: %zu bytes before a frame marker skipped", skipped);
    }
    return true;
}

bool UploadReceiver::readExactly(std::size_t count, std::string* out)
{
    out->clear();
    return readContent(count, out);
}

// When the stream ends early, out keeps what had arrived, and the false result tells the caller
// not to use it.
bool UploadReceiver::readContent(std::uint64_t count, std::string* out)
{
    while (count > 0) {
        if (_begin == _end && !fill()) {
            return false;
        }
        const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(count, _end - _begin));
        if (out) {
            out->append(_buffer.data() + _begin, take);
        }
        _begin += take;
        count -= take;
    }
    return true;
}

bool UploadReceiver::readFrame(UploadEvent* event, bool* ready)
{
    *ready = false;
    std::string prefix;
    if (!readExactly(4, &prefix)) {
        return false;
    }
    // The length follows the two bytes of the protocol number, which is not checked here.
    const std::size_t headerLength = littleEndian16(prefix, 2);
    std::string headerBytes;
    if (!readExactly(headerLength, &headerBytes)) {
        return false;
    }
    FileSendProtos& header = event->header;
    header.Clear();
    // Partial parse: absent required fields read as 0 or empty.
    if (!header.ParsePartialFromString(headerBytes)) {
        brim::log("runtime: a frame header of %zu bytes does not parse; fields read so far are used", headerLength);
    }
    const std::string& path = header.path();
    // A part numbered 1 clears the remembered failure, whichever path it carries.
    if (header.part_index() == 1) {
        _failedFile.clear();
    } else if (!_failedFile.empty() && path == _failedFile) {
        // The content is still consumed, so that marker bytes inside it are not taken for the
        // start of a frame.
        return readContent(header.body_size(), nullptr);
    }
    if (header.body_size() > kMaxPartSize) {
        brim::log("runtime: part of \"%s\" declares %llu bytes; dropped", path.c_str(),
                  static_cast<unsigned long long>(header.body_size()));
        return readContent(header.body_size(), nullptr);
    }
    std::string& content = event->content;
    content.clear();
    if (!readContent(header.body_size(), &content)) {
        return false;
    }
    if (header.compression() == FileSendProtos::COMPRESS_ZLIB) {
        std::string plain;
        // The declared size is the peer's word: past the upload limit it is
        // refused before anything grows.
        const int code = header.plain_size() > kMaxPartSize ? Z_BUF_ERROR
                                                            : inflateUpTo(content, header.plain_size(), &plain);
        if (code != Z_OK) {
            brim::log("runtime: part of \"%s\" does not inflate (zlib %d)", path.c_str(), code);
            // Remembered so that the file's later parts are dropped without a further reply for
            // each.
            _failedFile = path;
            event->kind = UploadEvent::Kind::Reply;
            event->reply.Clear();
            event->reply.set_path(path);
            event->reply.set_result(FileSendComplete::RESULT_UNCOMPRESS_ERROR);
            event->reply.set_error_number(code);
            content.clear();
            *ready = true;
            return true;
        }
        content.swap(plain);
    }
    event->kind = UploadEvent::Kind::Part;
    *ready = true;
    return true;
}

bool UploadReceiver::next(UploadEvent* event)
{
    for (;;) {
        if (!findMarker()) {
            return false;
        }
        bool ready = false;
        if (!readFrame(event, &ready)) {
            return false;
        }
        if (ready) {
            return true;
        }
    }
}

}  // namespace runtime
