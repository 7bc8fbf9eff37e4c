#include "network/WsMessageAssembler.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace brim {
namespace network {

namespace {
constexpr size_t kInitialCapacity = 4096;
constexpr size_t kMaxAnnouncedAhead = 1u << 20;
}

WsMessageAssembler::Result WsMessageAssembler::append(const void* bytes, size_t length, bool binary, bool frameDone,
                                                      bool finalFragment, size_t frameRemaining)
{
    if (!_started) {
        _started = true;
        _binary = binary;
    }
    if (length > _maxMessageSize - _size) {
        reset();
        return Result::kTooLarge;
    }
    if (length) {
        const size_t needed = _size + length;
        // What the frame announces is a hint only, since the bytes may never
        // come: it is trusted a bounded way ahead, and never past the cap.
        reserveFor(needed, needed + std::min({frameRemaining, _maxMessageSize - needed, kMaxAnnouncedAhead}));
        std::memcpy(_bytes.get() + _size, bytes, length);
        _size = needed;
    }
    return frameDone && finalFragment ? Result::kComplete : Result::kIncomplete;
}

WsMessageAssembler::Message WsMessageAssembler::takeMessage()
{
    Message message;
    if (!_bytes)
        _bytes.reset(new char[1]);  // an empty message
    _bytes[_size] = '\0';
    message.bytes = std::move(_bytes);
    message.size = _size;
    reset();
    return message;
}

void WsMessageAssembler::reset()
{
    _bytes.reset();
    _size = 0;
    _capacity = 0;
    _started = false;
}

bool WsMessageAssembler::isValidUtf8(const char* bytes, size_t length)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    const unsigned char* const end = p + length;
    while (p < end) {
        const unsigned char lead = *p++;
        if (lead < 0x80)
            continue;
        // The second byte's range carries the rules against overlong forms,
        // surrogates and values past U+10FFFF.
        size_t more = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (size_t(end - p) < more || p[0] < low || p[0] > high)
            return false;
        for (size_t i = 1; i < more; ++i)
            if ((p[i] & 0xC0) != 0x80)
                return false;
        p += more;
    }
    return true;
}

void WsMessageAssembler::reserveFor(size_t needed, size_t expected)
{
    if (needed < _capacity)
        return;
    // Doubling keeps a message of many small pieces linear in its size.
    const size_t doubled = std::max(kInitialCapacity, _capacity * 2);
    const size_t capacity = std::max(needed, std::min(std::max(doubled, expected), _maxMessageSize)) + 1;
    std::unique_ptr<char[]> grown(new char[capacity]);
    if (_size)
        std::memcpy(grown.get(), _bytes.get(), _size);
    _bytes = std::move(grown);
    _capacity = capacity;
}

}  // namespace network
}  // namespace brim
