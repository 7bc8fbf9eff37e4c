/*
 * Stores armature, animation and texture records by name and remembers two things about them:
 * which file stored each name last, and what each file brought. Adding a record appends its name
 * to the file's record and then overwrites the name's source. Removing a file walks its lists and
 * erases just the names whose source is still that file. Files are read by DataReaderHelper, while
 * sprite sheets pass through ArmatureFrameCacheLoader to SpriteFrameCache. Changes to the armature
 * map take a mutex, because copyBoneParents reads it from the background loader.
 */
#include "editors/brimstudio/ArmatureDataManager.h"

#include "2d/SpriteFrameCache.h"
#include "editors/brimstudio/DataReaderHelper.h"

namespace brim {
namespace brimstudio {

namespace {

ArmatureDataManager* s_sharedManager = nullptr;
ArmatureFrameCacheLoader* s_sharedFrameCacheLoader = nullptr;

using Sources = std::unordered_map<std::string, std::string>;

// Both maps change together, so a stored name has a source entry too. The last adder wins: if
// a.json and then b.json store "hero", the source is b.json, removing a.json leaves the record,
// and removing b.json erases it.
template <class T>
void storeRecord(Map<std::string, T*>& records, Sources& sources, const std::string& id, T* record,
                 const std::string& filePath)
{
    records.insert(id, record);
    sources[id] = filePath;
}

template <class T>
void removeRecord(Map<std::string, T*>& records, Sources& sources, const std::string& id)
{
    records.erase(id);
    sources.erase(id);
}

// Only the names whose stored record this file added.
template <class T>
void removeRecordsOf(Map<std::string, T*>& records, Sources& sources, const std::vector<std::string>& ids,
                     const std::string& filePath)
{
    // A name can be listed twice, or may have been removed by id since. In both cases its source
    // entry is gone by the time it is looked up, and the name is skipped.
    for (const std::string& id : ids) {
        const auto source = sources.find(id);
        if (source != sources.end() && source->second == filePath) {
            records.erase(id);
            sources.erase(source);
        }
    }
}

}  // namespace

ArmatureFrameCacheLoader* ArmatureFrameCacheLoader::getInstance()
{
    if (!s_sharedFrameCacheLoader) {
        s_sharedFrameCacheLoader = new ArmatureFrameCacheLoader();
    }
    return s_sharedFrameCacheLoader;
}

void ArmatureFrameCacheLoader::purge()
{
    // Deleting null does nothing, so purging before first use is allowed. Resetting the pointer
    // lets getInstance build a new loader later.
    delete s_sharedFrameCacheLoader;
    s_sharedFrameCacheLoader = nullptr;
}

void ArmatureFrameCacheLoader::addSpriteFrameFromFile(const std::string& plistPath, const std::string& imagePath)
{
    SpriteFrameCache::getInstance()->addSpriteFrames(plistPath, imagePath);
}

ArmatureDataManager* ArmatureDataManager::getInstance()
{
    // Creation is not synchronised, so the first call has to be over before another thread asks
    // for the manager.
    if (!s_sharedManager) {
        s_sharedManager = new ArmatureDataManager();
        s_sharedManager->init();
    }
    return s_sharedManager;
}

void ArmatureDataManager::destroyInstance()
{
    // The loader first: the background loads it finishes load sheets
    // through the frame cache loader.
    DataReaderHelper::purge();
    ArmatureFrameCacheLoader::purge();
    if (s_sharedManager) {
        // The manager goes last because the background loader reads armatures through
        // copyBoneParents until the purge above has finished its loads.
        s_sharedManager->release();
        s_sharedManager = nullptr;
    }
}

ArmatureDataManager::~ArmatureDataManager()
{
    clearRecords();
    _fileRecords.clear();
}

bool ArmatureDataManager::init()
{
    clearRecords();
    return true;
}

void ArmatureDataManager::clearRecords()
{
    {
        // copyBoneParents reads _armatures and nothing else, so this clear alone needs the lock.
        // The block releases it before the main-thread stores are cleared. _fileRecords is left
        // alone here; the destructor clears it separately.
        std::lock_guard<std::mutex> lock(_armaturesMutex);
        _armatures.clear();
    }
    _animations.clear();
    _textures.clear();
    _armatureSources.clear();
    _animationSources.clear();
    _textureSources.clear();
}

void ArmatureDataManager::addArmatureData(const std::string& id, ArmatureData* armatureData,
                                          const std::string& filePath)
{
    // The file records belong to the main thread, so the name is listed before the lock is taken.
    recordOf(filePath)._armatureNames.push_back(id);
    std::lock_guard<std::mutex> lock(_armaturesMutex);
    storeRecord(_armatures, _armatureSources, id, armatureData, filePath);
}

void ArmatureDataManager::removeArmatureData(const std::string& id)
{
    std::lock_guard<std::mutex> lock(_armaturesMutex);
    removeRecord(_armatures, _armatureSources, id);
}

// Copies the names out instead of returning the record, because the main thread may replace or
// release the armature once the lock is dropped. Entries are merged into parents without clearing
// it first: a bone "hand" under "arm" sets parents["hand"] to "arm". When the armature is missing,
// parents stays untouched.
bool ArmatureDataManager::copyBoneParents(const std::string& id, BoneParents& parents) const
{
    std::lock_guard<std::mutex> lock(_armaturesMutex);
    const ArmatureData* armature = _armatures.at(id);
    if (!armature) {
        return false;
    }
    for (const auto& bone : armature->_bones) {
        parents[bone.first] = bone.second->_parentName;
    }
    return true;
}

void ArmatureDataManager::addAnimationData(const std::string& id, AnimationData* animationData,
                                           const std::string& filePath)
{
    recordOf(filePath)._animationNames.push_back(id);
    storeRecord(_animations, _animationSources, id, animationData, filePath);
}

void ArmatureDataManager::removeAnimationData(const std::string& id)
{
    removeRecord(_animations, _animationSources, id);
}

void ArmatureDataManager::addTextureData(const std::string& id, TextureData* textureData,
                                         const std::string& filePath)
{
    recordOf(filePath)._textureNames.push_back(id);
    storeRecord(_textures, _textureSources, id, textureData, filePath);
}

void ArmatureDataManager::removeTextureData(const std::string& id)
{
    removeRecord(_textures, _textureSources, id);
}

void ArmatureDataManager::addArmatureFileInfo(const std::string& filePath)
{
    // Creates the file's entry before loading, so getConfigFileRecord finds a record, possibly an
    // empty one, from here on.
    recordOf(filePath);
    // Set before the load starts, since isAutoLoadSpriteFile is how readers learn whether to load
    // the listed sheets. The flag is shared by the whole manager and keeps its value until the
    // next addArmatureFileInfo or addArmatureFileInfoAsync call.
    _autoLoadSpriteFile = true;
    DataReaderHelper::getInstance()->loadFile(filePath);
}

void ArmatureDataManager::addArmatureFileInfo(const std::string& imagePath, const std::string& plistPath,
                                              const std::string& filePath)
{
    recordOf(filePath);
    _autoLoadSpriteFile = false;
    DataReaderHelper::getInstance()->loadFile(filePath);
    // The order of the two paths is reversed here: this method takes the image first,
    // addSpriteFrameFromFile the plist. Both are strings, so the compiler would not notice a swap.
    // Leaving out filePath keeps the plist off this file's record.
    addSpriteFrameFromFile(plistPath, imagePath);
}

void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& filePath, Ref* target, SEL_SCHEDULE callback)
{
    recordOf(filePath);
    _autoLoadSpriteFile = true;
    DataReaderHelper::getInstance()->loadFileAsync("", "", filePath, target, callback);
}

void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& imagePath, const std::string& plistPath,
                                                   const std::string& filePath, Ref* target, SEL_SCHEDULE callback)
{
    recordOf(filePath);
    _autoLoadSpriteFile = false;
    DataReaderHelper::getInstance()->loadFileAsync(imagePath, plistPath, filePath, target, callback);
    // Runs right after the load is queued, without waiting for the callback, so the frames are
    // requested before the background work reports back.
    addSpriteFrameFromFile(plistPath, imagePath);
}

void ArmatureDataManager::addSpriteFrameFromFile(const std::string& plistPath, const std::string& imagePath,
                                                 const std::string& filePath)
{
    recordOf(filePath)._plistFiles.push_back(plistPath);
    ArmatureFrameCacheLoader::getInstance()->addSpriteFrameFromFile(plistPath, imagePath);
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& filePath)
{
    const auto found = _fileRecords.find(filePath);
    if (found != _fileRecords.end()) {
        // The lists are moved out first, because erasing the entry destroys the record that found
        // points to.
        const ConfigFileRecord record = std::move(found->second);
        _fileRecords.erase(found);
        {
            std::lock_guard<std::mutex> lock(_armaturesMutex);
            removeRecordsOf(_armatures, _armatureSources, record._armatureNames, filePath);
        }
        removeRecordsOf(_animations, _animationSources, record._animationNames, filePath);
        removeRecordsOf(_textures, _textureSources, record._textureNames, filePath);
        for (const std::string& plist : record._plistFiles) {
            SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(plist);
        }
    }
    // Runs even when the file has no record, so a later load is not skipped as already done.
    DataReaderHelper::forgetFile(filePath);
}

const ConfigFileRecord* ArmatureDataManager::getConfigFileRecord(const std::string& filePath) const
{
    const auto found = _fileRecords.find(filePath);
    // The pointer refers into the map. Adding other files does not move it, but removing this file
    // or destroying the manager invalidates it.
    return found == _fileRecords.end() ? nullptr : &found->second;
}

}  // namespace brimstudio
}  // namespace brim
