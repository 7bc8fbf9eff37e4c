#pragma once

#include <set>
#include <string>

#include "2d/SpriteFrame.h"
#include "foundation/Map.h"
#include "foundation/Ref.h"
#include "foundation/Value.h"

namespace brim {

class Texture2D;

/**
 * The process-wide registry of sprite frames by name. Reads sprite sheets
 * (property lists of formats 0 to 3 naming the frames packed into one
 * texture), stores one frame per name with optional alias names, and
 * remembers which sheets it loaded so that a sheet loads once.
 *
 * Frames loaded earlier are never replaced by a later sheet. Main thread only.
 */
class SpriteFrameCache : public Ref {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    SpriteFrameCache() = default;
    ~SpriteFrameCache() override = default;
    SpriteFrameCache(const SpriteFrameCache&) = delete;
    SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;

    bool init();

    /**
     * The texture is "textureFileName" of the sheet's metadata, next to the
     * sheet, else the sheet's name with ".png" for its extension. A sheet
     * whose texture does not load is not marked loaded.
     */
    void addSpriteFrames(const std::string& plist);
    void addSpriteFrames(const std::string& plist, const std::string& textureFileName);
    void addSpriteFrames(const std::string& plist, Texture2D* texture);
    void addSpriteFramesWithDictionary(const ValueMap& dictionary, Texture2D* texture);
    /** Replaces (and releases) any frame under the name. */
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    /** By name, else through an alias; null when neither. */
    SpriteFrame* getSpriteFrame(const std::string& name) const;
    SpriteFrame* getSpriteFrameByName(const std::string& name) const { return getSpriteFrame(name); }

    /** Forgets every loaded sheet, since the frame's sheet is not known. */
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    void removeSpriteFramesFromFile(const std::string& plist);
    /** Aliases stay. */
    void removeSpriteFramesFromDictionary(const ValueMap& dictionary);
    void removeSpriteFramesFromTexture(Texture2D* texture);
    /** Frames only the cache holds; forgets the loaded sheets when any went. */
    void removeUnusedSpriteFrames();

    bool isPlistLoaded(const std::string& plist) const { return _loadedFileNames.count(plist) != 0; }
    std::size_t getSpriteFrameCount() const { return _spriteFrames.size(); }

private:
    /** Null for a frame dictionary the format cannot read. */
    SpriteFrame* frameFromDictionary(const ValueMap& frame, int format, const std::string& name, Texture2D* texture);
    std::string frameNameForAlias(const std::string& alias) const;

    Map<std::string, SpriteFrame*> _spriteFrames;
    ValueMap _spriteFramesAliases;
    std::set<std::string> _loadedFileNames;
};

}  // namespace brim
