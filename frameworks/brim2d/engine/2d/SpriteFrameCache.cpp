/*
 * Keeps sprite frames by name, filled from plist sheets that each describe many pictures in one
 * texture. Loading a sheet reads its dictionary, finds the texture, and turns each entry into a
 * frame according to the sheet's format number; format 3 entries can also add alias names. Lookup
 * tries the frame names first and the aliases second. The names of loaded plists are remembered so
 * that a sheet is not read twice, and some removals forget them so that the sheets can be loaded
 * again.
 */
#include "2d/SpriteFrameCache.h"

#include <cstdlib>
#include <vector>

#include "2d/PlistValues.h"
#include "2d/SpriteFrame.h"
#include "director/Director.h"
#include "foundation/Log.h"
#include "foundation/Utils.h"
#include "platform/FileUtils.h"
#include "renderer/TextureCache.h"

namespace brim {

namespace {

SpriteFrameCache* s_sharedSpriteFrameCache = nullptr;

constexpr std::size_t kReservedBuckets = 20;

// A sheet without metadata counts as format 0.
int sheetFormat(const ValueMap& dictionary)
{
    const ValueMap* metadata = plist::mapAt(dictionary, "metadata");
    return metadata ? plist::scalarAt(*metadata, "format").asInt() : 0;
}

ValueMap readSheet(const std::string& plistName)
{
    FileUtils* files = FileUtils::getInstance();
    return files->getValueMapFromFile(files->fullPathForFilename(plistName));
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance()
{
    if (!s_sharedSpriteFrameCache) {
        s_sharedSpriteFrameCache = new SpriteFrameCache();
        s_sharedSpriteFrameCache->init();
        // Hands the Director the address of the pointer with two callbacks, one to drop unused
        // frames and one to destroy the cache. This runs again when the cache is recreated after
        // destroyInstance.
        Director::getInstance()->registerCache(
            &s_sharedSpriteFrameCache,
            {[] { SpriteFrameCache::getInstance()->removeUnusedSpriteFrames(); }, &SpriteFrameCache::destroyInstance});
    }
    return s_sharedSpriteFrameCache;
}

void SpriteFrameCache::destroyInstance()
{
    if (s_sharedSpriteFrameCache) {
        s_sharedSpriteFrameCache->release();
        // Without the reset, the next getInstance would return the released object instead of
        // building a new one.
        s_sharedSpriteFrameCache = nullptr;
    }
}

bool SpriteFrameCache::init()
{
    _spriteFrames.reserve(kReservedBuckets);
    _spriteFramesAliases.reserve(kReservedBuckets);
    _loadedFileNames.clear();
    return true;
}

void SpriteFrameCache::addSpriteFrames(const std::string& plistName)
{
    if (isPlistLoaded(plistName)) {
        return;
    }
    const ValueMap dictionary = readSheet(plistName);

    std::string texturePath;
    if (const ValueMap* metadata = plist::mapAt(dictionary, "metadata")) {
        texturePath = plist::scalarAt(*metadata, "textureFileName").asString();
    }
    if (!texturePath.empty()) {
        // The texture name in the metadata is taken relative to the plist, not to the working
        // directory.
        texturePath = FileUtils::getInstance()->fullPathFromRelativeFile(texturePath, plistName);
    } else {
        // With no name in the metadata, the texture is expected beside the plist:
        // "sheets/hero.plist" gives "sheets/hero.png".
        texturePath = plistName.substr(0, plistName.rfind('.')) + ".png";
    }

    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(texturePath);
    if (!texture) {
        log("SpriteFrameCache: the texture \"%s\" of \"%s\" does not load; no frames are added",
            texturePath.c_str(), plistName.c_str());
        // Returning before the plist is recorded lets a later call try again.
        return;
    }
    addSpriteFramesWithDictionary(dictionary, texture);
    _loadedFileNames.insert(plistName);
}

void SpriteFrameCache::addSpriteFrames(const std::string& plistName, const std::string& textureFileName)
{
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(textureFileName);
    if (!texture) {
        log("SpriteFrameCache: the texture \"%s\" does not load; no frames are added", textureFileName.c_str());
        return;
    }
    addSpriteFrames(plistName, texture);
}

void SpriteFrameCache::addSpriteFrames(const std::string& plistName, Texture2D* texture)
{
    // For a plist that is already loaded the given texture is ignored, and its frames keep the one
    // they have.
    if (isPlistLoaded(plistName)) {
        return;
    }
    addSpriteFramesWithDictionary(readSheet(plistName), texture);
    _loadedFileNames.insert(plistName);
}

void SpriteFrameCache::addSpriteFramesWithDictionary(const ValueMap& dictionary, Texture2D* texture)
{
    const ValueMap* frames = plist::mapAt(dictionary, "frames");
    if (!frames) {
        log("SpriteFrameCache: the sheet has no \"frames\" dictionary");
        return;
    }
    const int format = sheetFormat(dictionary);
    if (format < 0 || format > 3) {
        log("SpriteFrameCache: sheet format %d is not supported; no frames are added", format);
        return;
    }
    for (const auto& entry : *frames) {
        // The frame already in the cache wins over a sheet's frame of the same name, so reloading
        // a sheet only fills in the missing ones and leaves frames in use untouched. The aliases
        // of a skipped entry are not read either.
        if (_spriteFrames.contains(entry.first)) {
            continue;
        }
        if (entry.second.getType() != Value::Type::MAP) {
            log("SpriteFrameCache: frame \"%s\" is not a dictionary and is skipped", entry.first.c_str());
            continue;
        }
        if (SpriteFrame* frame = frameFromDictionary(entry.second.asValueMap(), format, entry.first, texture)) {
            _spriteFrames.insert(entry.first, frame);
        }
    }
}

// The sheet's numbers go unconverted to the createWithTexture overload that takes pixels. Each
// format has its own keys: format 0 spells out single numbers, while the others pack rects, points
// and sizes into strings.
SpriteFrame* SpriteFrameCache::frameFromDictionary(const ValueMap& frame, int format, const std::string& name,
                                                   Texture2D* texture)
{
    auto number = [&frame](const char* key) { return plist::scalarAt(frame, key); };
    switch (format) {
    case 0: {
        const Rect rect(number("x").asFloat(), number("y").asFloat(), number("width").asFloat(),
                        number("height").asFloat());
        const Vec2 offset(number("offsetX").asFloat(), number("offsetY").asFloat());
        const Size original(float(std::abs(number("originalWidth").asInt())),
                            float(std::abs(number("originalHeight").asInt())));
        return SpriteFrame::createWithTexture(texture, rect, false, offset, original);
    }
    case 1:
    case 2: {
        const Rect rect = RectFromString(number("frame").asString());
        // Format 1 shares the keys of format 2 but has no rotation, so a "rotated" entry is
        // ignored there.
        const bool rotated = format == 2 && number("rotated").asBool();
        return SpriteFrame::createWithTexture(texture, rect, rotated, PointFromString(number("offset").asString()),
                                              SizeFromString(number("sourceSize").asString()));
    }
    case 3: {
        if (const ValueVector* aliases = plist::vectorAt(frame, "aliases")) {
            for (const Value& alias : *aliases) {
                const std::string aliasName = alias.getType() == Value::Type::STRING ? alias.asString() : "";
                if (!aliasName.empty()) {
                    // An alias maps to one frame name; when two entries claim the same alias, the
                    // one read last takes it.
                    _spriteFramesAliases[aliasName] = Value(name);
                }
            }
        }
        const Size spriteSize = SizeFromString(number("spriteSize").asString());
        const Rect textureRect = RectFromString(number("textureRect").asString());
        // Only the origin comes from textureRect, and the size comes from spriteSize. A
        // textureRect at (2, 4) of 40 x 30 with a spriteSize of 30 x 40 gives a rect at (2, 4) of
        // 30 x 40.
        return SpriteFrame::createWithTexture(texture, Rect(textureRect.origin, spriteSize),
                                              number("textureRotated").asBool(),
                                              PointFromString(number("spriteOffset").asString()),
                                              SizeFromString(number("spriteSourceSize").asString()));
    }
    default:
        return nullptr;
    }
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name)
{
    if (!frame) {
        return;
    }
    _spriteFrames.insert(name, frame);
}

std::string SpriteFrameCache::frameNameForAlias(const std::string& alias) const
{
    const Value* target = plist::find(_spriteFramesAliases, alias);
    // An empty string stands for "not an alias", which the callers test for.
    return target ? target->asString() : std::string();
}

SpriteFrame* SpriteFrameCache::getSpriteFrame(const std::string& name) const
{
    if (SpriteFrame* frame = _spriteFrames.at(name)) {
        return frame;
    }
    // Aliases resolve one step only: the target is looked up among the frames, not among the
    // aliases. The result is null when the target frame has been removed.
    const std::string target = frameNameForAlias(name);
    return target.empty() ? nullptr : _spriteFrames.at(target);
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name)
{
    if (name.empty()) {
        return;
    }
    const std::string target = frameNameForAlias(name);
    // Given an alias, this removes the frame behind it along with that alias.
    if (!target.empty()) {
        _spriteFrames.erase(target);
        _spriteFramesAliases.erase(name);
    } else {
        _spriteFrames.erase(name);
    }
    // The cache does not record which sheet a frame came from, so all sheets are forgotten.
    // Loading one again then restores the frame, and the names still present are skipped.
    _loadedFileNames.clear();
}

void SpriteFrameCache::removeSpriteFrames()
{
    _spriteFrames.clear();
    _spriteFramesAliases.clear();
    _loadedFileNames.clear();
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plistName)
{
    // The plist is read again because its frame names are the only link between a sheet and its
    // frames. If that yields nothing, the frames stay and the sheet still counts as loaded.
    const ValueMap dictionary = readSheet(plistName);
    if (dictionary.empty()) {
        log("SpriteFrameCache: \"%s\" could not be read; no frames are removed", plistName.c_str());
        return;
    }
    removeSpriteFramesFromDictionary(dictionary);
    _loadedFileNames.erase(plistName);
}

void SpriteFrameCache::removeSpriteFramesFromDictionary(const ValueMap& dictionary)
{
    const ValueMap* frames = plist::mapAt(dictionary, "frames");
    if (!frames) {
        return;
    }
    for (const auto& entry : *frames) {
        // Frames go by name alone, whichever sheet or caller added them.
        _spriteFrames.erase(entry.first);
    }
}

void SpriteFrameCache::removeSpriteFramesFromTexture(Texture2D* texture)
{
    // Names are collected first because erasing from the map while iterating over it would upset
    // the loop.
    std::vector<std::string> doomed;
    for (const auto& entry : _spriteFrames) {
        // The comparison is by pointer. For a frame that holds only a file name, getTexture asks
        // the texture cache, which can load the image.
        if (entry.second->getTexture() == texture) {
            doomed.push_back(entry.first);
        }
    }
    for (const std::string& name : doomed) {
        _spriteFrames.erase(name);
    }
}

void SpriteFrameCache::removeUnusedSpriteFrames()
{
    std::vector<std::string> doomed;
    for (const auto& entry : _spriteFrames) {
        // A count of 1 means that only the cache still holds the frame. A frame created moments
        // ago, with its autorelease still pending, counts more and is kept.
        if (entry.second->getReferenceCount() == 1) {
            doomed.push_back(entry.first);
        }
    }
    for (const std::string& name : doomed) {
        _spriteFrames.erase(name);
    }
    // When nothing was removed the sheets are still complete, so they stay marked as loaded and
    // are not read again.
    if (!doomed.empty()) {
        _loadedFileNames.clear();
    }
}

}  // namespace brim
