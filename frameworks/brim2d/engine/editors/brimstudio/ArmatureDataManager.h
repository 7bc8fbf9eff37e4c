#pragma once

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "editors/brimstudio/ArmatureDatas.h"
#include "foundation/Map.h"
#include "foundation/Ref.h"

namespace brim {
namespace brimstudio {

/** What one loaded armature file brought, so that it can be removed as a whole. */
struct ConfigFileRecord {
    std::vector<std::string> _plistFiles;
    std::vector<std::string> _armatureNames;
    std::vector<std::string> _animationNames;
    std::vector<std::string> _textureNames;
};

/** Hands the sprite sheets of armature files to the sprite-frame cache. */
class ArmatureFrameCacheLoader {
public:
    static ArmatureFrameCacheLoader* getInstance();
    static void purge();

    void addSpriteFrameFromFile(const std::string& plistPath, const std::string& imagePath);

private:
    ArmatureFrameCacheLoader() = default;
};

/** Bone name to parent name (empty at the top): what a reader needs of an armature loaded before. */
using BoneParents = std::unordered_map<std::string, std::string>;

/**
 * The store of loaded armature data: armature, animation and texture records
 * by name, and per loaded file what it brought. Main thread only, except
 * copyBoneParents, which the background loader calls: the main thread's
 * changes to the armature map take the lock it reads under.
 */
class ArmatureDataManager : public Ref {
public:
    static ArmatureDataManager* getInstance();
    /** Also forgets which files were loaded, so they load again afterwards. */
    static void destroyInstance();

    ~ArmatureDataManager() override;

    virtual bool init();

    /** Lists the name in the file's record, then stores the record, releasing one under the name. */
    void addArmatureData(const std::string& id, ArmatureData* armatureData, const std::string& filePath = "");
    ArmatureData* getArmatureData(const std::string& id) const { return _armatures.at(id); }
    void removeArmatureData(const std::string& id);
    /** False when no armature has the name. Any thread. */
    bool copyBoneParents(const std::string& id, BoneParents& parents) const;

    void addAnimationData(const std::string& id, AnimationData* animationData, const std::string& filePath = "");
    AnimationData* getAnimationData(const std::string& id) const { return _animations.at(id); }
    void removeAnimationData(const std::string& id);

    void addTextureData(const std::string& id, TextureData* textureData, const std::string& filePath = "");
    TextureData* getTextureData(const std::string& id) const { return _textures.at(id); }
    void removeTextureData(const std::string& id);

    const Map<std::string, ArmatureData*>& getArmatureDatas() const { return _armatures; }
    const Map<std::string, AnimationData*>& getAnimationDatas() const { return _animations; }
    const Map<std::string, TextureData*>& getTextureDatas() const { return _textures; }

    /** Whether the readers load the sprite sheets an armature file lists. */
    bool isAutoLoadSpriteFile() const { return _autoLoadSpriteFile; }

    /** Loads the file and the sprite sheets it lists. */
    void addArmatureFileInfo(const std::string& filePath);
    /** Loads the file and only the sheet given, which stays when the file is removed. */
    void addArmatureFileInfo(const std::string& imagePath, const std::string& plistPath, const std::string& filePath);
    /**
     * The background forms: the callback on the target gets the progress of
     * the batch, 0 to 1, on the main thread. The five-argument form loads
     * the given sheet at once (kept when the file is removed) and again with
     * the file (listed in its record).
     */
    void addArmatureFileInfoAsync(const std::string& filePath, Ref* target, SEL_SCHEDULE callback);
    void addArmatureFileInfoAsync(const std::string& imagePath, const std::string& plistPath,
                                  const std::string& filePath, Ref* target, SEL_SCHEDULE callback);

    /** Lists the plist in the file's record and loads the sheet. */
    void addSpriteFrameFromFile(const std::string& plistPath, const std::string& imagePath,
                                const std::string& filePath = "");

    /**
     * Removes what the file brought, its sheets' frames, and its record, and
     * lets it load again. A name a later file has taken over stays.
     */
    virtual void removeArmatureFileInfo(const std::string& filePath);

    /** Null for a file that brought nothing yet. */
    const ConfigFileRecord* getConfigFileRecord(const std::string& filePath) const;

protected:
    ArmatureDataManager() = default;

private:
    ConfigFileRecord& recordOf(const std::string& filePath) { return _fileRecords[filePath]; }
    void clearRecords();

    // Held by the main thread while it changes _armatures, and by the
    // background loader while it reads it.
    mutable std::mutex _armaturesMutex;
    Map<std::string, ArmatureData*> _armatures;
    Map<std::string, AnimationData*> _animations;
    Map<std::string, TextureData*> _textures;
    // The file whose addition each stored name holds now; removing a file
    // leaves the names that a later file has replaced.
    std::unordered_map<std::string, std::string> _armatureSources;
    std::unordered_map<std::string, std::string> _animationSources;
    std::unordered_map<std::string, std::string> _textureSources;
    bool _autoLoadSpriteFile = false;
    std::unordered_map<std::string, ConfigFileRecord> _fileRecords;
};

}  // namespace brimstudio
}  // namespace brim
