/*
 * Maps string keys to textures, each entry holding one reference, and fills the map either
 * directly or through a loader thread. An asynchronous request goes from _requestQueue to the
 * loader, which decodes it onto _loadedQueue; a scheduled step on the main thread then builds the
 * texture, stores it and runs the callback. The two queues and the map have a mutex each, and no
 * path here holds two of them at once. _asyncRefCount counts the requests not yet completed and
 * decides when the step is unscheduled.
 */
#include "renderer/TextureCache.h"

#include <cstdio>

#include "renderer/FrameContext.h"
#include "director/Scheduler.h"
#include "foundation/Log.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "renderer/Texture2D.h"

namespace brim {

namespace {

std::string fullPathOf(const std::string& path)
{
    return FileUtils::getInstance()->fullPathForFilename(path);
}

}  // namespace

TextureCache::TextureCache() = default;

// The loader is joined first, so the queues and the map can then be walked without locks. The
// completion step is unscheduled before the members it works on go away.
TextureCache::~TextureCache()
{
    waitForQuit();
    unscheduleCompletion();
    // Loads decoded but never completed are dropped with their images.
    for (const std::unique_ptr<LoadedImage>& loaded : _loadedQueue) {
        if (loaded->image) {
            loaded->image->release();
        }
    }
    for (const auto& entry : _textures) {
        entry.second->release();
    }
}

std::string TextureCache::getDescription() const
{
    char text[64];
    std::snprintf(text, sizeof text, "<TextureCache | Number of textures = %d>", static_cast<int>(_textures.size()));
    return text;
}

// The map ----------------------------------------------------------------------

TextureCache::TextureMap::const_iterator TextureCache::findEntry(const std::string& key) const
{
    // The key is tried as given first, because addImage(Image*, key) stores under arbitrary keys
    // that need not be paths. Only a miss pays for the path lookup.
    auto entry = _textures.find(key);
    if (entry == _textures.end()) {
        entry = _textures.find(fullPathOf(key));
    }
    return entry;
}

// Takes over the caller's creation reference without retaining. Callers look the key up first:
// storing over an existing entry would lose the old texture's reference.
void TextureCache::storeTexture(const std::string& key, Texture2D* texture)
{
    std::lock_guard<std::mutex> lock(_texturesMutex);
    _textures[key] = texture;
}

void TextureCache::eraseEntry(TextureMap::const_iterator entry)
{
    // Read before the erase, which invalidates the iterator. The release comes after the lock is
    // gone, so the loader does not wait while a texture is destroyed.
    Texture2D* texture = entry->second;
    {
        std::lock_guard<std::mutex> lock(_texturesMutex);
        _textures.erase(entry);
    }
    texture->release();
}

// Called on the loader thread, hence the lock. The name must already be a full path, as no second
// lookup is made here.
bool TextureCache::isCached(const std::string& fileName) const
{
    std::lock_guard<std::mutex> lock(_texturesMutex);
    return _textures.count(fileName) != 0;
}

// Synchronous loads ----------------------------------------------------------------

Texture2D* TextureCache::addImage(const std::string& path)
{
    // The full path is the key, so different spellings that resolve to one file share one texture.
    const std::string fullPath = fullPathOf(path);
    if (fullPath.empty()) {
        log("TextureCache: an empty file name names no image");
        return nullptr;
    }
    const auto cached = _textures.find(fullPath);
    if (cached != _textures.end()) {
        return cached->second;
    }

    Image* image = new Image();
    Texture2D* texture = nullptr;
    if (image->initWithImageFile(fullPath)) {
        texture = new Texture2D();
        if (texture->initWithImage(image)) {
            // The creation reference passes to the cache and the caller gets a borrowed pointer,
            // which it must retain to keep the texture beyond its removal from the cache.
            storeTexture(fullPath, texture);
        } else {
            texture->release();
            texture = nullptr;
        }
    }
    // The image is needed only while the texture is initialised, so it is released on success and
    // failure alike.
    image->release();
    return texture;
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key)
{
    const auto cached = _textures.find(key);
    if (cached != _textures.end()) {
        return cached->second;
    }
    Texture2D* texture = new Texture2D();
    // On failure the creation reference is still ours, and releasing it leaves nothing behind in
    // the map.
    if (!texture->initWithImage(image)) {
        texture->release();
        return nullptr;
    }
    storeTexture(key, texture);
    // The creation reference is the cache's; the retain lets the texture
    // outlive a removal until the frame ends, for the caller's sake.
    texture->retain();
    texture->autorelease();
    return texture;
}

bool TextureCache::reloadTexture(const std::string& path)
{
    const std::string fullPath = fullPathOf(path);
    if (fullPath.empty()) {
        return false;
    }
    const auto cached = _textures.find(fullPath);
    if (cached == _textures.end()) {
        return addImage(path) != nullptr;
    }
    Image* image = new Image();
    // The && keeps a file that cannot be decoded from touching the cached texture. The entry stays
    // in the map whatever the result, so pointers held by users remain valid.
    const bool reloaded = image->initWithImageFile(fullPath) && cached->second->initWithImage(image);
    image->release();
    return reloaded;
}

// Lookup and removal ---------------------------------------------------------------

Texture2D* TextureCache::getTextureForKey(const std::string& key) const
{
    const auto entry = findEntry(key);
    return entry == _textures.end() ? nullptr : entry->second;
}

void TextureCache::removeTextureForKey(const std::string& key)
{
    const auto entry = findEntry(key);
    if (entry != _textures.end()) {
        eraseEntry(entry);
    }
}

void TextureCache::removeTexture(Texture2D* texture)
{
    if (!texture) {
        return;
    }
    // One hit is enough: each store in this class uses a newly created texture, so a texture sits
    // under one key. Returning at once also avoids advancing the erased iterator.
    for (auto entry = _textures.cbegin(); entry != _textures.cend(); ++entry) {
        if (entry->second == texture) {
            eraseEntry(entry);
            return;
        }
    }
}

void TextureCache::removeUnusedTextures()
{
    for (auto entry = _textures.cbegin(); entry != _textures.cend();) {
        // Taken before the erase, which invalidates only the erased element's iterator in an
        // unordered_map.
        auto next = std::next(entry);
        // A count of 1 is the cache's own reference. A texture fresh from addImage(Image*, key)
        // has 2, creation plus retain, until its autorelease is carried out, so it survives a call
        // made before that.
        if (entry->second->getReferenceCount() == 1) {
            eraseEntry(entry);
        }
        entry = next;
    }
}

void TextureCache::removeAllTextures()
{
    TextureMap textures;
    {
        std::lock_guard<std::mutex> lock(_texturesMutex);
        // Swapping empties the map in one short locked step; the releases then run on a local map
        // that the loader cannot see.
        textures.swap(_textures);
    }
    for (const auto& entry : textures) {
        entry.second->release();
    }
}

// Asynchronous loads -----------------------------------------------------------------

void TextureCache::addImageAsync(const std::string& path, const LoadCallback& callback)
{
    const std::string fullPath = fullPathOf(path);
    const auto cached = _textures.find(fullPath);
    if (cached != _textures.end()) {
        if (callback) {
            // For a cached file the callback runs before addImageAsync returns, so the caller must
            // be ready for it by then.
            callback(cached->second);
        }
        return;
    }

    // The thread starts with the first uncached request and is started again after a waitForQuit,
    // which resets the pointer. _needQuit has to be cleared first, or the new loader could return
    // as soon as it found the queue empty.
    if (!_loadingThread) {
        _needQuit = false;
        _loadingThread = std::make_unique<std::thread>(&TextureCache::loadImages, this);
    }
    scheduleCompletion();
    // Counts requests, not files: two requests for one file add 2, and each gets its own queue
    // entry and its own completion.
    ++_asyncRefCount;

    {
        std::lock_guard<std::mutex> lock(_requestMutex);
        _requestQueue.push_back(std::make_unique<AsyncLoadRequest>(AsyncLoadRequest{fullPath, callback}));
    }
    _sleepCondition.notify_one();
}

void TextureCache::unbindImageAsync(const std::string& path)
{
    const std::string fullPath = fullPathOf(path);
    std::lock_guard<std::mutex> lock(_loadedMutex);
    for (const std::unique_ptr<LoadedImage>& loaded : _loadedQueue) {
        if (loaded->request->fileName == fullPath) {
            // Only the callback goes. The entry stays queued, so its texture is still cached and
            // _asyncRefCount still comes down when the step reaches it.
            loaded->request->callback = nullptr;
            return;
        }
    }
}

void TextureCache::unbindAllImageAsync()
{
    std::lock_guard<std::mutex> lock(_loadedMutex);
    for (const std::unique_ptr<LoadedImage>& loaded : _loadedQueue) {
        loaded->request->callback = nullptr;
    }
}

// Images decoded by the time this returns stay in _loadedQueue, for the completion step or the
// destructor to deal with. With no loader running the call only sets the flag.
void TextureCache::waitForQuit()
{
    {
        // Set under the mutex the loader sleeps with, so it cannot miss it.
        std::lock_guard<std::mutex> lock(_requestMutex);
        _needQuit = true;
    }
    _sleepCondition.notify_one();
    if (_loadingThread) {
        _loadingThread->join();
        _loadingThread.reset();
    }
}

// The loader thread: decodes files, nothing else.
void TextureCache::loadImages()
{
    for (;;) {
        std::unique_ptr<AsyncLoadRequest> request;
        {
            std::unique_lock<std::mutex> lock(_requestMutex);
            _sleepCondition.wait(lock, [this] { return !_requestQueue.empty() || _needQuit; });
            // The quit flag alone does not end the loop. With three requests queued when _needQuit
            // is set, all three are decoded before the empty queue lets the thread return.
            if (_requestQueue.empty()) {
                return;
            }
            request = std::move(_requestQueue.front());
            _requestQueue.pop_front();
        }

        auto loaded = std::make_unique<LoadedImage>();
        // When an earlier load covers the file, the entry goes on with a null image and
        // completeLoad finds the texture in the map instead.
        if (!isBeingLoaded(request->fileName)) {
            Image* image = new Image();
            if (image->initWithImageFileThreadSafe(request->fileName)) {
                loaded->image = image;
            } else {
                // Still handed on: the requester is told with a null texture.
                image->release();
            }
        }
        loaded->request = std::move(request);
        // Appending in request order keeps completions first in, first out, which is what lets a
        // duplicate find the texture its predecessor stored.
        std::lock_guard<std::mutex> lock(_loadedMutex);
        _loadedQueue.push_back(std::move(loaded));
    }
}

// Whether an earlier load of the file makes decoding it again useless. The
// loaded queue is asked first: the main thread caches a texture before it
// takes its entry off that queue, so a file is always found in one of them.
bool TextureCache::isBeingLoaded(const std::string& fileName)
{
    {
        std::lock_guard<std::mutex> lock(_loadedMutex);
        for (const std::unique_ptr<LoadedImage>& loaded : _loadedQueue) {
            if (loaded->request->fileName == fileName) {
                return true;
            }
        }
    }
    return isCached(fileName);
}

void TextureCache::addImageAsyncCallBack(float /*dt*/)
{
    LoadedImage* front = nullptr;
    {
        std::lock_guard<std::mutex> lock(_loadedMutex);
        if (_loadedQueue.empty()) {
            return;
        }
        // The entry stays on the queue while its texture is made, without the lock, so the loader
        // can go on adding images and can still see that this file is taken.
        front = _loadedQueue.front().get();
    }
    // Only this thread takes entries off the queue, so the front stays put.
    Texture2D* texture = completeLoad(*front);

    std::unique_ptr<LoadedImage> loaded;
    {
        std::lock_guard<std::mutex> lock(_loadedMutex);
        loaded = std::move(_loadedQueue.front());
        _loadedQueue.pop_front();
    }
    // The entry is off the queue and the lock released by now, so the callback may itself request
    // or unbind loads.
    if (loaded->request->callback) {
        loaded->request->callback(texture);
    }

    // Counted down after the callback: if the last request's callback asks for another file, the
    // count goes 1, 2, 1 and the step stays scheduled.
    if (--_asyncRefCount <= 0) {
        _asyncRefCount = 0;
        unscheduleCompletion();
    }
}

// The texture a completed load stands for, cached; null when it could not load.
Texture2D* TextureCache::completeLoad(LoadedImage& loaded)
{
    // Ownership of the image moves here, so the entry no longer refers to it once it is released
    // below.
    Image* image = loaded.image;
    loaded.image = nullptr;
    const std::string& fileName = loaded.request->fileName;

    Texture2D* texture = nullptr;
    const auto cached = _textures.find(fileName);
    // Reached by a duplicate request, or when addImage loaded the file in the meantime; an image
    // decoded for nothing is simply released below.
    if (cached != _textures.end()) {
        texture = cached->second;
    } else if (image) {
        texture = new Texture2D();
        if (texture->initWithImage(image)) {
            storeTexture(fileName, texture);
            texture->retain();
            texture->autorelease();
        } else {
            texture->release();
            texture = nullptr;
        }
    }
    if (image) {
        image->release();
    }
    return texture;
}

// Idempotent, so a scheduler that dropped everything (a script restart) is
// asked again by the next request instead of leaving loads pending forever.
void TextureCache::scheduleCompletion()
{
    Scheduler* scheduler = frameContext().scheduler();
    // If the frame context now has another scheduler, the step is taken off the old one first, so
    // it does not run on both.
    if (scheduler != _completionScheduler) {
        unscheduleCompletion();
        scheduler->retain();
        _completionScheduler = scheduler;
    }
    const SEL_SCHEDULE step = BRIM_SCHEDULE_SELECTOR(TextureCache::addImageAsyncCallBack);
    if (!scheduler->isScheduled(step, this)) {
        scheduler->schedule(step, this, 0.0f, false);
    }
}

void TextureCache::unscheduleCompletion()
{
    if (_completionScheduler) {
        // Unscheduled before the release, since ours may be the last reference to the scheduler.
        _completionScheduler->unschedule(BRIM_SCHEDULE_SELECTOR(TextureCache::addImageAsyncCallBack), this);
        _completionScheduler->release();
        _completionScheduler = nullptr;
    }
}

// Listing -------------------------------------------------------------------------------

std::string TextureCache::getCachedTextureInfo() const
{
    std::string info;
    unsigned long totalBytes = 0;
    char line[4096];
    for (const auto& entry : _textures) {
        const Texture2D* texture = entry.second;
        const unsigned int bpp = texture->getBitsPerPixelForFormat();
        // Width times height times bits per pixel, over 8: 1024 x 1024 at 32 bpp gives 4,194,304
        // bytes, listed as 4096 KB. The KB figures round down.
        const unsigned long bytes = static_cast<unsigned long>(texture->getPixelsWide()) *
                                    static_cast<unsigned long>(texture->getPixelsHigh()) * bpp / 8;
        totalBytes += bytes;
        // snprintf cuts an entry that would overrun the line buffer, as a very long key could.
        std::snprintf(line, sizeof line, "\"%s\" rc=%lu id=%lu %lu x %lu @ %ld bpp => %lu KB\n", entry.first.c_str(),
                      static_cast<unsigned long>(texture->getReferenceCount()),
                      static_cast<unsigned long>(texture->getName()),
                      static_cast<unsigned long>(texture->getPixelsWide()),
                      static_cast<unsigned long>(texture->getPixelsHigh()), static_cast<long>(bpp), bytes / 1024);
        info += line;
    }
    std::snprintf(line, sizeof line, "TextureCache dumpDebugInfo: %ld textures, for %lu KB (%.2f MB)\n",
                  static_cast<long>(_textures.size()), totalBytes / 1024, static_cast<double>(totalBytes) / 1048576.0);
    info += line;
    return info;
}

}  // namespace brim
