#include "network/WsMessageAssembler.h"

#include <algorithm>
#include <utility>

namespace brim {
namespace network {

namespace {
constexpr size_t kInitialCapacity = 4096;
}

WsMessageAssembler::Result WsMessageAssembler::append(const void* bytes, size_t length, bool binary, bool frameDone,
                                                      bool finalFragment)
{
    if (!_started) {
        _started = true;
        _binary = binary;
    }
    if (length > _maxMessageSize - _buffer.size()) {
        reset();
        return Result::kTooLarge;
    }
    if (length) {
        reserveFor(_buffer.size() + length);
        const char* first = static_cast<const char*>(bytes);
        _buffer.insert(_buffer.end(), first, first + length);
    }
    return frameDone && finalFragment ? Result::kComplete : Result::kIncomplete;
}

std::vector<char> WsMessageAssembler::takeMessage()
{
    std::vector<char> message = std::move(_buffer);
    reset();
    return message;
}

void WsMessageAssembler::reset()
{
    _buffer = std::vector<char>();
    _started = false;
}

void WsMessageAssembler::reserveFor(size_t needed)
{
    if (needed <= _buffer.capacity())
        return;
    // Doubling keeps a message of many small pieces linear in its size.
    const size_t doubled = std::max(kInitialCapacity, _buffer.capacity() * 2);
    _buffer.reserve(std::min(std::max(doubled, needed), _maxMessageSize));
}

}  // namespace network
}  // namespace brim
