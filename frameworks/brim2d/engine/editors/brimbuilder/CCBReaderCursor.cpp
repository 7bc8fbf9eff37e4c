// The reader's cursor over the file's bytes: bit-packed integers, floats,
// strings and string-table indices, every read checked against the bytes
// left.
#include <cstdint>
#include <cstring>

#include "editors/brimbuilder/CCBReadStop.h"
#include "editors/brimbuilder/CCBReader.h"
#include "editors/brimbuilder/CCBTypes.h"
#include "foundation/Log.h"

namespace brim {

namespace {

// A code of v takes as many zero bits as v has bits after its highest one;
// past this the value no longer fits the 32 bits it is cut to.
constexpr int kMaxLeadingZeros = 32;

}  // namespace

void CCBReader::startCursor(std::shared_ptr<Data> data)
{
    _data = std::move(data);
    _bytes = _data ? _data->getBytes() : nullptr;
    _currentByte = 0;
    _currentBit = 0;
}

void CCBReader::stopReading(const std::string& problem) const
{
    const char* name = _fileName.empty() ? "ccbi data" : _fileName.c_str();
    log("CCBReader: cannot read \"%s\": %s", name, problem.c_str());
    throw CCBReadStop();
}

std::size_t CCBReader::bytesLeft() const
{
    const std::size_t size = _data && _bytes ? std::size_t(_data->getSize()) : 0;
    const std::size_t used = std::size_t(_currentByte) + (_currentBit > 0 ? 1 : 0);
    return used < size ? size - used : 0;
}

void CCBReader::need(std::size_t bytes, const char* what)
{
    if (bytes > bytesLeft()) stopReading(std::string("the file ends inside ") + what);
}

bool CCBReader::getBit()
{
    if (_currentBit < 0 || !_bytes || _currentByte >= _data->getSize()) {
        stopReading("the file ends inside an integer");
    }
    const bool bit = (_bytes[_currentByte] >> _currentBit) & 1;
    if (++_currentBit == 8) {
        _currentBit = 0;
        ++_currentByte;
    }
    return bit;
}

void CCBReader::alignBits()
{
    if (_currentBit > 0) {
        _currentBit = 0;
        ++_currentByte;
    }
}

int CCBReader::readInt(bool isSigned)
{
    int leadingZeros = 0;
    while (!getBit()) {
        if (++leadingZeros > kMaxLeadingZeros) stopReading("an integer code of more than 32 bits");
    }
    std::uint64_t code = 1;
    for (int i = 0; i < leadingZeros; ++i) code = code << 1 | (getBit() ? 1 : 0);
    alignBits();

    std::int64_t value = 0;
    if (!isSigned) {
        value = std::int64_t(code) - 1;
    } else if (code & 1) {
        value = std::int64_t(code / 2);
    } else {
        value = -std::int64_t(code / 2);
    }
    return std::int32_t(std::uint32_t(std::uint64_t(value)));
}

int CCBReader::readCount()
{
    const int count = readInt(false);
    // Every counted thing starts on a byte of its own, so no honest count
    // exceeds the bytes left; a larger one would only spin or allocate.
    if (count < 0 || std::size_t(count) > bytesLeft()) {
        stopReading("a count of " + std::to_string(count) + " with " + std::to_string(bytesLeft()) + " bytes left");
    }
    return count;
}

unsigned char CCBReader::readByte()
{
    alignBits();
    need(1, "a byte");
    return _bytes[_currentByte++];
}

bool CCBReader::readBool() { return readByte() != 0; }

float CCBReader::readFloat()
{
    switch (CCBFloatType(readByte())) {
    case CCBFloatType::Zero:
        return 0.0f;
    case CCBFloatType::One:
        return 1.0f;
    case CCBFloatType::MinusOne:
        return -1.0f;
    case CCBFloatType::Half:
        return 0.5f;
    case CCBFloatType::Integer:
        return float(readInt(true));
    default: {
        need(4, "a float");
        std::uint32_t bits = 0;
        for (int i = 3; i >= 0; --i) bits = bits << 8 | _bytes[_currentByte + i];
        _currentByte += 4;
        float value = 0.0f;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    }
}

std::string CCBReader::readUTF8()
{
    alignBits();
    need(2, "a string length");
    const std::size_t length = std::size_t(_bytes[_currentByte]) << 8 | _bytes[_currentByte + 1];
    _currentByte += 2;
    need(length, "a string");
    const char* text = reinterpret_cast<const char*>(_bytes + _currentByte);
    _currentByte += int(length);
    // A NUL ends the text; the bytes after it still belong to the field.
    return std::string(text, strnlen(text, length));
}

std::string CCBReader::readCachedString()
{
    const int index = readInt(false);
    if (index < 0 || std::size_t(index) >= _stringCache.size()) {
        stopReading("the string index " + std::to_string(index) + " is outside the table of " +
                    std::to_string(_stringCache.size()));
    }
    return _stringCache[std::size_t(index)];
}

}  // namespace brim
