#pragma once

#include <memory>
#include <string>
#include <vector>

namespace spine {
namespace runtime {

/** One image of an atlas. The host's texture hook fills rendererObject and the size. */
struct AtlasPage {
    std::string name;
    void* rendererObject = nullptr;
    int width = 0;
    int height = 0;
};

/**
 * A named rectangle of a page. A rotated region is stored turned a quarter
 * counter-clockwise: it covers height × width pixels of its page. u, v is the
 * top-left of the covered rectangle and u2, v2 its bottom-right, in 0..1.
 */
struct AtlasRegion {
    std::string name;
    AtlasPage* page = nullptr;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    /** The image's size before its blank border was trimmed, and where the kept part sits in it. */
    int originalWidth = 0;
    int originalHeight = 0;
    int offsetX = 0;
    int offsetY = 0;
    int index = -1;
    bool rotate = false;
    float u = 0.0f;
    float v = 0.0f;
    float u2 = 0.0f;
    float v2 = 0.0f;
};

/** The pages and regions of an atlas file. Destroying it disposes the page textures. */
class Atlas {
public:
    /** Reads the file through the read hook; null with error set when it cannot be read or is malformed. */
    static std::unique_ptr<Atlas> load(const std::string& path, std::string& error);
    /** Reads atlas text; page images are looked up in directory ("" for none). */
    static std::unique_ptr<Atlas> parse(const std::string& text, const std::string& directory,
                                        const std::string& sourceName, std::string& error);

    ~Atlas();
    Atlas(const Atlas&) = delete;
    Atlas& operator=(const Atlas&) = delete;

    /** The first region of that name, or null. */
    const AtlasRegion* findRegion(const std::string& name) const;

    std::vector<std::unique_ptr<AtlasPage>> pages;
    std::vector<std::unique_ptr<AtlasRegion>> regions;

private:
    Atlas() = default;

    class Parser;
};

} // namespace runtime
} // namespace spine
