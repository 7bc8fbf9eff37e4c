/*
 * Loads a node tree from a binary image held by the caller and proves it readable before anything
 * is queried. read() runs three stages, each relying on the one before: takeBody() finds or
 * inflates the body, takeAreas() places the three areas in it, and StudioBinaryTreeCheck walks
 * every node from the root. All stages work on the reader's own body pointer, size and offsets. A
 * failure logs one problem, and forget() empties those fields again.
 */
#include "editors/brimstudio/StudioBinaryReader.h"

#include <zlib.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "editors/brimstudio/StudioBinaryNode.h"
#include "foundation/Log.h"

namespace brim {

namespace {

// Byte offsets of 32-bit header fields. The last one ends at 84 + 4 = 88, which is kHeaderSize, so
// the single size test in read() covers them all and headerField() does none.
constexpr std::size_t kBodySizeField = 64;
constexpr std::size_t kCompressedSizeField = 68;
constexpr std::size_t kAttributeAreaField = 76;
constexpr std::size_t kNodeAreaField = 80;
constexpr std::size_t kStringAreaField = 84;
// Deflate expands at most about 1032 times; a header that declares more is
// lying, and believing it would let a small file allocate gigabytes.
constexpr std::uint64_t kMaxInflateRatio = 1032;

void refuse(const std::string& fileName, const char* format, ...) __attribute__((format(printf, 2, 3)));

void refuse(const std::string& fileName, const char* format, ...)
{
    char problem[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(problem, sizeof problem, format, arguments);
    va_end(arguments);
    log("StudioBinaryReader: %s is no sound container: %s", fileName.c_str(), problem);
}

std::uint32_t headerField(const unsigned char* image, std::size_t offset)
{
    return studiobinary::readUint32(image + offset);
}

}  // namespace

/**
 * One walk from the root that proves every query of every reachable node
 * stays inside the body. It counts its visits against the number of records
 * the body can hold, so records that lead back to an ancestor are refused
 * rather than walked for ever.
 */
class StudioBinaryTreeCheck {
public:
    // The budget comes from _bodySize, so construct this only after takeBody() has succeeded. A
    // tree whose records do not overlap can never use it up.
    StudioBinaryTreeCheck(const StudioBinaryReader& reader, const std::string& fileName)
        : _reader(reader), _fileName(fileName), _visitsLeft(reader._bodySize / StudioBinaryNode::kSize)
    {
    }

    // The root may be dereferenced because takeBody() set the body and takeAreas() proved that the
    // root record fits.
    bool run() { return checkNode(*_reader.getRootNode(), 0); }

private:
    bool checkNode(const StudioBinaryNode& node, int depth)
    {
        // The root has depth 0, so 256 levels below it pass and a node at depth 257 is refused.
        // This bounds the recursion, and with it the stack.
        if (depth > StudioBinaryReader::kMaxDepth) {
            refuse(_fileName, "nodes nest deeper than %d levels", StudioBinaryReader::kMaxDepth);
            return false;
        }
        if (_visitsLeft == 0) {
            refuse(_fileName, "the tree reaches more records than the body holds (a cycle)");
            return false;
        }
        --_visitsLeft;
        if (!checkString(node.getValueOffset(), "node value") || !checkIndexes(node)) {
            return false;
        }
        // A value element has no child records: the same field holds the string offset of its
        // name, so following it as a node offset would read text as records.
        if (node.isValueElement()) {
            return checkString(node.getChildrenOffset(), "array element name");
        }
        return checkChildren(node, depth);
    }

    bool checkIndexes(const StudioBinaryNode& node)
    {
        const int objectIndex = node.getObjectIndex();
        const int attributeIndex = node.getAttributeIndex();
        // A negative object index leaves no descriptor to check. Descriptors come before
        // getDeclaredKind(), which is handed the reader and so may look into them.
        if (objectIndex >= 0 && !checkObject(objectIndex, attributeIndex)) {
            return false;
        }
        const int kind = node.getDeclaredKind(_reader);
        if (kind < rapidjson::kNullType || kind > rapidjson::kNumberType) {
            refuse(_fileName, "a node has the kind %d", kind);
            return false;
        }
        return true;
    }

    bool checkObject(int objectIndex, int attributeIndex)
    {
        // Descriptors start at body offset 0, so number 2 ends at 3 * 12 = 36 and needs a body of
        // at least 36 bytes. The test must precede getObjectDesc(), which does none itself.
        const std::uint64_t descEnd = std::uint64_t(objectIndex + 1) * StudioBinaryObjectDesc::kSize;
        if (descEnd > _reader._bodySize) {
            refuse(_fileName, "object descriptor %d lies outside the body", objectIndex);
            return false;
        }
        const StudioBinaryObjectDesc& desc = *_reader.getObjectDesc(objectIndex);
        if (!checkString(desc.getNameOffset(), "object name")) {
            return false;
        }
        if (attributeIndex < 0) {
            return true;
        }
        if (std::uint32_t(attributeIndex) >= desc.getAttributeCount()) {
            refuse(_fileName, "attribute %d of object %d is beyond its %u attributes", attributeIndex, objectIndex,
                   desc.getAttributeCount());
            return false;
        }
        // The sum is taken in 64 bits because two 32-bit offsets from the file could wrap around
        // and seem to fit. Attribute 1 ends 2 * 8 = 16 bytes after its array starts.
        const std::uint64_t attributeEnd = std::uint64_t(_reader._attributeAreaOffset) +
                                           desc.getAttributeArrayOffset() +
                                           std::uint64_t(attributeIndex + 1) * StudioBinaryAttributeDesc::kSize;
        if (attributeEnd > _reader._bodySize) {
            refuse(_fileName, "attribute %d of object %d lies outside the body", attributeIndex, objectIndex);
            return false;
        }
        return checkString(_reader.getAttributeDesc(objectIndex, attributeIndex)->getNameOffset(),
                           "attribute name");
    }

    bool checkChildren(const StudioBinaryNode& node, int depth)
    {
        const int count = node.getChildCount();
        if (count == 0) {
            return true;
        }
        // Tests the whole run of children at once, so the loop below may index any of them before
        // checking it.
        const std::uint64_t end = std::uint64_t(_reader._nodeAreaOffset) + node.getChildrenOffset() +
                                  std::uint64_t(count) * StudioBinaryNode::kSize;
        if (end > _reader._bodySize) {
            refuse(_fileName, "%d children at node offset %u run past the body", count, node.getChildrenOffset());
            return false;
        }
        const StudioBinaryNode* children = node.getChildren(_reader);
        for (int i = 0; i < count; ++i) {
            if (!checkNode(children[i], depth + 1)) {
                return false;
            }
        }
        return true;
    }

    bool checkString(std::uint32_t offset, const char* what)
    {
        const std::uint64_t start = std::uint64_t(_reader._stringAreaOffset) + offset;
        // The start is tested first, so the remaining length cannot wrap below zero. A terminator
        // anywhere up to the end of the body is enough.
        if (start >= _reader._bodySize ||
            !std::memchr(_reader._body + start, '\0', std::size_t(_reader._bodySize - start))) {
            refuse(_fileName, "the %s at string offset %u is not a terminated string of the body", what, offset);
            return false;
        }
        return true;
    }

    const StudioBinaryReader& _reader;
    const std::string& _fileName;
    std::uint32_t _visitsLeft;
};

StudioBinaryReader::~StudioBinaryReader() = default;

bool StudioBinaryReader::read(const unsigned char* image, std::size_t size, const std::string& fileName)
{
    if (_hasRead) {
        return true;
    }
    if (!image || size < kHeaderSize) {
        refuse(fileName, "%zu bytes cannot hold the %zu-byte header", image ? size : 0, kHeaderSize);
        return false;
    }
    if (!takeBody(image, size, fileName) || !takeAreas(image, fileName) ||
        !StudioBinaryTreeCheck(*this, fileName).run()) {
        // Leaves getRootNode() null after a failure, and the reader ready for another read().
        forget();
        return false;
    }
    _hasRead = true;
    return true;
}

bool StudioBinaryReader::takeBody(const unsigned char* image, std::size_t size, const std::string& fileName)
{
    const std::uint32_t bodySize = headerField(image, kBodySizeField);
    const std::uint32_t compressedSize = headerField(image, kCompressedSizeField);
    const std::size_t stored = size - kHeaderSize;
    if (bodySize < StudioBinaryNode::kSize) {
        refuse(fileName, "a body of %u bytes cannot hold the root node", bodySize);
        return false;
    }
    // A compressed size of 0 marks a plain body. It is used where it lies, and bytes stored after
    // it are ignored.
    if (compressedSize == 0) {
        if (bodySize > stored) {
            refuse(fileName, "the plain body of %u bytes does not fit the %zu bytes stored", bodySize, stored);
            return false;
        }
        _body = image + kHeaderSize;
        _bodySize = bodySize;
        return true;
    }
    if (compressedSize > stored) {
        refuse(fileName, "%u compressed bytes are declared, %zu are stored", compressedSize, stored);
        return false;
    }
    // The constant is 64 bits wide, so the product cannot wrap. For 10 compressed bytes the limit
    // is 10 * 1032 = 10320.
    if (bodySize > compressedSize * kMaxInflateRatio) {
        refuse(fileName, "%u compressed bytes cannot inflate to the %u declared", compressedSize, bodySize);
        return false;
    }
    _inflatedBody.reset(new (std::nothrow) unsigned char[bodySize]);
    if (!_inflatedBody) {
        refuse(fileName, "no memory for a body of %u bytes", bodySize);
        return false;
    }
    // uncompress() takes the buffer's capacity here and returns the count written. A shorter
    // result is refused too, because the rest of the buffer was never initialised.
    uLongf inflatedSize = bodySize;
    const int result = uncompress(_inflatedBody.get(), &inflatedSize, image + kHeaderSize, compressedSize);
    if (result != Z_OK || inflatedSize != bodySize) {
        refuse(fileName, "the compressed body does not inflate to %u bytes (zlib %d, %lu bytes)", bodySize, result,
               static_cast<unsigned long>(inflatedSize));
        return false;
    }
    _body = _inflatedBody.get();
    _bodySize = bodySize;
    return true;
}

bool StudioBinaryReader::takeAreas(const unsigned char* image, const std::string& fileName)
{
    _attributeAreaOffset = headerField(image, kAttributeAreaField);
    _nodeAreaOffset = headerField(image, kNodeAreaField);
    _stringAreaOffset = headerField(image, kStringAreaField);
    if (_attributeAreaOffset >= _bodySize || _nodeAreaOffset >= _bodySize || _stringAreaOffset >= _bodySize) {
        refuse(fileName, "an area offset (attributes %u, nodes %u, strings %u) lies outside the %u-byte body",
               _attributeAreaOffset, _nodeAreaOffset, _stringAreaOffset, _bodySize);
        return false;
    }
    if (std::uint64_t(_nodeAreaOffset) + StudioBinaryNode::kSize > _bodySize) {
        refuse(fileName, "the root node at %u runs past the %u-byte body", _nodeAreaOffset, _bodySize);
        return false;
    }
    return true;
}

void StudioBinaryReader::forget()
{
    _inflatedBody.reset();
    _body = nullptr;
    _bodySize = 0;
    _attributeAreaOffset = _nodeAreaOffset = _stringAreaOffset = 0;
}

const StudioBinaryNode* StudioBinaryReader::getRootNode() const
{
    // Tests the body, not _hasRead, because the tree check asks for the root while read() is still
    // running.
    return _body ? reinterpret_cast<const StudioBinaryNode*>(getNodeArea()) : nullptr;
}

}  // namespace brim
