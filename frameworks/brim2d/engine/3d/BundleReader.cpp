/*
 * Copies elements, strings and lines out of a borrowed byte buffer, moving one cursor that the
 * reads and seeks share. init() must come first: without a buffer the reads return zero, false, an
 * empty string or null. readMatrix(), the typed read() and the length in readString() go through
 * readExactly(), which checks the remaining bytes before it lets read() copy.
 */
#include "3d/BundleReader.h"

#include <cstdint>
#include <cstring>

namespace brim {

void BundleReader::init(const char* buffer, ssize_t length) {
    _buffer = buffer;
    _length = buffer && length > 0 ? length : 0;
    _position = 0;
}

ssize_t BundleReader::read(void* destination, ssize_t size, ssize_t count) {
    if (!_buffer || eof() || size <= 0 || count <= 0) return 0;
    // With 10 bytes left and size 4, a count of 2 takes the first branch and copies 8 bytes. A
    // count of 3 copies all 10 and returns 3: two whole elements and a partial one.
    const ssize_t left = remaining();
    // count * size < left, without the product overflowing.
    if (count <= (left - 1) / size) {
        std::memcpy(destination, _buffer + _position, size_t(count * size));
        _position += count * size;
        return count;
    }
    const ssize_t whole = left / size;
    std::memcpy(destination, _buffer + _position, size_t(left));
    _position += left;
    return left % size > 0 ? whole + 1 : whole;
}

bool BundleReader::readExactly(void* destination, ssize_t size, ssize_t count) {
    if (!_buffer || size <= 0 || count < 0 || count > remaining() / size) return false;
    if (count == 0) return true;
    return read(destination, size, count) == count;
}

std::string BundleReader::readString() {
    uint32_t length = 0;
    if (!read(&length) || length == 0) return std::string();
    if (length > uint64_t(remaining())) {
        // As if the bytes that are there had been read.
        _position = _length;
        return std::string();
    }
    std::string text(_buffer + _position, length);
    _position += ssize_t(length);
    return text;
}

bool BundleReader::readMatrix(float* matrix) { return readExactly(matrix, sizeof(float), 16); }

char* BundleReader::readLine(int size, char* line) {
    if (!_buffer || size <= 0) return nullptr;
    int copied = 0;
    // The newline stays under the cursor, so the next call returns an empty line until the caller
    // steps over it.
    while (copied < size - 1 && _position < _length && _buffer[_position] != '\n') {
        line[copied++] = _buffer[_position++];
    }
    line[copied] = '\0';
    return line;
}

ssize_t BundleReader::tell() const { return _buffer ? _position : -1; }

bool BundleReader::rewind() {
    if (!_buffer) return false;
    _position = 0;
    return true;
}

bool BundleReader::seek(long offset, int origin) {
    if (!_buffer) return false;
    ssize_t base = 0;
    switch (origin) {
    case 0: base = 0; break;
    case 1: base = _position; break;
    case 2: base = _length; break;
    default: return false;
    }
    // Offsets come from the file: a target outside the bytes is refused.
    if (offset < -base || offset > _length - base) return false;
    // At position 30 of 100, origin 1 admits offsets from -30 to 70. Landing on 100 is allowed and
    // makes eof() true.
    _position = base + offset;
    return true;
}

bool BundleReader::eof() const { return !_buffer || _position >= _length; }

}  // namespace brim
