/*
 * Manages one malloc'd buffer per object. Copies go through copy(), which duplicates the bytes,
 * while moves take the pointer and empty the source, so one object frees it. clear() resets both
 * fields after freeing, which makes a second clear or a later destruction harmless.
 */
#include "foundation/Data.h"

#include <cstdlib>
#include <cstring>

namespace brim {

const Data Data::Null;

Data::Data() : _bytes(nullptr), _size(0) {}

Data::Data(const Data& other) : Data() { copy(other._bytes, other._size); }

Data::Data(Data&& other) noexcept : _bytes(other._bytes), _size(other._size) {
    other._bytes = nullptr;
    other._size = 0;
}

Data::~Data() { clear(); }

Data& Data::operator=(const Data& other) {
    if (this != &other) copy(other._bytes, other._size);
    return *this;
}

Data& Data::operator=(Data&& other) noexcept {
    // Without this test a self-move would free the very bytes it then takes over.
    if (this != &other) {
        clear();
        _bytes = other._bytes;
        _size = other._size;
        other._bytes = nullptr;
        other._size = 0;
    }
    return *this;
}

void Data::copy(const unsigned char* bytes, ssize_t size) {
    // The new bytes are copied before the old ones are freed, so a range
    // inside this buffer copies correctly.
    unsigned char* copied = nullptr;
    if (bytes && size > 0) {
        copied = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(size)));
        if (copied) std::memcpy(copied, bytes, static_cast<size_t>(size));
    }
    // When malloc fails the old content still goes, so the buffer ends up empty.
    clear();
    if (copied) {
        _bytes = copied;
        _size = size;
    }
}

void Data::fastSet(unsigned char* bytes, ssize_t size) {
    _bytes = bytes;
    _size = size;
}

void Data::clear() {
    std::free(_bytes);
    _bytes = nullptr;
    _size = 0;
}

bool Data::isNull() const { return _bytes == nullptr || _size == 0; }

}  // namespace brim
