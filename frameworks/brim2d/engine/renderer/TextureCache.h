#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "foundation/Ref.h"

namespace brim {

class Image;
class Scheduler;
class Texture2D;

/**
 * One Texture2D per image file, keyed by the file's full path, so every
 * user of an image shares one GL texture. Each cached texture carries one
 * reference owned by the cache.
 *
 * Images load on the main thread (addImage) or in the background
 * (addImageAsync): a loader thread decodes the files and a step scheduled
 * on the Director's scheduler while loads are pending turns one decoded
 * image per frame into a texture and calls the requester back. Call
 * waitForQuit before the cache goes.
 *
 * Everything but the loader belongs to the main thread.
 */
class TextureCache : public Ref {
public:
    using LoadCallback = std::function<void(Texture2D*)>;

    TextureCache();
    ~TextureCache() override;
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    virtual std::string getDescription() const;

    /** The cached texture for the file, else a newly loaded one; null when it cannot load. */
    Texture2D* addImage(const std::string& path);
    /**
     * The texture cached under that very key, else a new one made from the
     * image and cached under it; null, with nothing cached, when the image
     * cannot become a texture.
     */
    Texture2D* addImage(Image* image, const std::string& key);

    /**
     * Calls back at once for a cached file; otherwise decodes it on the
     * loader and calls back on the main thread with the texture, or with
     * null when the file cannot be loaded. Two requests for one file decode
     * it once.
     */
    virtual void addImageAsync(const std::string& path, const LoadCallback& callback);
    /** Forgets the callback of the first decoded, not yet completed load of the file. */
    virtual void unbindImageAsync(const std::string& path);
    /** Forgets the callbacks of every decoded, not yet completed load. */
    virtual void unbindAllImageAsync();

    /** The texture under the key, else under the key's full path; null when neither. */
    Texture2D* getTextureForKey(const std::string& key) const;
    void removeTextureForKey(const std::string& key);
    void removeTexture(Texture2D* texture);
    /** Releases every texture nobody but the cache holds. */
    void removeUnusedTextures();
    void removeAllTextures();
    /** Loads a cached texture's file again into the same texture object. */
    bool reloadTexture(const std::string& path);

    /**
     * The completion step the scheduler runs every frame while loads are
     * pending: makes the texture of at most one decoded image and calls
     * its requester back.
     */
    void addImageAsyncCallBack(float dt);

    /** Lets the loader finish the requests it has, then joins it. */
    void waitForQuit();

    /** One line per texture with its size and memory, then the totals. */
    std::string getCachedTextureInfo() const;

private:
    struct AsyncLoadRequest {
        std::string fileName;
        LoadCallback callback;
    };
    struct LoadedImage {
        std::unique_ptr<AsyncLoadRequest> request;
        Image* image = nullptr;  // null when there was nothing to decode or it failed
    };
    using TextureMap = std::unordered_map<std::string, Texture2D*>;

    void loadImages();
    bool isBeingLoaded(const std::string& fileName);
    bool isCached(const std::string& fileName) const;
    Texture2D* completeLoad(LoadedImage& loaded);
    void scheduleCompletion();
    void unscheduleCompletion();

    TextureMap::const_iterator findEntry(const std::string& key) const;
    // Every change of the map goes through these, under the lock the loader reads with.
    void storeTexture(const std::string& key, Texture2D* texture);
    void eraseEntry(TextureMap::const_iterator entry);

    std::unique_ptr<std::thread> _loadingThread;
    std::deque<std::unique_ptr<AsyncLoadRequest>> _requestQueue;
    std::deque<std::unique_ptr<LoadedImage>> _loadedQueue;
    std::mutex _requestMutex;
    std::mutex _loadedMutex;
    std::condition_variable _sleepCondition;
    std::atomic<bool> _needQuit{false};
    int _asyncRefCount = 0;
    // The scheduler running the completion step, retained while it does.
    Scheduler* _completionScheduler = nullptr;

    TextureMap _textures;
    // Held by the main thread while it changes the map and by the loader
    // while it looks a name up; the main thread's own reads take no lock.
    mutable std::mutex _texturesMutex;
};

}  // namespace brim
