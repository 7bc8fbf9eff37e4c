#pragma once

#include <cstddef>
#include <memory>

namespace brim {
namespace network {

/**
 * Joins what the library hands over of incoming frames into whole messages:
 * a message may come as several frames (fragments), and a frame as several
 * pieces. The buffer is sized for the frame the library announces (a bounded
 * way ahead), and grows geometrically past it, up to a cap on the message
 * size; it always has room for a zero byte after the message, so that a text
 * message leaves as it is.
 */
class WsMessageAssembler {
public:
    enum class Result { kIncomplete, kComplete, kTooLarge };

    /** A whole message's bytes, followed by a zero byte. */
    struct Message {
        std::unique_ptr<char[]> bytes;
        size_t size = 0;
    };

    static constexpr size_t kDefaultMaxMessageSize = 16u << 20;

    explicit WsMessageAssembler(size_t maxMessageSize = kDefaultMaxMessageSize) : _maxMessageSize(maxMessageSize) {}

    /**
     * Adds one piece. binary counts only for the first piece of a message
     * (continuation frames carry no type of their own); frameDone says that
     * nothing of the current frame is left to come, finalFragment that the
     * frame ends its message; frameRemaining, the bytes of the frame still to
     * come, only sizes the buffer. kComplete leaves the message for
     * takeMessage; kTooLarge drops everything buffered.
     */
    Result append(const void* bytes, size_t length, bool binary, bool frameDone, bool finalFragment,
                  size_t frameRemaining = 0);

    /** The completed message; the assembler starts over. */
    Message takeMessage();
    /** Whether the message being assembled (or just completed) is binary. */
    bool isBinary() const { return _binary; }
    /** Drops what has been gathered of the current message. */
    void reset();

    /** Whether the bytes are well-formed UTF-8: no overlong forms, surrogates or values past U+10FFFF. */
    static bool isValidUtf8(const char* bytes, size_t length);

private:
    /** Room for needed bytes and the zero byte after them. */
    void reserveFor(size_t needed, size_t expected);

    size_t _maxMessageSize;
    std::unique_ptr<char[]> _bytes;
    size_t _size = 0;
    size_t _capacity = 0;
    bool _binary = false;
    bool _started = false;
};

}  // namespace network
}  // namespace brim
