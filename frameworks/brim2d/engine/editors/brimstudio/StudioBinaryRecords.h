#pragma once

#include <cstdint>

namespace brim {

class StudioBinaryReader;

namespace studiobinary {

// Fields are little-endian and records need not be aligned in the file
// image, so they are read byte by byte rather than through cast pointers.
inline std::uint32_t readUint32(const std::uint8_t* bytes)
{
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

inline std::int16_t readInt16(const std::uint8_t* bytes)
{
    return std::int16_t(std::uint16_t(bytes[0]) | std::uint16_t(bytes[1]) << 8);
}

}  // namespace studiobinary

/** One entry of the object descriptor array at the body start: a JSON object's shape. */
class StudioBinaryObjectDesc {
public:
    static constexpr std::uint32_t kSize = 12;

    std::uint32_t getAttributeCount() const { return studiobinary::readUint32(_record); }
    std::uint32_t getNameOffset() const { return studiobinary::readUint32(_record + 4); }
    /** From the attribute area start. */
    std::uint32_t getAttributeArrayOffset() const { return studiobinary::readUint32(_record + 8); }
    const char* getName(const StudioBinaryReader& reader) const;

private:
    std::uint8_t _record[kSize];
};

/** One member of an object descriptor: its kind letter ("N" null to "T" number) and name. */
class StudioBinaryAttributeDesc {
public:
    static constexpr std::uint32_t kSize = 8;

    char getKindLetter() const { return char(_record[0]); }
    std::uint32_t getNameOffset() const { return studiobinary::readUint32(_record + 4); }
    const char* getName(const StudioBinaryReader& reader) const;

private:
    std::uint8_t _record[kSize];
};

}  // namespace brim
