#pragma once

#include <sys/types.h>

namespace brim {

/**
 * An owned, sized byte buffer, allocated with malloc and freed with free.
 * A buffer with no bytes or a size of 0 counts as empty: that is how file
 * readers report a file that could not be read.
 */
class Data {
public:
    /** An empty buffer; failing reads return a copy of it. */
    static const Data Null;

    Data();
    Data(const Data& other);
    /** The source is left empty. */
    Data(Data&& other) noexcept;
    ~Data();

    Data& operator=(const Data& other);
    Data& operator=(Data&& other) noexcept;

    unsigned char* getBytes() const { return _bytes; }
    ssize_t getSize() const { return _size; }

    /** Replaces the content with a copy of size bytes; a size of 0 or less leaves the buffer empty. */
    void copy(const unsigned char* bytes, ssize_t size);
    /**
     * Takes ownership of a malloc'd buffer without copying. What the buffer
     * held before is not freed: call it on an empty buffer.
     */
    void fastSet(unsigned char* bytes, ssize_t size);
    void clear();
    bool isNull() const;

private:
    unsigned char* _bytes;
    ssize_t _size;
};

}  // namespace brim
