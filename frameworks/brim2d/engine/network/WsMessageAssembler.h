#pragma once

#include <cstddef>
#include <vector>

namespace brim {
namespace network {

/**
 * Joins what the library hands over of incoming frames into whole messages:
 * a message may come as several frames (fragments), and a frame as several
 * pieces. The buffer grows geometrically, up to a cap on the message size.
 */
class WsMessageAssembler {
public:
    enum class Result { kIncomplete, kComplete, kTooLarge };

    static constexpr size_t kDefaultMaxMessageSize = 16u << 20;

    explicit WsMessageAssembler(size_t maxMessageSize = kDefaultMaxMessageSize) : _maxMessageSize(maxMessageSize) {}

    /**
     * Adds one piece. binary counts only for the first piece of a message
     * (continuation frames carry no type of their own); frameDone says that
     * nothing of the current frame is left to come, finalFragment that the
     * frame ends its message. kComplete leaves the message for takeMessage;
     * kTooLarge drops everything buffered.
     */
    Result append(const void* bytes, size_t length, bool binary, bool frameDone, bool finalFragment);

    /** The completed message's bytes; the assembler starts over. */
    std::vector<char> takeMessage();
    /** Whether the message being assembled (or just completed) is binary. */
    bool isBinary() const { return _binary; }
    /** Drops what has been gathered of the current message. */
    void reset();

    /** Whether the bytes are well-formed UTF-8: no overlong forms, surrogates or values past U+10FFFF. */
    static bool isValidUtf8(const char* bytes, size_t length);

private:
    void reserveFor(size_t needed);

    size_t _maxMessageSize;
    std::vector<char> _buffer;
    bool _binary = false;
    bool _started = false;
};

}  // namespace network
}  // namespace brim
