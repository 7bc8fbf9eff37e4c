/*
 * Answers queries on a node record by decoding its two indexes and following offsets into the
 * reader's string and node areas. The pair of indexes decides where the kind and the name come
 * from, so getDeclaredKind and getName test them in the same order. The type builds on the kind,
 * and the value in turn on the type.
 */
#include "editors/brimstudio/StudioBinaryNode.h"

#include <cstring>

#include "editors/brimstudio/StudioBinaryReader.h"

namespace brim {

const char* StudioBinaryObjectDesc::getName(const StudioBinaryReader& reader) const
{
    return reader.getString(getNameOffset());
}

const char* StudioBinaryAttributeDesc::getName(const StudioBinaryReader& reader) const
{
    return reader.getString(getNameOffset());
}

int StudioBinaryNode::getChildCount() const
{
    // A value element's count byte holds its kind, so reading it as a count would invent children.
    return isValueElement() ? 0 : getCountByte();
}

const StudioBinaryNode* StudioBinaryNode::getChildren(const StudioBinaryReader& reader) const
{
    if (getChildCount() == 0) {
        return nullptr;
    }
    return reinterpret_cast<const StudioBinaryNode*>(reader.getNodeArea() + getChildrenOffset());
}

const char* StudioBinaryNode::getRawValue(const StudioBinaryReader& reader) const
{
    return reader.getString(getValueOffset());
}

const char* StudioBinaryNode::getValue(const StudioBinaryReader& reader) const
{
    const char* text = getRawValue(reader);
    if (std::strcmp(text, "null") == 0 && getType(reader) == rapidjson::kStringType) {
        return "";
    }
    return text;
}

int StudioBinaryNode::getDeclaredKind(const StudioBinaryReader& reader) const
{
    const int objectIndex = getObjectIndex();
    const int attributeIndex = getAttributeIndex();
    if (objectIndex >= 0 && attributeIndex >= 0) {
        // The letters count up from "N", which is 0 (null): "S" gives 5, RapidJSON's string type.
        return reader.getAttributeDesc(objectIndex, attributeIndex)->getKindLetter() - 'N';
    }
    if (objectIndex >= 0) {
        return rapidjson::kObjectType;
    }
    if (attributeIndex >= 0) {
        return getCountByte();
    }
    return rapidjson::kArrayType;
}

rapidjson::Type StudioBinaryNode::getType(const StudioBinaryReader& reader) const
{
    const int kind = getDeclaredKind(reader);
    if (kind == rapidjson::kFalseType || kind == rapidjson::kTrueType) {
        // The text overrides the stored kind: "0" is false, "1" is true, and an empty text is also
        // true.
        return getRawValue(reader)[0] == '0' ? rapidjson::kFalseType : rapidjson::kTrueType;
    }
    return rapidjson::Type(kind);
}

const char* StudioBinaryNode::getName(const StudioBinaryReader& reader) const
{
    const int objectIndex = getObjectIndex();
    const int attributeIndex = getAttributeIndex();
    if (objectIndex >= 0 && attributeIndex >= 0) {
        return reader.getAttributeDesc(objectIndex, attributeIndex)->getName(reader);
    }
    if (objectIndex >= 0) {
        const char* ownText = getRawValue(reader);
        // The object's own text wins; the descriptor's name is used when that text is empty.
        return ownText[0] != '\0' ? ownText : reader.getObjectDesc(objectIndex)->getName(reader);
    }
    if (attributeIndex >= 0) {
        // A value element has no children, so this field is free to hold the offset of its name.
        return reader.getString(getChildrenOffset());
    }
    return getRawValue(reader);
}

}  // namespace brim
