#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "editors/brimstudio/StudioBinaryRecords.h"

namespace brim {

class StudioBinaryNode;

/**
 * Reads the binary container that every ".csb" export shares: an 88-byte
 * header, then a body stored plain or as one zlib stream, holding object
 * descriptors, attribute descriptors, node records and strings.
 *
 * The file image is the caller's and must outlive every node, name and
 * value taken from it; a plain body is used in place, an inflated one
 * belongs to the reader. read() checks the whole tree before any query, so
 * a file that passed cannot make a query leave the body, nor make a walk
 * through it endless. Use one reader per file: construct, read, query.
 */
class StudioBinaryReader {
public:
    static constexpr std::size_t kHeaderSize = 88;
    /** Deepest nesting of nodes accepted below the root. */
    static constexpr int kMaxDepth = 256;

    StudioBinaryReader() = default;
    ~StudioBinaryReader();
    StudioBinaryReader(const StudioBinaryReader&) = delete;
    StudioBinaryReader& operator=(const StudioBinaryReader&) = delete;

    /**
     * Takes the whole file image. False, with a log line naming the file and
     * the first problem found, when it is no sound container. Once a read
     * has succeeded, later calls change nothing and return true.
     */
    bool read(const unsigned char* image, std::size_t size, const std::string& fileName);

    /** Null until a read has succeeded. */
    const StudioBinaryNode* getRootNode() const;

    const unsigned char* getBody() const { return _body; }
    std::uint32_t getBodySize() const { return _bodySize; }
    const unsigned char* getAttributeArea() const { return _body + _attributeAreaOffset; }
    const unsigned char* getNodeArea() const { return _body + _nodeAreaOffset; }
    const char* getStringArea() const { return reinterpret_cast<const char*>(_body + _stringAreaOffset); }
    const char* getString(std::uint32_t offset) const { return getStringArea() + offset; }
    // Inline: every node query goes through them.
    const StudioBinaryObjectDesc* getObjectDesc(int objectIndex) const
    {
        const std::size_t offset = std::size_t(objectIndex) * StudioBinaryObjectDesc::kSize;
        return reinterpret_cast<const StudioBinaryObjectDesc*>(_body + offset);
    }
    const StudioBinaryAttributeDesc* getAttributeDesc(int objectIndex, int attributeIndex) const
    {
        return reinterpret_cast<const StudioBinaryAttributeDesc*>(
            getAttributeArea() + getObjectDesc(objectIndex)->getAttributeArrayOffset() +
            std::size_t(attributeIndex) * StudioBinaryAttributeDesc::kSize);
    }

private:
    friend class StudioBinaryTreeCheck;

    bool takeBody(const unsigned char* image, std::size_t size, const std::string& fileName);
    bool takeAreas(const unsigned char* image, const std::string& fileName);
    void forget();

    std::unique_ptr<unsigned char[]> _inflatedBody;
    const unsigned char* _body = nullptr;
    std::uint32_t _bodySize = 0;
    std::uint32_t _attributeAreaOffset = 0;
    std::uint32_t _nodeAreaOffset = 0;
    std::uint32_t _stringAreaOffset = 0;
    bool _hasRead = false;
};

}  // namespace brim
