#pragma once

#include <cstdint>

#include <rapidjson/rapidjson.h>

#include "editors/brimstudio/StudioBinaryRecords.h"

namespace brim {

/**
 * One 16-byte node record of a ".csb" body, read in place: names and values
 * are pointers into the reader's string area and children are consecutive
 * records, so nothing is copied. Only records reached from the root of a
 * reader whose read() succeeded are valid to query; every query then stays
 * inside the body.
 *
 * Four shapes, told by which of the two indexes is present:
 * object and attribute: a member of an object (kind and name from the attribute);
 * object only: an object (named by its own text, else by its descriptor);
 * attribute only: a value element of an array (kind in the count byte);
 * neither: an array (named by its own text).
 */
class StudioBinaryNode {
public:
    static constexpr std::uint32_t kSize = 16;

    /** 0 to 255; always 0 for a value element, whose count byte holds its kind. */
    int getChildCount() const;
    /** The first child record, or null when there are none. */
    const StudioBinaryNode* getChildren(const StudioBinaryReader& reader) const;
    /**
     * The node's text. A string whose text is "null" reads as the empty text
     * (numbers and other kinds keep "null"); the body is never written.
     */
    const char* getValue(const StudioBinaryReader& reader) const;
    /**
     * Numbered as RapidJSON's Type. A boolean's text decides which: "0..."
     * is false, any other text true (even "false").
     */
    rapidjson::Type getType(const StudioBinaryReader& reader) const;
    const char* getName(const StudioBinaryReader& reader) const;

    /** Negative when the node has none. */
    int getObjectIndex() const { return studiobinary::readInt16(_record); }
    /** Negative when the node has none. */
    int getAttributeIndex() const { return studiobinary::readInt16(_record + 2); }
    /** The child count, or a value element's kind. */
    std::uint8_t getCountByte() const { return _record[4]; }
    std::uint32_t getValueOffset() const { return studiobinary::readUint32(_record + 8); }
    /** From the node area start; a value element's name offset instead. */
    std::uint32_t getChildrenOffset() const { return studiobinary::readUint32(_record + 12); }

    bool isValueElement() const { return getObjectIndex() < 0 && getAttributeIndex() >= 0; }

    /**
     * The kind as stored, before the boolean rule: the attribute's letter
     * minus "N", a value element's count byte, or object / array. The
     * reader refuses a file in which it falls outside 0 to 6.
     */
    int getDeclaredKind(const StudioBinaryReader& reader) const;

private:
    const char* getRawValue(const StudioBinaryReader& reader) const;

    std::uint8_t _record[kSize];
};

}  // namespace brim
