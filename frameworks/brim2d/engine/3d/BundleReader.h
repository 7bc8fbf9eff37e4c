#pragma once

#include <sys/types.h>

#include <string>

#include "foundation/Ref.h"

namespace brim {

/**
 * A cursor over borrowed little-endian bytes (the owner keeps them alive).
 * read() counts a partial last element as read; the data readers use
 * readExactly(), which takes whole elements or nothing.
 */
class BundleReader : public Ref {
public:
    BundleReader() = default;
    ~BundleReader() override = default;

    void init(const char* buffer, ssize_t length);

    /** Elements of size bytes copied to destination; a partial last element counts. */
    ssize_t read(void* destination, ssize_t size, ssize_t count);
    /** All count elements, or false with nothing read when fewer remain. */
    bool readExactly(void* destination, ssize_t size, ssize_t count);
    template <class T>
    bool read(T* value) {
        return readExactly(value, sizeof(T), 1);
    }
    /** A uint32 byte count and that many bytes; empty when they are not all there. */
    std::string readString();
    bool readMatrix(float* matrix);
    /** Up to a '\n' (left unread), size - 1 characters or the end, then a zero;
     *  null without a buffer or room. */
    char* readLine(int size, char* line);

    ssize_t length() const { return _length; }
    /** Bytes between the cursor and the end. */
    ssize_t remaining() const { return _length - _position; }
    /** -1 without a buffer. */
    ssize_t tell() const;
    bool rewind();
    /** Origin 0 from the start, 1 from the cursor, 2 from the end; false, with
     *  the cursor unmoved, for another origin or a target outside the bytes. */
    bool seek(long offset, int origin);
    bool eof() const;

private:
    ssize_t _position = 0;
    ssize_t _length = 0;
    const char* _buffer = nullptr;
};

}  // namespace brim
