#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "2d/TMXObjectGroup.h"
#include "foundation/Ref.h"
#include "foundation/Value.h"
#include "foundation/Vector.h"
#include "foundation/math/Geometry.h"
#include "foundation/math/Vec2.h"
#include "platform/SAXParser.h"

namespace brim {

/** The top three bits of a cell value are flip flags; the low 29 the global tile id (0: empty). */
enum TMXTileFlags : uint32_t {
    HorizontalFlip = 0x80000000u,
    VerticalFlip = 0x40000000u,
    DiagonalFlip = 0x20000000u,
    AllFlips = 0xE0000000u,
    GidMask = 0x1FFFFFFFu,
};

/** Scripts and stored maps rely on these numbers: hexagonal is 1, isometric 2. */
enum TMXOrientation : int {
    kTMXOrientationOrtho = 0,
    kTMXOrientationHex = 1,
    kTMXOrientationIso = 2,
};

/** The record a "property" element is added to. */
enum TMXParentElement : int {
    kTMXPropertyNone = 0,
    kTMXPropertyMap = 1,
    kTMXPropertyLayer = 2,
    kTMXPropertyObjectGroup = 3,
    kTMXPropertyObject = 4,
    kTMXPropertyTile = 5,
};

/** How the "data" elements of a map store their cells; a bit set over the whole map. */
enum TMXLayerAttrib : int {
    kTMXLayerAttribNone = 1,
    kTMXLayerAttribBase64 = 2,
    kTMXLayerAttribGzip = 4,
    kTMXLayerAttribZlib = 8,
};

/**
 * One tile layer as the file gives it. The cell array holds width x height
 * values in rows from the top row, allocated with malloc; the record frees
 * it while _ownsTiles is true, and a layer node that takes the array over
 * clears the flag.
 */
class TMXLayerInfo : public Ref {
public:
    TMXLayerInfo() = default;
    ~TMXLayerInfo() override;
    TMXLayerInfo(const TMXLayerInfo&) = delete;
    TMXLayerInfo& operator=(const TMXLayerInfo&) = delete;

    ValueMap& getProperties() { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }

    /**
     * A layer's cells are allocated, and walked, by its declared size before
     * any data is seen: a 4096 x 4096 map is far past a 2D game's, and a few
     * hundred bytes declaring more cannot take a gigabyte.
     */
    static constexpr int kMaxCells = 1 << 24;

    /** width x height, or -1 when the size is negative or has more than kMaxCells cells. */
    int getCellCount() const;

    ValueMap _properties;
    std::string _name;
    Size _layerSize;  // in tiles
    uint32_t* _tiles = nullptr;
    bool _visible = true;
    unsigned char _opacity = 255;
    bool _ownsTiles = true;
    Vec2 _offset;  // in tiles
    /** The reader has logged why the layer has no cells, so the map need not say it again. */
    bool _cellsRefused = false;
};

/** One tileset: where its tiles lie in its image. */
class TMXTilesetInfo : public Ref {
public:
    TMXTilesetInfo() = default;

    /** The tile's rectangle in the image, in pixels; flip bits are ignored. */
    Rect getRectForGID(uint32_t gid) const;

    std::string _name;
    uint32_t _firstGid = 0;
    Size _tileSize;  // pixels
    uint32_t _spacing = 0;
    uint32_t _margin = 0;
    std::string _sourceImage;
    Size _imageSize;  // filled by the layer that loads the image
};

/**
 * Reads a TMX document (a file or a string) into plain records: the map
 * itself, its tilesets, tile layers and object groups. Nothing is drawn.
 *
 * The document is outside input. Malformed XML gives the records of what
 * could be read; tile data that cannot be decoded, inflated or that holds
 * fewer cells than the layer declares leaves the layer without a cell
 * array, with a log line naming the file.
 */
class TMXMapInfo : public Ref, public SAXDelegator {
public:
    static TMXMapInfo* create(const std::string& tmxFile);
    static TMXMapInfo* createWithXML(const std::string& tmxString, const std::string& resourcePath);

    TMXMapInfo() = default;
    ~TMXMapInfo() override = default;
    TMXMapInfo(const TMXMapInfo&) = delete;
    TMXMapInfo& operator=(const TMXMapInfo&) = delete;

    bool initWithTMXFile(const std::string& tmxFile);
    bool initWithXML(const std::string& tmxString, const std::string& resourcePath);
    bool parseXMLFile(const std::string& xmlFilename);
    bool parseXMLString(const std::string& xmlString);

    void startElement(void* ctx, const char* name, const char** atts) override;
    void endElement(void* ctx, const char* name) override;
    void textHandler(void* ctx, const char* text, int length) override;

    int getOrientation() const { return _orientation; }
    void setOrientation(int orientation) { _orientation = orientation; }
    const Size& getMapSize() const { return _mapSize; }
    void setMapSize(const Size& size) { _mapSize = size; }
    const Size& getTileSize() const { return _tileSize; }
    void setTileSize(const Size& size) { _tileSize = size; }
    const Vector<TMXLayerInfo*>& getLayers() const { return _layers; }
    Vector<TMXLayerInfo*>& getLayers() { return _layers; }
    void setLayers(const Vector<TMXLayerInfo*>& layers) { _layers = layers; }
    const Vector<TMXTilesetInfo*>& getTilesets() const { return _tilesets; }
    Vector<TMXTilesetInfo*>& getTilesets() { return _tilesets; }
    void setTilesets(const Vector<TMXTilesetInfo*>& tilesets) { _tilesets = tilesets; }
    const Vector<TMXObjectGroup*>& getObjectGroups() const { return _objectGroups; }
    Vector<TMXObjectGroup*>& getObjectGroups() { return _objectGroups; }
    void setObjectGroups(const Vector<TMXObjectGroup*>& groups) { _objectGroups = groups; }
    int getParentElement() const { return _parentElement; }
    void setParentElement(int element) { _parentElement = element; }
    uint32_t getParentGID() const { return _parentGID; }
    void setParentGID(uint32_t gid) { _parentGID = gid; }
    int getLayerAttribs() const { return _layerAttribs; }
    void setLayerAttribs(int attribs) { _layerAttribs = attribs; }
    bool isStoringCharacters() const { return _storingCharacters; }
    void setStoringCharacters(bool storing) { _storingCharacters = storing; }
    const ValueMap& getProperties() const { return _properties; }
    ValueMap& getProperties() { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }
    const ValueMapIntKey& getTileProperties() const { return _tileProperties; }
    ValueMapIntKey& getTileProperties() { return _tileProperties; }
    void setTileProperties(const ValueMapIntKey& properties) { _tileProperties = properties; }
    const std::string& getTMXFileName() const { return _TMXFileName; }
    void setTMXFileName(const std::string& fileName) { _TMXFileName = fileName; }
    const std::string& getCurrentString() const { return _currentString; }
    void setCurrentString(const std::string& text) { _currentString = text; }

private:
    void prepareParse(const std::string& tmxFile, const std::string& resourcePath);
    /** The file name for log lines. */
    std::string sourceName() const;
    /** The map's folder (with its "/"), or the resource path and "/" (only when it is not empty). */
    std::string relativeTo(const std::string& path, bool slashAfterEmptyResourcePath) const;

    void startMap(const ValueMap& attributes);
    void startTileset(const ValueMap& attributes);
    void readExternalTileset(const ValueMap& attributes);
    void startTile(const ValueMap& attributes);
    void startLayer(const ValueMap& attributes);
    void startObjectGroup(const ValueMap& attributes);
    void startImage(const ValueMap& attributes);
    void startData(const ValueMap& attributes);
    void startObject(const ValueMap& attributes);
    void startProperty(const ValueMap& attributes);
    void startPointList(const ValueMap& attributes, const char* key);
    void endData();
    void storeDecodedTiles(TMXLayerInfo* layer);

    TMXLayerInfo* lastLayer() const { return _layers.empty() ? nullptr : _layers.back(); }
    TMXTilesetInfo* lastTileset() const { return _tilesets.empty() ? nullptr : _tilesets.back(); }
    TMXObjectGroup* lastObjectGroup() const;
    /** The last object of the last group, or null. */
    ValueMap* lastObject() const;

    int _orientation = kTMXOrientationOrtho;
    Size _mapSize;
    Size _tileSize;
    Vector<TMXLayerInfo*> _layers;
    Vector<TMXTilesetInfo*> _tilesets;
    Vector<TMXObjectGroup*> _objectGroups;
    int _parentElement = kTMXPropertyNone;
    uint32_t _parentGID = 0;
    int _layerAttribs = 0;
    bool _storingCharacters = false;
    ValueMap _properties;
    int _xmlTileCursor = 0;
    std::string _TMXFileName;
    std::string _resourcePath;
    std::string _currentString;
    ValueMapIntKey _tileProperties;
    int _externalFirstGid = -1;
    bool _readFirstGidFromElement = true;
    // The encoding of the "data" element being read. The map-wide
    // _layerAttribs only gains bits, so a plain layer after a base64 one
    // would otherwise be decoded as base64.
    int _dataAttribs = 0;
    // True while an external tileset file is read: its own references are
    // not followed, so files that name each other cannot recurse.
    bool _readingExternalTileset = false;
    // Inside a "tile" element of a tileset, where an "image" makes an image collection.
    bool _inTilesetTile = false;
    // An infinite map keeps its cells in chunks: its tile layers get none.
    bool _infinite = false;
    // The value of a property written as the element's text (Tiled writes a
    // multi-line string so), filled in when the element ends; null otherwise.
    Value* _textProperty = nullptr;
    std::string _textPropertyValue;
    // What the map uses that this reader does not read, each named once in
    // one line when the parse ends.
    // Features met in layers list those layers' names, quoted.
    using UnreadFeature = std::pair<std::string, std::vector<std::string>>;
    std::vector<UnreadFeature> _unreadFeatures;
    void noteUnread(const std::string& feature, const std::string* layerName = nullptr);
    void noteUnreadIn(const std::string& element, const ValueMap& attributes);
    void noteUnreadLayerSettings(const std::string& element, const ValueMap& attributes);
    void noteHexRotation();
    void reportUnread();
    /** A layer's "offsetx" and "offsety", pixels, added to its offset in tiles. */
    void addPixelOffset(TMXLayerInfo* layer, const ValueMap& attributes);
};

}  // namespace brim
