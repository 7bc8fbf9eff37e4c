#pragma once

#include <memory>
#include <string>

namespace spine {
namespace runtime {

class Atlas;
struct SkeletonData;

/**
 * Reads skeleton JSON exports. Region attachments take their images from
 * the atlas. Lengths and positions are multiplied by scale. The files may come
 * with update packages, so every reference and size is checked while reading:
 * a file that fails gives null and error() says where and why.
 */
class SkeletonJson {
public:
    /** The atlas must outlive the data read. */
    explicit SkeletonJson(const Atlas* atlas) : _atlas(atlas) {}

    std::unique_ptr<SkeletonData> readSkeletonDataFile(const std::string& path);
    std::unique_ptr<SkeletonData> readSkeletonData(const std::string& json, const std::string& sourceName = "skeleton");

    const std::string& error() const { return _error; }

    float scale = 1.0f;

private:
    const Atlas* _atlas;
    std::string _error;
};

} // namespace runtime
} // namespace spine
