/*
 * Flattens a node tree into fixed-size records that refer to each other by index or byte offset.
 * CsbWriter walks the tree from the root, filling the descriptor, record and string tables
 * together, and joins them behind an 88-byte header only at the end, when their sizes are known.
 * Trees come from the csb helper functions or from CsbTreeBuilder, which assembles one from JSON
 * parser events. The field helpers read and patch a finished image in place, so a test can alter
 * one value of a valid file.
 */
#pragma once

// Writes ".csb" container images from a tree built in code or from JSON
// text: the fixtures of the editor readers' tests and the fuzz seeds.
//
// Layout of the body: object descriptors, attribute descriptors, node
// records (the root first), strings (the empty string at offset 0). Every
// JSON object gets a descriptor of its own whose attributes are its members.

#include <rapidjson/document.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Deflate.h"

namespace brimtest {

// Which text field counts depends on the kind and on whether the node is a member or an element;
// the place functions of CsbWriter make that choice.
struct CsbNode {
    rapidjson::Type kind = rapidjson::kNullType;
    std::string name;       // member key, element name, or an array's own text
    std::string text;       // a scalar's value text, or an object's own text
    std::string className;  // an object's descriptor name
    std::vector<CsbNode> children;
};

inline CsbNode csbScalar(rapidjson::Type kind, std::string text)
{
    CsbNode node;
    node.kind = kind;
    node.text = std::move(text);
    return node;
}
inline CsbNode csbString(std::string text) { return csbScalar(rapidjson::kStringType, std::move(text)); }
inline CsbNode csbNumber(std::string text) { return csbScalar(rapidjson::kNumberType, std::move(text)); }
inline CsbNode csbNull() { return csbScalar(rapidjson::kNullType, "null"); }
// The stored kind is false or true; the reader decides by the text.
inline CsbNode csbBool(std::string text, bool storedTrue = true)
{
    return csbScalar(storedTrue ? rapidjson::kTrueType : rapidjson::kFalseType, std::move(text));
}

inline CsbNode csbObject(std::string className, std::vector<CsbNode> members, std::string ownText = "")
{
    CsbNode node;
    node.kind = rapidjson::kObjectType;
    node.className = std::move(className);
    node.text = std::move(ownText);
    node.children = std::move(members);
    return node;
}

// An array element keeps its own text in name, so passing the array through csbMember replaces
// that text with the key.
inline CsbNode csbArray(std::vector<CsbNode> elements, std::string ownText = "")
{
    CsbNode node;
    node.kind = rapidjson::kArrayType;
    node.name = std::move(ownText);
    node.children = std::move(elements);
    return node;
}

// The value under a key, as a member of an object.
inline CsbNode csbMember(std::string key, CsbNode value)
{
    value.name = std::move(key);
    return value;
}

// 64 bytes of signature and padding, then six 32-bit fields: 64 + 6 * 4 = 88.
constexpr std::size_t kCsbHeaderSize = 88;

// Reads four bytes, lowest first, by starting at the top one and shifting. The offset is not
// checked, so at + 3 must lie inside the image.
inline std::uint32_t csbField(const std::string& image, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = value << 8 | std::uint8_t(image[at + std::size_t(i)]);
    }
    return value;
}

inline void setCsbField(std::string& image, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i) {
        image[at + i] = char(value >> (8 * i));
    }
}

// File offset of node record `index` (0 is the root) in a plain image.
inline std::size_t csbNodeRecordAt(const std::string& image, std::size_t index)
{
    // The field at 80 is the node area's offset within the body, and a record takes 16 bytes. With
    // 20 in that field, record 1 is at 88 + 20 + 16 = 124. A compressed body has no such
    // positions.
    return kCsbHeaderSize + csbField(image, 80) + index * 16;
}

class CsbWriter {
public:
    // The whole file image; compressed bodies are one zlib stream.
    std::string write(const CsbNode& root, bool compressed)
    {
        // The empty string must be stored first to get offset 0, and the root needs its record
        // before anything is placed. The tables are not cleared afterwards, so a writer serves one
        // write.
        stringOffset("");
        _records.resize(1);
        placeElement(root, 0);
        return image(compressed);
    }

private:
    // Takes 16 bytes in the file: two 16-bit indexes, the count byte with three bytes of padding,
    // and two 32-bit fields. The -1 defaults mark what has not been assigned.
    struct Record {
        std::int16_t objectIndex = -1;
        std::int16_t attributeIndex = -1;
        std::uint8_t countByte = 0;
        std::uint32_t value = 0;
        std::uint32_t children = 0;
    };
    struct ObjectDesc {
        std::uint32_t name = 0;
        std::uint32_t firstAttribute = 0;
        std::uint32_t attributeCount = 0;
    };
    struct AttributeDesc {
        char letter = 'N';
        std::uint32_t name = 0;
    };

    std::uint32_t stringOffset(const std::string& text)
    {
        const auto found = _stringOffsets.find(text);
        if (found != _stringOffsets.end()) {
            return found->second;
        }
        // Each text is stored once and ends with a zero byte. After the empty string at 0, "ab"
        // gets offset 1 and the next new text 4.
        const auto offset = std::uint32_t(_strings.size());
        _strings.append(text).push_back('\0');
        _stringOffsets.emplace(text, offset);
        return offset;
    }

    // Reserves consecutive records for the children and returns the first one's index.
    std::size_t reserveChildren(const CsbNode& node)
    {
        // Reserving the whole run before placing any child keeps siblings adjacent; grandchildren
        // go behind it. Growing the vector can move it, so no Record reference may be kept across
        // this call.
        const std::size_t first = _records.size();
        _records.resize(first + node.children.size());
        return first;
    }

    void setChildren(std::size_t at, const CsbNode& node, std::size_t first)
    {
        // The count has one byte, so a node can have at most 255 children. The child position is a
        // byte offset into the node area: first index 3 gives 48.
        _records[at].countByte = std::uint8_t(node.children.size());
        _records[at].children = std::uint32_t(first * 16);
    }

    std::int16_t describeObject(const CsbNode& object)
    {
        ObjectDesc desc;
        desc.name = stringOffset(object.className);
        desc.firstAttribute = std::uint32_t(_attributes.size());
        desc.attributeCount = std::uint32_t(object.children.size());
        for (const CsbNode& member : object.children) {
            // The letter is 'N' plus the rapidjson type number, so null gives 'N', an array 'R', a
            // string 'S' and a number 'T'. Nothing recurses here, which keeps one object's
            // attributes in a single run.
            _attributes.push_back({char('N' + member.kind), stringOffset(member.name)});
        }
        _objects.push_back(desc);
        return std::int16_t(_objects.size() - 1);
    }

    // Returns the object's descriptor index.
    std::int16_t placeMembers(const CsbNode& object, std::size_t at)
    {
        const std::int16_t descIndex = describeObject(object);
        const std::size_t first = reserveChildren(object);
        setChildren(at, object, first);
        for (std::size_t i = 0; i < object.children.size(); ++i) {
            placeMember(object.children[i], first + i, descIndex, std::int16_t(i));
        }
        return descIndex;
    }

    void placeElements(const CsbNode& array, std::size_t at)
    {
        const std::size_t first = reserveChildren(array);
        setChildren(at, array, first);
        for (std::size_t i = 0; i < array.children.size(); ++i) {
            placeElement(array.children[i], first + i);
        }
    }

    // A member's record names its parent's descriptor and its own place among the attributes; the
    // key is found through them and is not stored in the record. A scalar member needs no more, so
    // its count and child fields stay 0.
    void placeMember(const CsbNode& member, std::size_t at, std::int16_t descIndex, std::int16_t attributeIndex)
    {
        _records[at].objectIndex = descIndex;
        _records[at].attributeIndex = attributeIndex;
        _records[at].value = stringOffset(member.text);
        placeContent(member, at);
    }

    // Without a key, the two indexes tell elements apart: an object ends with a descriptor index
    // and -1, an array with -1 twice, a scalar with -1 and 0.
    void placeElement(const CsbNode& element, std::size_t at)
    {
        Record& record = _records[at];
        if (element.kind == rapidjson::kObjectType) {
            record.value = stringOffset(element.text);
        } else if (element.kind == rapidjson::kArrayType) {
            record.value = stringOffset(element.name);
        } else {
            // A scalar element has no attribute to give its type or name, so the count byte holds
            // the type number and the child field the name's string offset.
            record.attributeIndex = 0;
            record.countByte = std::uint8_t(element.kind);
            record.value = stringOffset(element.text);
            record.children = stringOffset(element.name);
            return;
        }
        placeContent(element, at);
    }

    void placeContent(const CsbNode& node, std::size_t at)
    {
        if (node.kind == rapidjson::kObjectType) {
            // An object element carries its own descriptor; a member keeps its parent's.
            const bool isElement = _records[at].objectIndex < 0;
            // The record is indexed again after this call because placing the members can move the
            // vector. For a member object, the returned index lives on only in its own members'
            // records.
            const std::int16_t descIndex = placeMembers(node, at);
            if (isElement) {
                _records[at].objectIndex = descIndex;
            }
        } else if (node.kind == rapidjson::kArrayType) {
            placeElements(node, at);
        }
    }

    static void put32(std::string& out, std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i) {
            out.push_back(char(value >> (8 * i)));
        }
    }

    static void put16(std::string& out, std::int16_t value)
    {
        out.push_back(char(std::uint16_t(value) & 0xff));
        out.push_back(char(std::uint16_t(value) >> 8));
    }

    // The order and the entry sizes of 12, 8 and 16 bytes must match the offsets computed in
    // image(). An object's first attribute is written as a byte offset, index times 8.
    std::string body() const
    {
        std::string out;
        for (const ObjectDesc& desc : _objects) {
            put32(out, desc.attributeCount);
            put32(out, desc.name);
            put32(out, desc.firstAttribute * 8);
        }
        for (const AttributeDesc& attribute : _attributes) {
            out.push_back(attribute.letter);
            out.append(3, '\0');
            put32(out, attribute.name);
        }
        for (const Record& record : _records) {
            put16(out, record.objectIndex);
            put16(out, record.attributeIndex);
            out.push_back(char(record.countByte));
            out.append(3, '\0');
            put32(out, record.value);
            put32(out, record.children);
        }
        return out + _strings;
    }

    std::string image(bool compressed) const
    {
        const std::string content = body();
        const std::string stored = compressed ? deflated(content, 15) : content;
        std::string out(64, '\0');
        std::memcpy(&out[0], "brim2d studio container", 23);
        put32(out, std::uint32_t(content.size()));
        // Zero here marks a plain body; the field before it always holds the unpacked size.
        put32(out, compressed ? std::uint32_t(stored.size()) : 0);
        put32(out, 0);
        // Offsets count from the start of the unpacked body. An object with one string member
        // gives attributes at 12, nodes at 12 + 8 = 20 and strings at 20 + 2 * 16 = 52.
        const auto attributeArea = std::uint32_t(_objects.size() * 12);
        const auto nodeArea = std::uint32_t(attributeArea + _attributes.size() * 8);
        put32(out, attributeArea);
        put32(out, nodeArea);
        put32(out, std::uint32_t(nodeArea + _records.size() * 16));
        return out + stored;
    }

    std::vector<Record> _records;
    std::vector<ObjectDesc> _objects;
    std::vector<AttributeDesc> _attributes;
    std::string _strings;
    std::map<std::string, std::uint32_t> _stringOffsets;
};

inline std::string writeCsb(const CsbNode& root, bool compressed = false)
{
    return CsbWriter().write(root, compressed);
}

// JSON text as a container tree: numbers keep their written text, booleans
// become "1" / "0", null the text "null". Every object's descriptor is
// named after its "classname" member when it has one. Built from the
// parser's events, so numbers are told from strings.
class CsbTreeBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, CsbTreeBuilder> {
public:
    bool Null() { return add(csbNull()); }
    bool Bool(bool value) { return add(csbBool(value ? "1" : "0", value)); }
    // Called in place of the typed number events because csbTreeFromJson asks the parser for
    // numbers as text, so 1.50 stays "1.50".
    bool RawNumber(const char* text, rapidjson::SizeType length, bool) { return add(csbNumber({text, length})); }
    bool String(const char* text, rapidjson::SizeType length, bool) { return add(csbString({text, length})); }
    bool Key(const char* text, rapidjson::SizeType length, bool)
    {
        _key.assign(text, length);
        return true;
    }
    bool StartObject() { return open(csbObject("", {})); }
    bool StartArray() { return open(csbArray({})); }
    bool EndObject(rapidjson::SizeType)
    {
        // Runs before close(), while the finished object is still on top of the stack. Only direct
        // members count, and the first "classname" holding a string wins; it also stays a member.
        for (const CsbNode& member : _open.back().children) {
            if (member.name == "classname" && member.kind == rapidjson::kStringType) {
                _open.back().className = member.text;
                break;
            }
        }
        return close();
    }
    bool EndArray(rapidjson::SizeType) { return close(); }

    CsbNode take() { return std::move(_root); }

private:
    bool add(CsbNode node)
    {
        if (_open.empty()) {
            _root = std::move(node);
        } else {
            if (_open.back().kind == rapidjson::kObjectType) {
                node.name = _key;
            }
            _open.back().children.push_back(std::move(node));
        }
        return true;
    }
    bool open(CsbNode node)
    {
        // The key is taken when the container opens, because keys inside it will overwrite _key.
        if (!_open.empty() && _open.back().kind == rapidjson::kObjectType) {
            node.name = _key;
        }
        _open.push_back(std::move(node));
        return true;
    }
    bool close()
    {
        // A finished container joins its parent only now, before any later sibling is read, so
        // children keep the order of the text. With no parent left it becomes the root.
        CsbNode done = std::move(_open.back());
        _open.pop_back();
        if (_open.empty()) {
            _root = std::move(done);
        } else {
            _open.back().children.push_back(std::move(done));
        }
        return true;
    }

    // The containers begun but not yet ended, outermost first.
    std::vector<CsbNode> _open;
    std::string _key;
    CsbNode _root;
};

// The parse result is not reported. If the text breaks off inside the outermost container, that
// container never reaches the root, and a null node with empty text is returned.
inline CsbNode csbTreeFromJson(const char* json)
{
    CsbTreeBuilder builder;
    rapidjson::Reader reader;
    rapidjson::StringStream stream(json);
    reader.Parse<rapidjson::kParseNumbersAsStringsFlag>(stream, builder);
    return builder.take();
}

}  // namespace brimtest
