/*
 * Builds a map record from TMX text: sizes, tilesets, layers with their cells, object groups and
 * properties. The SAX parser calls startElement, textHandler and endElement in document order; no
 * tree is kept, so fields such as _parentElement, _dataAttribs and _textProperty carry the
 * position between calls. A child finds its owner as the last record added, so a record has to be
 * in its list before its children arrive. Cells come from one element each or from base64 text,
 * decoded when its element ends. Unusable cell data costs the layer its cells, not the map its
 * load.
 */
#include "2d/TMXXMLParser.h"

#include <endian.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "2d/TMXObjectGroup.h"
#include "director/Director.h"
#include "foundation/Base64.h"
#include "foundation/Log.h"
#include "platform/FileUtils.h"
#include "platform/ZipUtils.h"

namespace brim {

namespace {

// Named in the "not read" line, with the way to re-save the map.
const char* const kCsvLayers = "CSV layer data";

// A repeated attribute name keeps its first value.
ValueMap attributeMap(const char** atts)
{
    ValueMap attributes;
    // Names and values alternate and a null ends them. Testing both halves of a pair stops the
    // loop before a name without a value, and a null array gives an empty map.
    for (int i = 0; atts && atts[i] && atts[i + 1]; i += 2) {
        attributes.emplace(atts[i], Value(atts[i + 1]));
    }
    return attributes;
}

// The reference leads into the given map, or to the shared null value when the name is absent, so
// it may be held only as long as that map lives.
const Value& attribute(const ValueMap& attributes, const char* name)
{
    auto found = attributes.find(name);
    return found == attributes.end() ? Value::Null : found->second;
}

std::string textOf(const ValueMap& attributes, const char* name)
{
    return attribute(attributes, name).asString();
}

int integerOf(const ValueMap& attributes, const char* name)
{
    return attribute(attributes, name).asInt();
}

float floatOf(const ValueMap& attributes, const char* name)
{
    return attribute(attributes, name).asFloat();
}

// Tells a missing attribute from one that is present, where the default is not zero: a layer
// without "opacity" gets 255.
bool has(const ValueMap& attributes, const char* name)
{
    return attributes.count(name) != 0;
}

// Text such as "nan" or "1e30" must not reach a float-to-int conversion.
int truncateClamped(float value)
{
    // float(INT_MAX) rounds up to 2147483648, one more than an int holds, so the upper comparison
    // has to stay strict. The negated form also catches NaN, for which both comparisons are false.
    // A value that does not fit becomes 0, not the nearest limit.
    if (!(value > float(INT_MIN) && value < float(INT_MAX))) {
        return 0;
    }
    return int(value);
}

// A tile side past this is no tile a texture holds; "inf" or "nan" in a
// file would make every tile's rectangle and position no number.
constexpr float kMaxTileSide = 16384;

// The element's tilewidth and tileheight, or no size (one line naming the
// file and what) when either is not a number from 0 to kMaxTileSide.
Size tileSizeOf(const ValueMap& attributes, const std::string& source, const char* owner)
{
    const float width = floatOf(attributes, "tilewidth");
    const float height = floatOf(attributes, "tileheight");
    // NaN fails these comparisons and so reaches the log. Zero passes, so code that divides by a
    // tile size has to test for it, as addPixelOffset does.
    if (width >= 0 && width <= kMaxTileSide && height >= 0 && height <= kMaxTileSide) {
        return Size(width, height);
    }
    log("TMX %s: the %s's tile size \"%s\" x \"%s\" is not from 0 to %g pixels; it has no tiles", source.c_str(),
        owner, textOf(attributes, "tilewidth").c_str(), textOf(attributes, "tileheight").c_str(),
        double(kMaxTileSide));
    return Size(0, 0);
}

uint32_t unsignedOf(const ValueMap& attributes, const char* name)
{
    // A gid carries flags in its highest bits, so 2147483649 (tile 1 with the top bit set) is an
    // ordinary value that a signed int cannot hold. Text that does not start with a number gives
    // 0.
    return uint32_t(std::strtoul(textOf(attributes, name).c_str(), nullptr, 10));
}

// Hands a new cell array to the layer, freeing the one it owned.
void replaceTiles(TMXLayerInfo* layer, uint32_t* tiles)
{
    // The new array has to come from malloc or calloc, because it is released with std::free, here
    // or in the layer's destructor. An old array the layer does not own is left alone.
    if (layer->_tiles && layer->_ownsTiles) {
        std::free(layer->_tiles);
    }
    layer->_tiles = tiles;
    layer->_ownsTiles = true;
}

}  // namespace

// --- records -----------------------------------------------------------------------

TMXLayerInfo::~TMXLayerInfo()
{
    if (_ownsTiles) {
        std::free(_tiles);
    }
}

// Gives -1 for a size that is negative, not a number or above kMaxCells, so callers test for that
// before using the result as a length. 0 is a valid answer: a layer without cells.
int TMXLayerInfo::getCellCount() const
{
    // Multiplied as doubles because 65536 x 65536 would overflow an int. The negated comparisons
    // refuse NaN too, including the one from zero times infinity.
    const double cells = double(_layerSize.width) * double(_layerSize.height);
    if (!(_layerSize.width >= 0 && _layerSize.height >= 0) || !(cells <= double(kMaxCells))) {
        return -1;
    }
    return int(cells);
}

// Counts tiles from the tileset's first gid, along a row and then row by row. With 32 x 32 tiles,
// no margin or spacing and an image 256 wide there are 8 columns; first gid 1 and gid 11 give
// index 10, so column 2, row 1 and a rectangle at (64, 32).
Rect TMXTilesetInfo::getRectForGID(uint32_t gid) const
{
    // The flag bits are masked off before the subtraction; left in, they would give an index far
    // outside the image.
    const uint32_t index = (gid & GidMask) - _firstGid;
    const float stride = _tileSize.width + float(_spacing);
    // The last column has no spacing after it, so one spacing is added before dividing. Four
    // 32-pixel tiles with margin 1 and spacing 2 fill 136 pixels: (136 - 2 + 2) / 34 is 4, while
    // without the addition 3.94 would lose a column. A stride of 0 gives infinity or NaN, which
    // the range test below turns into one column.
    const float fit = (_imageSize.width - 2.0f * float(_margin) + float(_spacing)) / stride;
    // An image narrower than one tile still has one column, so nothing divides by zero.
    const uint32_t columns = fit >= 1.0f && fit < 4294967296.0f ? uint32_t(fit) : 1u;
    return Rect(float(index % columns) * stride + float(_margin),
                float(index / columns) * (_tileSize.height + float(_spacing)) + float(_margin), _tileSize.width,
                _tileSize.height);
}

// --- map record: parsing ------------------------------------------------------------

TMXMapInfo* TMXMapInfo::create(const std::string& tmxFile)
{
    auto* info = new TMXMapInfo();
    // A failed parse gives up the reference from new and returns null, so no half-filled record
    // gets out. On success the autorelease pool holds that reference, and a caller that keeps the
    // record has to retain it.
    if (!info->initWithTMXFile(tmxFile)) {
        info->release();
        return nullptr;
    }
    info->autorelease();
    return info;
}

TMXMapInfo* TMXMapInfo::createWithXML(const std::string& tmxString, const std::string& resourcePath)
{
    auto* info = new TMXMapInfo();
    if (!info->initWithXML(tmxString, resourcePath)) {
        info->release();
        return nullptr;
    }
    info->autorelease();
    return info;
}

// Resets the parse state before the first callback. Layers, tilesets and groups already in the
// lists stay there, and an empty argument leaves the stored path as it was. The file name set here
// is also the base for relative paths.
void TMXMapInfo::prepareParse(const std::string& tmxFile, const std::string& resourcePath)
{
    if (!tmxFile.empty()) {
        _TMXFileName = FileUtils::getInstance()->fullPathForFilename(tmxFile);
    }
    if (!resourcePath.empty()) {
        _resourcePath = resourcePath;
    }
    _objectGroups.reserve(4);
    _currentString.clear();
    _externalFirstGid = -1;
    _storingCharacters = false;
    _parentElement = kTMXPropertyNone;
    _layerAttribs = kTMXLayerAttribNone;
    _dataAttribs = 0;
}

bool TMXMapInfo::initWithTMXFile(const std::string& tmxFile)
{
    prepareParse(tmxFile, std::string());
    const bool parsed = parseXMLFile(_TMXFileName);
    // Runs after a failed parse too, so features met before the parser gave up are still logged.
    reportUnread();
    return parsed;
}

bool TMXMapInfo::initWithXML(const std::string& tmxString, const std::string& resourcePath)
{
    // Without a file name, relativeTo falls back on the resource path.
    prepareParse(std::string(), resourcePath);
    const bool parsed = parseXMLString(tmxString);
    reportUnread();
    return parsed;
}

// Keeps one entry for each feature, in the order first met, and collects under it the quoted names
// of the layers that use it. Features that do not belong to one layer pass no name.
void TMXMapInfo::noteUnread(const std::string& feature, const std::string* layerName)
{
    auto noted = std::find_if(_unreadFeatures.begin(), _unreadFeatures.end(),
                              [&](const UnreadFeature& unread) { return unread.first == feature; });
    if (noted == _unreadFeatures.end()) {
        // Inserting may move the entries, so the iterator it returns has to replace the old one
        // before the layer name is added through it.
        noted = _unreadFeatures.insert(noted, UnreadFeature(feature, {}));
    }
    if (layerName) {
        noted->second.push_back("\"" + *layerName + "\"");
    }
}

// Two CSV layers come out as: CSV layer data (layers "Ground", "Walls"). A single one reads
// "layer", and a feature without layer names has no brackets.
void TMXMapInfo::reportUnread()
{
    if (_unreadFeatures.empty()) {
        return;
    }
    std::string list;
    bool layerFormat = false;
    for (const UnreadFeature& unread : _unreadFeatures) {
        const std::string& feature = unread.first;
        list += (list.empty() ? "" : ", ") + feature;
        // The layers a feature of layers was met in, so a map of many can be mended.
        std::string layers;
        for (const std::string& layer : unread.second) {
            layers += (layers.empty() ? "" : ", ") + layer;
        }
        if (!layers.empty()) {
            list += (unread.second.size() == 1 ? " (layer " : " (layers ") + layers + ")";
        }
        // Recognises startData's notes by their wording, either the CSV constant or a text such as
        // "zstd compression". If that wording changes there and not here, the advice on saving
        // again is lost.
        layerFormat |= feature == kCsvLayers || feature.find(" compression") != std::string::npos;
    }
    // Tiled saves the cells again in a form read here when told so.
    const char* resave = layerFormat ? "; in Tiled set the map's tile layer format to Base64 (zlib compressed) "
                                       "and save it again"
                                     : "";
    log("TMX %s: uses what this reader does not read (%s); the map may not draw as made%s", sourceName().c_str(),
        list.c_str(), resave);
    // Emptied so that a later parse into the same record does not report these again.
    _unreadFeatures.clear();
}

// Also runs inside a callback of the map's own parse, to read an external tileset. The parser is
// therefore a local: each level has its own, while both report to this one object.
bool TMXMapInfo::parseXMLFile(const std::string& xmlFilename)
{
    SAXParser parser;
    if (!parser.init("UTF-8")) {
        return false;
    }
    parser.setDelegator(this);
    const std::string path = FileUtils::getInstance()->fullPathForFilename(xmlFilename);
    if (!parser.parse(path.c_str())) {
        log("TMX: cannot read \"%s\"", xmlFilename.c_str());
        return false;
    }
    return true;
}

bool TMXMapInfo::parseXMLString(const std::string& xmlString)
{
    if (xmlString.empty()) {
        log("TMX: an empty string holds no map");
        return false;
    }
    SAXParser parser;
    if (!parser.init("UTF-8")) {
        return false;
    }
    parser.setDelegator(this);
    return parser.parse(xmlString.data(), xmlString.size());
}

// While an external tileset is being read this still gives the map's name, because the nested
// parse does not change _TMXFileName.
std::string TMXMapInfo::sourceName() const
{
    return _TMXFileName.empty() ? std::string("(map text)") : _TMXFileName;
}

std::string TMXMapInfo::relativeTo(const std::string& path, bool slashAfterEmptyResourcePath) const
{
    // The map's own folder goes before the resource path: for maps/level1.tmx, tiles.png becomes
    // maps/tiles.png. The resource path counts only when the file name is empty or has no slash.
    const std::size_t slash = _TMXFileName.find_last_of('/');
    if (slash != std::string::npos) {
        return _TMXFileName.substr(0, slash + 1) + path;
    }
    if (_resourcePath.empty() && !slashAfterEmptyResourcePath) {
        return path;
    }
    return _resourcePath + "/" + path;
}

TMXObjectGroup* TMXMapInfo::lastObjectGroup() const
{
    return _objectGroups.empty() ? nullptr : _objectGroups.back();
}

// The pointer leads into the group's list of objects and is invalid once another object is added.
// It is null without a group, with an empty group, or when the last entry is not a map.
ValueMap* TMXMapInfo::lastObject() const
{
    TMXObjectGroup* group = lastObjectGroup();
    if (!group || group->getObjects().empty() || group->getObjects().back().getType() != Value::Type::MAP) {
        return nullptr;
    }
    return &group->getObjects().back().asValueMap();
}

void TMXMapInfo::startElement(void* /*ctx*/, const char* name, const char** atts)
{
    if (!name) {
        return;
    }
    const ValueMap attributes = attributeMap(atts);
    const std::string element = name;
    // A property with elements inside holds no text value, and an element
    // inside could add or replace the record the value points into.
    _textProperty = nullptr;
    noteUnreadIn(element, attributes);
    noteUnreadLayerSettings(element, attributes);
    // An element without a branch here is skipped, but its children still arrive on their own, so
    // a layer inside a "group" is read like one outside it.
    if (element == "map") {
        startMap(attributes);
    } else if (element == "tileset") {
        startTileset(attributes);
    } else if (element == "tile") {
        startTile(attributes);
    } else if (element == "layer") {
        startLayer(attributes);
    } else if (element == "objectgroup") {
        startObjectGroup(attributes);
    } else if (element == "image") {
        startImage(attributes);
    } else if (element == "data") {
        startData(attributes);
    } else if (element == "object") {
        startObject(attributes);
    } else if (element == "property") {
        startProperty(attributes);
    } else if (element == "polygon") {
        startPointList(attributes, "points");
    } else if (element == "polyline") {
        startPointList(attributes, "polylinePoints");
    }
}

namespace {
// The gid bit of a hexagonal tile turned by 120 degrees.
constexpr uint32_t kHexRotationFlag = 0x10000000u;
}  // namespace

void TMXMapInfo::noteUnreadIn(const std::string& element, const ValueMap& attributes)
{
    if (element == "map") {
        const std::string orientation = textOf(attributes, "orientation");
        if (orientation == "staggered") {
            noteUnread("staggered orientation");
        } else if (orientation == "hexagonal" && textOf(attributes, "staggeraxis") == "y") {
            noteUnread("a hexagonal map staggered on y");
        } else if (orientation == "hexagonal" && textOf(attributes, "staggerindex") == "even") {
            // The layers shift the odd columns down, as Tiled does for "odd".
            noteUnread("a hexagonal map staggered on even columns");
        }
    } else if (element == "tileoffset") {
        noteUnread("tileoffset");
    } else if (element == "image") {
        if (has(attributes, "trans")) noteUnread("the tileset colour key \"trans\"");
        // Only an image inside a tileset's tile counts. The "tile" branch below raises the flag
        // and endElement lowers it.
        if (_inTilesetTile) noteUnread("image-collection tilesets");
    } else if (element == "template" || (element == "object" && has(attributes, "template"))) {
        noteUnread("object templates");
    } else if (element == "chunk" && !_infinite) {
        // On an infinite map startMap has already logged the matter once, so its chunks add no
        // note.
        noteUnread("infinite maps' chunks");
    } else if (element == "imagelayer") {
        noteUnread("image layers");
    } else if (element == "animation") {
        noteUnread("tile animations");
    } else if (element == "ellipse") {
        noteUnread("ellipse objects (read as rectangles)");
    } else if (element == "text") {
        noteUnread("text objects");
    } else if (element == "tile" && _parentElement != kTMXPropertyLayer) {
        // The cells of a layer are "tile" elements too; _parentElement keeps them apart from the
        // tiles of a tileset.
        _inTilesetTile = true;
    }
}

void TMXMapInfo::noteUnreadLayerSettings(const std::string& element, const ValueMap& attributes)
{
    if (element == "group") {
        // Its layers are read as if it were not there.
        for (const char* setting : {"offsetx", "offsety", "opacity", "visible", "tintcolor"}) {
            if (has(attributes, setting)) {
                noteUnread("the offset, opacity and visibility of group layers");
                break;
            }
        }
        return;
    }
    if (element != "layer" && element != "objectgroup" && element != "imagelayer") {
        return;
    }
    if (has(attributes, "tintcolor")) {
        noteUnread("layer tint colours");
    }
    if (has(attributes, "parallaxx") || has(attributes, "parallaxy")) {
        noteUnread("layer parallax factors");
    }
    // The hexagonal layers are laid out from the map's corner only.
    if (element == "layer" && _orientation == kTMXOrientationHex &&
        (has(attributes, "offsetx") || has(attributes, "offsety"))) {
        // _orientation is known by now, since the map element opens before its layers. On the
        // orthogonal and isometric maps addPixelOffset applies these offsets.
        noteUnread("tile layer offsets on a hexagonal map");
    }
}

void TMXMapInfo::startMap(const ValueMap& attributes)
{
    // Every version is read: newer files mostly add what this reader skips.
    const std::string orientation = textOf(attributes, "orientation");
    // Another orientation leaves _orientation unchanged; noteUnreadIn names the staggered one.
    if (orientation == "orthogonal") {
        _orientation = kTMXOrientationOrtho;
    } else if (orientation == "isometric") {
        _orientation = kTMXOrientationIso;
    } else if (orientation == "hexagonal") {
        _orientation = kTMXOrientationHex;
    }
    // Later elements depend on both sizes: startObject measures y from the map's height in pixels,
    // and layer and group offsets are converted with the tile size.
    _mapSize = Size(floatOf(attributes, "width"), floatOf(attributes, "height"));
    _tileSize = tileSizeOf(attributes, sourceName(), "map");
    _parentElement = kTMXPropertyMap;
    _infinite = integerOf(attributes, "infinite") != 0;
    if (_infinite) {
        log("TMX %s: is an infinite map (chunks), which is not read: its tile layers are not shown; untick "
            "\"Infinite\" in the map's properties in Tiled and save it again",
            sourceName().c_str());
    }
}

void TMXMapInfo::startTileset(const ValueMap& attributes)
{
    // An element with a source is only a reference. The record is made when the external file's
    // own tileset element comes through this method again.
    if (!textOf(attributes, "source").empty()) {
        readExternalTileset(attributes);
        return;
    }
    auto* tileset = new TMXTilesetInfo();
    tileset->_name = textOf(attributes, "name");
    if (_readFirstGidFromElement) {
        tileset->_firstGid = uint32_t(std::max(0, integerOf(attributes, "firstgid")));
    } else {
        // The gid comes from the map's reference, which readExternalTileset stored before the
        // nested parse, and not from the external file's element.
        tileset->_firstGid = uint32_t(std::max(0, _externalFirstGid));
        _externalFirstGid = 0;
    }
    tileset->_spacing = uint32_t(std::max(0, integerOf(attributes, "spacing")));
    tileset->_margin = uint32_t(std::max(0, integerOf(attributes, "margin")));
    tileset->_tileSize = tileSizeOf(attributes, sourceName(), ("tileset \"" + tileset->_name + "\"").c_str());
    _tilesets.pushBack(tileset);
    // The list holds its own reference, so the one from new is given up here. Layers and object
    // groups are handed over the same way.
    tileset->release();
}

// Parses the other file into this same record while the map's parse waits. With firstgid 65 in the
// map, the external tileset gets first gid 65 and its tile with id 3 becomes gid 68.
void TMXMapInfo::readExternalTileset(const ValueMap& attributes)
{
    const std::string source = textOf(attributes, "source");
    // One level only: a tileset that named itself as its source would otherwise start nested
    // parses without end.
    if (_readingExternalTileset) {
        log("TMX %s: an external tileset refers to another one (\"%s\"); it is not read", sourceName().c_str(),
            source.c_str());
        return;
    }
    const std::string path = FileUtils::getInstance()->fullPathForFilename(relativeTo(source, true));
    // Both fields have to be set before the parse, because startTileset reads them during it.
    // endElement switches back to reading the attribute, even after a file that could not be read,
    // because the map's own tileset element ends as well.
    _externalFirstGid = std::max(0, integerOf(attributes, "firstgid"));
    _readFirstGidFromElement = false;
    _readingExternalTileset = true;
    // A failure is logged and goes no further: the map's parse continues without this tileset.
    if (!parseXMLFile(path)) {
        log("TMX %s: the external tileset \"%s\" cannot be read", sourceName().c_str(), source.c_str());
    }
    _readingExternalTileset = false;
}

void TMXMapInfo::startTile(const ValueMap& attributes)
{
    if (_parentElement == kTMXPropertyLayer) {
        // One "tile" element per cell; extra ones have no cell to go to.
        TMXLayerInfo* layer = lastLayer();
        if (layer && layer->_tiles && _xmlTileCursor < layer->getCellCount()) {
            // Cells are filled in document order. A layer without an array, such as one whose
            // first data element was refused, passes over its cell elements.
            layer->_tiles[_xmlTileCursor++] = unsignedOf(attributes, "gid");
        }
        return;
    }
    TMXTilesetInfo* tileset = lastTileset();
    if (!tileset) {
        log("TMX %s: a \"tile\" before any tileset is ignored", sourceName().c_str());
        _parentElement = kTMXPropertyNone;
        return;
    }
    _parentGID = tileset->_firstGid + uint32_t(integerOf(attributes, "id"));
    // The entry has to exist before the properties arrive, as startProperty looks it up without
    // creating it. Assigning an empty map means that a repeated tile element drops what was stored
    // for that gid.
    _tileProperties[int(_parentGID)] = Value(ValueMap());
    _parentElement = kTMXPropertyTile;
}

void TMXMapInfo::startLayer(const ValueMap& attributes)
{
    auto* layer = new TMXLayerInfo();
    layer->_name = textOf(attributes, "name");
    // Has to be set before the data element opens, because it decides how many cells are allocated
    // or decoded.
    layer->_layerSize = Size(floatOf(attributes, "width"), floatOf(attributes, "height"));
    layer->_visible = has(attributes, "visible") ? attribute(attributes, "visible").asBool() : true;
    // The product is cut, not rounded: an opacity of 0.5 gives 127.5 and is stored as 127.
    layer->_opacity =
        has(attributes, "opacity") ? static_cast<unsigned char>(truncateClamped(255.0f * floatOf(attributes, "opacity")))
                                   : 255;
    layer->_offset = Vec2(floatOf(attributes, "x"), floatOf(attributes, "y"));
    // Adds to _offset, so it has to come after the assignment above.
    addPixelOffset(layer, attributes);
    _layers.pushBack(layer);
    layer->release();
    _parentElement = kTMXPropertyLayer;
}

// Converts the pixel offset into tiles, the unit _offset is kept in. On an orthogonal map with
// 32-pixel tiles, 48 pixels across are 1.5 tiles. A hexagonal layer gets nothing added.
void TMXMapInfo::addPixelOffset(TMXLayerInfo* layer, const ValueMap& attributes)
{
    const float x = floatOf(attributes, "offsetx");
    const float y = floatOf(attributes, "offsety");
    // A map without a tile size has no tiles to count the pixels in.
    if ((x == 0 && y == 0) || !(_tileSize.width > 0 && _tileSize.height > 0)) {
        return;
    }
    const float across = x / _tileSize.width;
    const float down = y / _tileSize.height;
    if (_orientation == kTMXOrientationOrtho) {
        layer->_offset += Vec2(across, down);
    } else if (_orientation == kTMXOrientationIso) {
        // The layer turns (dx, dy) tiles into ((dx - dy) w/2, (dx + dy) h/2) pixels, y down.
        layer->_offset += Vec2(across + down, down - across);
    }
}

// Unlike a layer's offset, the group's is kept in pixels. It has to be set before the objects
// come, since startObject works it into their positions.
void TMXMapInfo::startObjectGroup(const ValueMap& attributes)
{
    auto* group = new TMXObjectGroup();
    group->setGroupName(textOf(attributes, "name"));
    // Tiled gives the offset in pixels ("offsetx", "offsety"); older files in tiles ("x", "y").
    group->setPositionOffset(
        Vec2(floatOf(attributes, "x") * _tileSize.width + floatOf(attributes, "offsetx"),
             floatOf(attributes, "y") * _tileSize.height + floatOf(attributes, "offsety")));
    _objectGroups.pushBack(group);
    group->release();
    _parentElement = kTMXPropertyObjectGroup;
}

void TMXMapInfo::startImage(const ValueMap& attributes)
{
    TMXTilesetInfo* tileset = lastTileset();
    if (!tileset) {
        log("TMX %s: an \"image\" before any tileset is ignored", sourceName().c_str());
        return;
    }
    tileset->_sourceImage = relativeTo(textOf(attributes, "source"), false);
}

// Chooses from encoding and compression how the cells will arrive and prepares for it.
// _dataAttribs describes this element alone and is 0 when its data is refused, so that endData
// does nothing; _layerAttribs gathers the accepted formats over the whole map.
void TMXMapInfo::startData(const ValueMap& attributes)
{
    _dataAttribs = 0;
    TMXLayerInfo* layer = lastLayer();
    if (!layer) {
        log("TMX %s: a \"data\" element before any layer is ignored", sourceName().c_str());
        return;
    }
    if (_infinite) {
        // Named once for the whole map when it began.
        layer->_cellsRefused = true;
        return;
    }
    const std::string encoding = textOf(attributes, "encoding");
    const std::string compression = textOf(attributes, "compression");
    if (encoding.empty()) {
        _layerAttribs |= kTMXLayerAttribNone;
        const int cells = layer->getCellCount();
        if (cells < 0) {
            log("TMX %s: layer \"%s\" is %g x %g, negative or more than %d cells; it gets no cells",
                sourceName().c_str(), layer->_name.c_str(), double(layer->_layerSize.width),
                double(layer->_layerSize.height), TMXLayerInfo::kMaxCells);
            layer->_cellsRefused = true;
            return;
        }
        // calloc may return null for zero cells, which would look like a lack of memory, so an
        // empty layer still asks for one. The zeroed memory leaves gid 0 in cells that no element
        // fills.
        auto* tiles = static_cast<uint32_t*>(std::calloc(std::size_t(std::max(cells, 1)), sizeof(uint32_t)));
        if (!tiles) {
            log("TMX %s: no memory for the %d cells of layer \"%s\"", sourceName().c_str(), cells,
                layer->_name.c_str());
            layer->_cellsRefused = true;
            return;
        }
        replaceTiles(layer, tiles);
        _xmlTileCursor = 0;
        _dataAttribs = kTMXLayerAttribNone;
    } else if (encoding == "base64") {
        _dataAttribs = kTMXLayerAttribBase64;
        if (compression == "gzip") {
            _dataAttribs |= kTMXLayerAttribGzip;
        } else if (compression == "zlib") {
            _dataAttribs |= kTMXLayerAttribZlib;
        } else if (!compression.empty()) {
            // Compressed bytes read as plain gids would draw noise.
            _dataAttribs = 0;
            noteUnread(compression + " compression", &layer->_name);
            layer->_cellsRefused = true;
            return;
        }
        _layerAttribs |= _dataAttribs;
        // From here textHandler gathers the text until endData stops it and decodes the whole. The
        // buffer is cleared first because a failed decode leaves its text behind.
        _storingCharacters = true;
        _currentString.clear();
    } else if (encoding == "csv") {
        noteUnread(kCsvLayers, &layer->_name);
        layer->_cellsRefused = true;
    } else {
        log("TMX %s: layer \"%s\" uses the unknown encoding \"%s\"; it gets no cells", sourceName().c_str(),
            layer->_name.c_str(), encoding.c_str());
        layer->_cellsRefused = true;
    }
}

void TMXMapInfo::startObject(const ValueMap& attributes)
{
    TMXObjectGroup* group = lastObjectGroup();
    if (!group) {
        log("TMX %s: an \"object\" outside any object group is ignored", sourceName().c_str());
        _parentElement = kTMXPropertyNone;
        return;
    }
    ValueMap object;
    // An object made here has all five keys, with a null value where the file has no such
    // attribute. Width and height are replaced by scaled numbers below, while name, type and gid
    // stay as they were read.
    for (const char* key : {"name", "type", "width", "height", "gid"}) {
        object[key] = attribute(attributes, key);
    }
    // The file measures y down from the map's top to the object's top; the
    // engine measures it up from the map's bottom to the object's lower edge.
    const int height = integerOf(attributes, "height");
    const Vec2& offset = group->getPositionOffset();
    const float x = float(integerOf(attributes, "x")) + offset.x;
    // In a map 10 tiles of 32 pixels high, an object at y 64 with height 32 and no group offset
    // gets 320 - 64 - 32 = 224. With a content scale factor of 2, 112 is stored.
    const float y = _mapSize.height * _tileSize.height - float(integerOf(attributes, "y")) - offset.y - float(height);
    const float scale = Director::getInstance()->getContentScaleFactor();
    object["x"] = Value(x / scale);
    object["y"] = Value(y / scale);
    object["width"] = Value(float(integerOf(attributes, "width")) / scale);
    object["height"] = Value(float(height) / scale);
    // Degrees clockwise about the object's corner at (x, y), as Tiled turns it.
    if (has(attributes, "rotation")) {
        object["rotation"] = Value(floatOf(attributes, "rotation"));
    }
    // From now on lastObject finds this object, so the properties and point lists that follow go
    // into it.
    group->getObjects().emplace_back(std::move(object));
    _parentElement = kTMXPropertyObject;
}

// Puts the property into the record that _parentElement points out. Under a parent without a case
// below it is dropped without a log line.
void TMXMapInfo::startProperty(const ValueMap& attributes)
{
    const std::string name = textOf(attributes, "name");
    const Value& value = attribute(attributes, "value");
    // Records keep the first of two same-name properties; objects and tiles the last.
    ValueMap* target = nullptr;
    bool replaces = false;
    switch (_parentElement) {
        case kTMXPropertyMap:
            target = &_properties;
            break;
        case kTMXPropertyLayer:
            target = lastLayer() ? &lastLayer()->_properties : nullptr;
            break;
        case kTMXPropertyObjectGroup:
            target = lastObjectGroup() ? &lastObjectGroup()->getProperties() : nullptr;
            break;
        case kTMXPropertyObject:
            target = lastObject();
            replaces = true;
            break;
        case kTMXPropertyTile: {
            auto tile = _tileProperties.find(int(_parentGID));
            if (tile != _tileProperties.end() && tile->second.getType() == Value::Type::MAP) {
                target = &tile->second.asValueMap();
            }
            replaces = true;
            break;
        }
        default:
            return;
    }
    if (!target) {
        log("TMX %s: property \"%s\" belongs to nothing and is ignored", sourceName().c_str(), name.c_str());
        return;
    }
    Value* stored = nullptr;
    if (replaces) {
        stored = &((*target)[name] = value);
    } else {
        // emplace leaves an existing entry alone. A repeated name then has no stored value, and
        // its text is not gathered either.
        auto inserted = target->emplace(name, value);
        stored = inserted.second ? &inserted.first->second : nullptr;
    }
    // Without "value" the text of the element is the value (a multi-line string).
    if (stored && !has(attributes, "value")) {
        // Points at the entry inside the target map. textHandler gathers the text, endElement
        // writes it through this pointer, and the next startElement drops the pointer.
        _textProperty = stored;
        _textPropertyValue.clear();
    }
}

// Stores one map for each pair in the object under the given key. Without a group offset, "0,0
// 32,16" gives the points (0, 0) and (32, 16).
void TMXMapInfo::startPointList(const ValueMap& attributes, const char* key)
{
    ValueMap* object = lastObject();
    if (!object) {
        log("TMX %s: a point list outside any object is ignored", sourceName().c_str());
        return;
    }
    const std::string points = textOf(attributes, "points");
    if (points.empty()) {
        return;
    }
    // lastObject found an object, so there is a group and the result needs no test for null.
    const Vec2& offset = lastObjectGroup()->getPositionOffset();
    ValueVector list;
    list.reserve(10);
    // Pairs are split at single spaces, so a double space gives an empty pair.
    for (std::size_t start = 0; start < points.size();) {
        std::size_t end = points.find(' ', start);
        if (end == std::string::npos) {
            end = points.size();
        }
        const std::string pair = points.substr(start, end - start);
        const std::size_t comma = pair.find(',');
        ValueMap point;
        if (!pair.empty()) {
            // atoi stops at the first character that is not part of a whole number, so 12.5 counts
            // as 12. A pair without a comma, such as "5", gets an x and no y; an empty pair adds a
            // map with neither.
            point["x"] = Value(std::atoi(pair.substr(0, comma).c_str()) + truncateClamped(offset.x));
        }
        if (comma != std::string::npos && comma + 1 < pair.size()) {
            point["y"] = Value(std::atoi(pair.c_str() + comma + 1) + truncateClamped(offset.y));
        }
        list.emplace_back(std::move(point));
        // After the last pair end equals points.size(), so this step leaves the loop. A single
        // space at the end of the text adds no empty pair.
        start = end + 1;
    }
    (*object)[key] = Value(std::move(list));
}

void TMXMapInfo::endElement(void* /*ctx*/, const char* name)
{
    if (!name) {
        return;
    }
    const std::string element = name;
    if (element == "data") {
        endData();
    } else if (element == "property") {
        // An element without text keeps the null value that startProperty stored, not an empty
        // string.
        if (_textProperty && !_textPropertyValue.empty()) {
            *_textProperty = Value(_textPropertyValue);
        }
        _textProperty = nullptr;
    } else if (element == "map" || element == "layer" || element == "objectgroup" || element == "object") {
        // With no parent left, a property that comes before the next record opens is dropped by
        // startProperty.
        _parentElement = kTMXPropertyNone;
    } else if (element == "tileset") {
        _readFirstGidFromElement = true;
    } else if (element == "tile") {
        _inTilesetTile = false;
    }
}

void TMXMapInfo::endData()
{
    if (_dataAttribs & kTMXLayerAttribBase64) {
        _storingCharacters = false;
        if (TMXLayerInfo* layer = lastLayer()) {
            storeDecodedTiles(layer);
        }
    } else if (_dataAttribs & kTMXLayerAttribNone) {
        _xmlTileCursor = 0;
    }
    // Checked once the cells are complete: base64 ones are decoded just above.
    if (_dataAttribs) noteHexRotation();
    _dataAttribs = 0;
}

// The first cell with the bit settles it, since the note names no layer and a feature is listed
// only once. A cell count of -1 skips the loop.
void TMXMapInfo::noteHexRotation()
{
    TMXLayerInfo* layer = lastLayer();
    if (!layer || !layer->_tiles) {
        return;
    }
    for (int i = 0; i < layer->getCellCount(); ++i) {
        if (layer->_tiles[i] & kHexRotationFlag) {
            noteUnread("the hexagonal rotation flag");
            return;
        }
    }
}

// Decodes the gathered base64, inflates it where _dataAttribs says so and converts the byte order.
// It is all or nothing: a failed step marks the layer as refused and hands over no partly filled
// array.
void TMXMapInfo::storeDecodedTiles(TMXLayerInfo* layer)
{
    // sourceName returns a new string, so it is held here; a pointer taken straight from the call
    // would be left dangling for the log lines below.
    const std::string fileName = sourceName();
    const char* file = fileName.c_str();
    const char* layerName = layer->_name.c_str();
    const int cells = layer->getCellCount();
    if (cells < 0) {
        log("TMX %s: layer \"%s\" is %g x %g, negative or more than %d cells; it gets no cells", file, layerName,
            double(layer->_layerSize.width), double(layer->_layerSize.height), TMXLayerInfo::kMaxCells);
        layer->_cellsRefused = true;
        return;
    }
    // An empty layer is not refused; there is nothing to decode for it.
    if (cells == 0) {
        _currentString.clear();
        return;
    }
    // The decoder takes its length as an unsigned, and the cast below would cut a longer one
    // short.
    if (_currentString.size() > UINT_MAX) {
        log("TMX %s: the tile data of layer \"%s\" is too long", file, layerName);
        layer->_cellsRefused = true;
        return;
    }
    unsigned char* bytes = nullptr;
    ssize_t length = base64Decode(reinterpret_cast<const unsigned char*>(_currentString.data()),
                                  unsigned(_currentString.size()), &bytes);
    if (!bytes) {
        log("TMX %s: the tile data of layer \"%s\" is not valid base64", file, layerName);
        layer->_cellsRefused = true;
        return;
    }
    // Four bytes a cell: more data than the layer needs is never inflated.
    const ssize_t needed = ssize_t(cells) * ssize_t(sizeof(uint32_t));
    // A layer of 100 x 50 cells needs 20000 bytes, which is also the limit passed on for
    // inflating. The decoded bytes are freed before the result is tested, so a failure does not
    // leak them, and bytes then holds the inflated block.
    if (_dataAttribs & (kTMXLayerAttribGzip | kTMXLayerAttribZlib)) {
        unsigned char* inflated = nullptr;
        length = ZipUtils::inflateMemoryUpTo(bytes, length, &inflated, needed);
        std::free(bytes);
        bytes = inflated;
        if (!bytes) {
            log("TMX %s: the tile data of layer \"%s\" cannot be inflated", file, layerName);
            layer->_cellsRefused = true;
            return;
        }
    }
    // Too few bytes refuse the layer as a whole, while surplus bytes in uncompressed data are
    // ignored.
    if (length < needed) {
        log("TMX %s: layer \"%s\" has %zd bytes of tile data for %d cells; it gets no cells", file, layerName,
            length, cells);
        std::free(bytes);
        layer->_cellsRefused = true;
        return;
    }
    // The cells are little-endian in the file; converted in place.
    auto* tiles = reinterpret_cast<uint32_t*>(bytes);
    for (int i = 0; i < cells; ++i) {
        uint32_t stored;
        // Each cell is copied out before the result goes back into the same four bytes, so no
        // unread cell is overwritten.
        std::memcpy(&stored, bytes + std::size_t(i) * sizeof(stored), sizeof(stored));
        tiles[i] = le32toh(stored);
    }
    // The layer owns the buffer from here on, so this method must not free it any more.
    replaceTiles(layer, tiles);
    _currentString.clear();
}

// The parser may deliver one element's text in several pieces, without a closing zero, so pieces
// are appended by their length. Text outside accepted base64 data and text properties is ignored.
void TMXMapInfo::textHandler(void* /*ctx*/, const char* text, int length)
{
    if (_storingCharacters && text && length > 0) {
        _currentString.append(text, std::size_t(length));
    }
    if (_textProperty && text && length > 0) {
        _textPropertyValue.append(text, std::size_t(length));
    }
}

}  // namespace brim
