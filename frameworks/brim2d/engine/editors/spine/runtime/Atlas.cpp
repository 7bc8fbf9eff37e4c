/*
 * Turns the text of an atlas file into pages and regions with their texture coordinates worked
 * out. load() reads the file and takes the image directory from its path; parse() runs the Parser,
 * which goes through the lines and keeps a region open until a later line closes it. Problems are
 * thrown as AtlasError with source name and line number, and parse() turns them into an error text
 * and a null result. The atlas owns its pages by then, so dropping it disposes their textures.
 */
#include "Atlas.h"

#include <charconv>
#include <sstream>

#include "NamedRecords.h"
#include "RuntimeHooks.h"

namespace spine {
namespace runtime {

namespace {

// Stripping the carriage return too lets files with Windows line ends parse, and a line of nothing
// but blanks counts as empty.
std::string trimmed(const std::string& text)
{
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// An empty text gives no values and a trailing comma adds none: "4, 8" gives 4 and 8, "4," only 4.
// Readers therefore have to check the count.
std::vector<std::string> commaSeparated(const std::string& text)
{
    std::vector<std::string> values;
    std::stringstream stream(text);
    std::string value;
    while (std::getline(stream, value, ',')) {
        values.push_back(trimmed(value));
    }
    return values;
}

struct AtlasError {
    std::string text;
};

} // namespace

/** Reads the text line by line: a page name after a blank line, then page and region entries. */
class Atlas::Parser {
public:
    Parser(Atlas& atlas, std::string directory, std::string sourceName)
        : _atlas(atlas), _directory(std::move(directory)), _sourceName(std::move(sourceName))
    {
    }

    // The first line with content names a page, as does the first after a blank line, so _page is
    // set before a region or entry needs it. Other lines are entries when they hold a colon, else
    // region names.
    void parse(const std::string& text)
    {
        std::stringstream stream(text);
        std::string line;
        bool expectPage = true;
        while (std::getline(stream, line)) {
            ++_lineNumber;
            const std::string content = trimmed(line);
            if (content.empty()) {
                finishRegion();
                expectPage = true;
                continue;
            }
            if (expectPage) {
                finishPage();
                startPage(content);
                expectPage = false;
                continue;
            }
            const size_t colon = content.find(':');
            if (colon == std::string::npos) {
                finishRegion();
                startRegion(content);
            } else {
                entry(trimmed(content.substr(0, colon)), commaSeparated(content.substr(colon + 1)));
            }
        }
        // The text may end without a blank line, which leaves the last region still open here.
        finishRegion();
        finishPage();
    }

private:
    [[noreturn]] void fail(const std::string& problem) const
    {
        throw AtlasError{_sourceName + ":" + std::to_string(_lineNumber) + ": " + problem};
    }

    // The page joins the atlas before the hook runs, so a later failure still disposes its
    // texture. Pages are held by pointer, which keeps _page and the regions' page pointers valid
    // as the list grows.
    void startPage(const std::string& name)
    {
        _atlas.pages.push_back(std::make_unique<AtlasPage>());
        _page = _atlas.pages.back().get();
        _page->name = name;
        if (const auto& create = runtimeHooks().createPageTexture) {
            create(*_page, _directory.empty() ? name : _directory + "/" + name);
        }
    }

    void finishPage()
    {
        if (_page && _pageHasRegions && (_page->width <= 0 || _page->height <= 0)) {
            fail("page '" + _page->name + "' has no size");
        }
        _pageHasRegions = false;
    }

    void startRegion(const std::string& name)
    {
        _region = std::make_unique<AtlasRegion>();
        _region->name = name;
        _region->page = _page;
        _hasOriginalSize = false;
    }

    // Whether a line belongs to the page or a region depends on _region: finishRegion() moves it
    // out, so it is null from a blank line until the next region name.
    void entry(const std::string& key, const std::vector<std::string>& values)
    {
        if (_region) {
            regionEntry(key, values);
        } else if (key == "size" && _page->width <= 0 && _page->height <= 0) {
            // The texture hook knows the real size; the line only stands in without one.
            readPair(values, _page->width, _page->height);
        }
    }

    // Keys not handled here are skipped without an error.
    void regionEntry(const std::string& key, const std::vector<std::string>& values)
    {
        AtlasRegion& region = *_region;
        if (key == "rotate") {
            region.rotate = readRotation(values);
        } else if (key == "xy") {
            readPair(values, region.x, region.y);
        } else if (key == "size") {
            readPair(values, region.width, region.height);
        } else if (key == "orig") {
            readPair(values, region.originalWidth, region.originalHeight);
            _hasOriginalSize = true;
        } else if (key == "offset") {
            readPair(values, region.offsetX, region.offsetY);
        } else if (key == "index") {
            region.index = readInteger(values.empty() ? std::string() : values[0]);
        }
    }

    bool readRotation(const std::vector<std::string>& values) const
    {
        const std::string value = values.empty() ? std::string() : values[0];
        if (value == "true" || value == "90") {
            return true;
        }
        if (value == "false" || value == "0") {
            return false;
        }
        // AtlasRegion keeps rotation as one flag for a quarter turn, so other angles cannot be
        // represented and are refused.
        fail("unsupported rotation '" + value + "'");
    }

    void readPair(const std::vector<std::string>& values, int& first, int& second) const
    {
        if (values.size() < 2) {
            fail("two numbers expected");
        }
        first = readInteger(values[0]);
        second = readInteger(values[1]);
    }

    // Takes the whole text or nothing: from_chars stops at the first foreign character, so "12px"
    // leaves result.ptr short of end, and a number too large for int sets result.ec.
    int readInteger(const std::string& text) const
    {
        int value = 0;
        const char* end = text.data() + text.size();
        const auto result = std::from_chars(text.data(), end, value);
        if (result.ec != std::errc() || result.ptr != end) {
            fail("'" + text + "' is no whole number");
        }
        return value;
    }

    void finishRegion()
    {
        if (!_region) {
            return;
        }
        AtlasRegion& region = *_region;
        if (!_hasOriginalSize) {
            region.originalWidth = region.width;
            region.originalHeight = region.height;
        }
        // A width or height of 0 passes only when an orig line gave a positive original size;
        // without one the sizes were just copied from the region.
        if (region.width < 0 || region.height < 0 || region.originalWidth <= 0 || region.originalHeight <= 0) {
            fail("region '" + region.name + "' has a negative or empty size");
        }
        _pageHasRegions = true;
        placeOnPage(region);
        _atlas.regions.push_back(std::move(_region));
    }

    void placeOnPage(AtlasRegion& region) const
    {
        const AtlasPage& page = *region.page;
        if (page.width <= 0 || page.height <= 0) {
            fail("page '" + page.name + "' has no size");
        }
        // A rotated region swaps its sides on the page. At x 64, y 16 on a 256 by 128 page, a
        // rotated region of width 100 and height 40 covers 40 by 100, giving u 0.25, v 0.125, u2
        // 0.40625 and v2 0.90625.
        const int coveredWidth = region.rotate ? region.height : region.width;
        const int coveredHeight = region.rotate ? region.width : region.height;
        // With x and y known not to be negative, subtracting them from the page size cannot
        // overflow, while adding a huge width to x could.
        if (region.x < 0 || region.y < 0 || coveredWidth > page.width - region.x ||
            coveredHeight > page.height - region.y) {
            fail("region '" + region.name + "' lies outside its page");
        }
        region.u = float(region.x) / float(page.width);
        region.v = float(region.y) / float(page.height);
        region.u2 = float(region.x + coveredWidth) / float(page.width);
        region.v2 = float(region.y + coveredHeight) / float(page.height);
    }

    Atlas& _atlas;
    std::string _directory;
    std::string _sourceName;
    // Counts from 1. A problem found on closing a region carries the last line read, not the line
    // that named the region.
    int _lineNumber = 0;
    AtlasPage* _page = nullptr;
    bool _pageHasRegions = false;
    std::unique_ptr<AtlasRegion> _region;
    bool _hasOriginalSize = false;
};

std::unique_ptr<Atlas> Atlas::load(const std::string& path, std::string& error)
{
    const auto text = readWholeFile(path);
    if (!text) {
        error = "cannot read atlas file " + path;
        return nullptr;
    }
    const size_t slash = path.find_last_of('/');
    return parse(*text, slash == std::string::npos ? std::string() : path.substr(0, slash), path, error);
}

std::unique_ptr<Atlas> Atlas::parse(const std::string& text, const std::string& directory,
                                    const std::string& sourceName, std::string& error)
{
    std::unique_ptr<Atlas> atlas(new Atlas());
    try {
        Parser(*atlas, directory, sourceName).parse(text);
    } catch (const AtlasError& failure) {
        error = failure.text;
        return nullptr;
    }
    return atlas;
}

Atlas::~Atlas()
{
    // Uses the hook installed at this moment, not the one from loading, and calls it for each
    // page.
    if (const auto& dispose = runtimeHooks().disposePageTexture) {
        for (const auto& page : pages) {
            dispose(*page);
        }
    }
}

const AtlasRegion* Atlas::findRegion(const std::string& name) const
{
    return findByName(regions, name);
}

} // namespace runtime
} // namespace spine
