/*
 * Exercises TextureCache against PNG files written into a temporary folder, with the test itself
 * driving the scheduler that delivers asynchronous loads. Synchronous tests check pointers and
 * reference counts: one texture per resolved path, owned by the cache. Asynchronous tests follow a
 * fixed order: request, wait for the loader to end, run one frame that starts the step's clock,
 * then run one frame per expected delivery. Deliveries records the callbacks so that their order
 * and textures can be compared. The piped test is the exception, since it must feed the loader
 * while it is still running.
 */
#include <GL/glew.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "../platform/TempFolder.h"
#include "TextureTestContext.h"
#include "director/Director.h"
#include "director/Scheduler.h"
#include "platform/FileUtils.h"
#include "renderer/TextureCache.h"

using namespace brim;
using brim::testing::TextureTestContext;
using fixtures::Bytes;

namespace {

std::string asString(const Bytes& bytes)
{
    // The length comes from the iterators and not from a terminator, so zero bytes inside a PNG
    // survive the conversion.
    return std::string(bytes.begin(), bytes.end());
}

// Gives a test its own cache and folder on top of the texture context. The frame helpers stand in
// for the main loop: without a call to frame(), no finished load that went through the loader
// reaches its callback.
class TextureCacheTest : public TextureTestContext {
protected:
    void SetUp() override
    {
        TextureTestContext::SetUp();
        _cache = new TextureCache();
    }

    void TearDown() override
    {
        // The loader thread has to end before the base class tears down, or it could still be
        // working while the context goes away.
        _cache->waitForQuit();
        TextureTestContext::TearDown();
        _cache->release();
    }

    // A width x height opaque PNG in the temp folder; returns its full path.
    std::string writePng(const std::string& name, int width, int height)
    {
        return _folder.write(name, asString(fixtures::makeSolidRgbaPng(width, height, {10, 20, 30, 255})));
    }

    static Scheduler* scheduler() { return Director::getInstance()->getScheduler(); }

    bool completionScheduled() const
    {
        // The step is identified by selector and target together, so a step scheduled for a
        // different cache does not count here.
        return scheduler()->isScheduled(BRIM_SCHEDULE_SELECTOR(TextureCache::addImageAsyncCallBack), _cache);
    }

    static void frame() { scheduler()->update(1.0f / 60); }
    // The scheduler's first frame for a newly scheduled step only starts its clock.
    static void startStep() { frame(); }

    TempFolder _folder;
    // Holds the reference that new gave it; TearDown releases it. Tests borrow the pointer and
    // must leave that reference alone.
    TextureCache* _cache = nullptr;
};

// Records what each callback received, in order.
struct Deliveries {
    std::vector<std::pair<int, Texture2D*>> calls;
    TextureCache::LoadCallback callback(int id)
    {
        // The lambda keeps the address of this recorder, so the Deliveries object must neither
        // move nor die before its last callback has run or been dropped.
        return [this, id](Texture2D* texture) { calls.emplace_back(id, texture); };
    }
};

// --- Synchronous loads and sharing ----------------------------------------------

TEST_F(TextureCacheTest, SharesOneTexturePerFullPath)
{
    const std::string path = writePng("sprites/hero.png", 4, 2);
    // With the sprites folder searched, the bare name "hero.png" resolves to the same full path as
    // the absolute one. The lookups below therefore have to meet in one entry.
    FileUtils::getInstance()->addSearchPath(_folder.path() + "sprites/");

    Texture2D* texture = _cache->addImage(path);
    ASSERT_NE(texture, nullptr);
    // The single reference is the cache's own; callers get a borrowed pointer and must retain it
    // to keep it.
    EXPECT_EQ(texture->getReferenceCount(), 1u);
    EXPECT_EQ(_cache->addImage(path), texture);
    EXPECT_EQ(_cache->addImage("hero.png"), texture);
    EXPECT_EQ(_cache->getTextureForKey("hero.png"), texture);
    EXPECT_EQ(texture->getPixelsWide(), 4);
    EXPECT_EQ(_cache->getDescription(), "<TextureCache | Number of textures = 1>");
    // The picture takes 4 x 2 pixels of 4 bytes, 32 bytes in all, which whole kilobytes show as 0
    // KB.
    EXPECT_EQ(_cache->getCachedTextureInfo(),
              "\"" + path + "\" rc=1 id=" + std::to_string(texture->getName()) +
                  " 4 x 2 @ 32 bpp => 0 KB\n"
                  "TextureCache dumpDebugInfo: 1 textures, for 0 KB (0.00 MB)\n");
}

TEST_F(TextureCacheTest, FilesThatDoNotLoadCacheNothing)
{
    // These bytes begin with the full eight-byte PNG signature, so recognising the format is not
    // enough to reject them: the decoding itself has to fail.
    const std::string corrupt = _folder.write("corrupt.png", "\x89PNG\r\n\x1a\nnot really");
    EXPECT_EQ(_cache->addImage(_folder.path() + "missing.png"), nullptr);
    EXPECT_EQ(_cache->addImage(corrupt), nullptr);
    EXPECT_EQ(_cache->addImage(""), nullptr);
    // The summary line stands alone, which shows that none of the three failures left an entry
    // behind.
    EXPECT_EQ(_cache->getCachedTextureInfo(), "TextureCache dumpDebugInfo: 0 textures, for 0 KB (0.00 MB)\n");
}

TEST_F(TextureCacheTest, ImageUnderAKey)
{
    Image* empty = new Image();
    // An image that was never given pixels makes no texture, and the failed attempt must not
    // occupy the key.
    EXPECT_EQ(_cache->addImage(empty, "/broken"), nullptr);
    EXPECT_EQ(_cache->getTextureForKey("/broken"), nullptr);

    Image* image = decodedImage(fixtures::makeSolidRgbaPng(2, 2, {1, 2, 3, 255}));
    Texture2D* texture = _cache->addImage(image, "/digits");
    ASSERT_NE(texture, nullptr);
    // The key is already taken, so the cached texture comes back although the image passed in is
    // unusable. The existing entry wins over the new image.
    EXPECT_EQ(_cache->addImage(empty, "/digits"), texture);
    // Clearing the pool drops references that are waiting for autorelease. What remains afterwards
    // is the cache's single reference.
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(texture->getReferenceCount(), 1u);
    image->release();
    empty->release();
}

TEST_F(TextureCacheTest, RemovingUnusedTexturesKeepsRetainedOnes)
{
    Texture2D* kept = _cache->addImage(writePng("kept.png", 2, 2));
    Texture2D* unused = _cache->addImage(writePng("unused.png", 2, 2));
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(unused, nullptr);
    kept->retain();  // as a sprite showing it would
    // A count of 1 means that the cache alone holds the texture. Here kept stands at 2 and unused
    // at 1, so just the second one goes.
    _cache->removeUnusedTextures();
    EXPECT_EQ(_cache->getTextureForKey(_folder.path() + "kept.png"), kept);
    EXPECT_EQ(_cache->getTextureForKey(_folder.path() + "unused.png"), nullptr);
    kept->release();
}

TEST_F(TextureCacheTest, RemovalByTextureAndByKey)
{
    const std::string first = writePng("first.png", 2, 2);
    const std::string second = writePng("second.png", 2, 2);
    Texture2D* texture = _cache->addImage(first);
    ASSERT_NE(_cache->addImage(second), nullptr);

    // A null texture and an unknown key are both accepted and change nothing, as the count of 2
    // below confirms.
    _cache->removeTexture(nullptr);
    _cache->removeTextureForKey("never-cached.png");
    EXPECT_EQ(_cache->getDescription(), "<TextureCache | Number of textures = 2>");

    // This extra reference keeps the texture alive through its removal, so the count can still be
    // read: 2 before, 1 after.
    texture->retain();
    _cache->removeTexture(texture);
    EXPECT_EQ(texture->getReferenceCount(), 1u);  // the cache gave back its reference
    EXPECT_EQ(_cache->getTextureForKey(first), nullptr);
    texture->release();

    _cache->removeTextureForKey(second);
    EXPECT_EQ(_cache->getTextureForKey(second), nullptr);
    // Both entries are gone by now, so one file is loaded again to give removeAllTextures
    // something to remove.
    ASSERT_NE(_cache->addImage(first), nullptr);
    _cache->removeAllTextures();
    EXPECT_EQ(_cache->getDescription(), "<TextureCache | Number of textures = 0>");
}

TEST_F(TextureCacheTest, ReloadLoadsTheFileIntoTheSameTexture)
{
    const std::string path = writePng("grows.png", 2, 2);
    Texture2D* texture = _cache->addImage(path);
    ASSERT_NE(texture, nullptr);
    // Overwrites the same file with a picture of another size. The pointer must stay the same
    // while the size changes, so that whoever holds the texture sees the new picture.
    writePng("grows.png", 8, 4);
    EXPECT_TRUE(_cache->reloadTexture(path));
    EXPECT_EQ(_cache->getTextureForKey(path), texture);
    EXPECT_EQ(texture->getPixelsWide(), 8);
    EXPECT_EQ(texture->getPixelsHigh(), 4);

    _folder.write("grows.png", "no longer an image");
    EXPECT_FALSE(_cache->reloadTexture(path));

    const std::string fresh = writePng("fresh.png", 2, 2);
    // Reloading a path that was never cached acts as a first load: it succeeds and leaves an
    // entry.
    EXPECT_TRUE(_cache->reloadTexture(fresh));
    EXPECT_NE(_cache->getTextureForKey(fresh), nullptr);
    EXPECT_FALSE(_cache->reloadTexture(_folder.path() + "missing.png"));
}

// --- Asynchronous loads ---------------------------------------------------------

TEST_F(TextureCacheTest, CachedFileIsDeliveredAtOnce)
{
    const std::string path = writePng("cached.png", 2, 2);
    Texture2D* texture = _cache->addImage(path);
    Deliveries deliveries;
    _cache->addImageAsync(path, deliveries.callback(1));
    // The callback has already run inside addImageAsync: no frame was driven, and no step was
    // scheduled for it.
    ASSERT_EQ(deliveries.calls.size(), 1u);
    EXPECT_EQ(deliveries.calls[0].second, texture);
    EXPECT_FALSE(completionScheduled());
}

TEST_F(TextureCacheTest, OneTexturePerFrameThenTheStepStops)
{
    const std::vector<std::string> paths = {writePng("a.png", 2, 2), writePng("b.png", 4, 4),
                                            writePng("c.png", 8, 8)};
    Deliveries deliveries;
    for (size_t i = 0; i < paths.size(); ++i) {
        _cache->addImageAsync(paths[i], deliveries.callback(int(i)));
    }
    EXPECT_TRUE(completionScheduled());
    _cache->waitForQuit();  // the loader finishes every request before it ends
    // All three images are decoded by now, yet this frame delivers none, because it merely starts
    // the step's clock.
    startStep();
    ASSERT_TRUE(deliveries.calls.empty());

    // Frame 1 must bring id 0, frame 2 id 1 and frame 3 id 2. Checking the count after each frame
    // catches two deliveries at once as well as a frame that brings none.
    for (size_t expected = 1; expected <= paths.size(); ++expected) {
        frame();
        ASSERT_EQ(deliveries.calls.size(), expected);
        const auto& [id, texture] = deliveries.calls.back();
        EXPECT_EQ(id, int(expected - 1));
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(_cache->getTextureForKey(paths[expected - 1]), texture);
    }
    // The third delivery was the last one outstanding, so the step has taken itself off the
    // scheduler.
    EXPECT_FALSE(completionScheduled());

    // A new request starts a new loader and schedules the step again.
    _cache->addImageAsync(writePng("d.png", 2, 2), deliveries.callback(3));
    EXPECT_TRUE(completionScheduled());
    _cache->waitForQuit();
    startStep();
    frame();
    ASSERT_EQ(deliveries.calls.size(), 4u);
    EXPECT_NE(deliveries.calls.back().second, nullptr);
    PoolManager::getInstance()->getCurrentPool()->clear();
    // After the pool is cleared, an asynchronously loaded texture is held like a synchronous one,
    // by the cache alone.
    EXPECT_EQ(deliveries.calls.back().second->getReferenceCount(), 1u);
}

TEST_F(TextureCacheTest, FailedLoadCallsBackWithNullAndCountsAsDone)
{
    // Plain text fails in decoding, while the missing file of the other request fails in reading.
    // Both have to end in a null callback.
    const std::string corrupt = _folder.write("corrupt.png", "neither PNG nor anything else");
    Deliveries deliveries;
    _cache->addImageAsync(_folder.path() + "missing.png", deliveries.callback(1));
    _cache->addImageAsync(corrupt, deliveries.callback(2));
    _cache->waitForQuit();
    startStep();
    frame();
    frame();
    ASSERT_EQ(deliveries.calls.size(), 2u);
    EXPECT_EQ(deliveries.calls[0], std::make_pair(1, static_cast<Texture2D*>(nullptr)));
    EXPECT_EQ(deliveries.calls[1], std::make_pair(2, static_cast<Texture2D*>(nullptr)));
    // A failed request must still be counted off. If it were not, the step would stay scheduled
    // waiting for a load that has already ended.
    EXPECT_FALSE(completionScheduled());
    EXPECT_EQ(_cache->getDescription(), "<TextureCache | Number of textures = 0>");
}

// The file is a pipe the test writes into once: a second decode would find
// nobody writing and wait, and its callback would never come.
TEST_F(TextureCacheTest, TwoRequestsForOneFileDecodeItOnce)
{
    const std::string path = _folder.path() + "piped.png";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    Deliveries deliveries;
    _cache->addImageAsync(path, deliveries.callback(1));
    _cache->addImageAsync(path, deliveries.callback(2));

    // One deadline covers both loops below, so a loader that never opens or never finishes the
    // file fails the test instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int writer = -1;
    while (writer < 0 && std::chrono::steady_clock::now() < deadline) {
        // Opening a pipe for writing without blocking fails while nobody has it open for reading.
        // Success therefore proves that the loader has reached the file.
        writer = open(path.c_str(), O_WRONLY | O_NONBLOCK);  // fails until the loader opens it
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GE(writer, 0) << "the loader never read the file";
    const Bytes png = fixtures::makeSolidRgbaPng(2, 2, {9, 9, 9, 255});
    ASSERT_EQ(write(writer, png.data(), png.size()), ssize_t(png.size()));
    // Closing the only writer is what gives the loader its end of file; left open, the read would
    // go on waiting for more bytes.
    close(writer);

    // Becomes 1 once a frame ends with exactly one delivery. If the count jumps from 0 to 2 it is
    // still 0, and the assertion in the loop fails.
    size_t firstFrameSeen = 0;
    while (deliveries.calls.size() < 2 && std::chrono::steady_clock::now() < deadline) {
        frame();
        if (deliveries.calls.size() == 1 && firstFrameSeen == 0) {
            firstFrameSeen = 1;
        }
        // Both on one frame would break the one-texture-per-frame rule.
        ASSERT_FALSE(firstFrameSeen == 0 && deliveries.calls.size() == 2);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (deliveries.calls.size() < 2) {
        // Let a loader stuck on a second read see the end of the file.
        const int late = open(path.c_str(), O_WRONLY | O_NONBLOCK);
        // The open succeeds only if a reader is waiting. Closing at once ends that read, so the
        // loader can finish and TearDown's waitForQuit can return.
        if (late >= 0) {
            close(late);
        }
        FAIL() << "the second request decoded the file again";
    }
    EXPECT_EQ(deliveries.calls[0].first, 1);
    EXPECT_EQ(deliveries.calls[1].first, 2);
    ASSERT_NE(deliveries.calls[0].second, nullptr);
    // Sharing one pointer shows that the second request was served from the first one's result.
    EXPECT_EQ(deliveries.calls[1].second, deliveries.calls[0].second);
    EXPECT_FALSE(completionScheduled());
}

TEST_F(TextureCacheTest, UnboundCallbacksAreSkippedButTexturesStillCached)
{
    const std::string one = writePng("one.png", 2, 2);
    const std::string two = writePng("two.png", 2, 2);
    const std::string three = writePng("three.png", 2, 2);
    Deliveries deliveries;
    _cache->addImageAsync(one, deliveries.callback(1));
    _cache->addImageAsync(two, deliveries.callback(2));
    _cache->addImageAsync(three, deliveries.callback(3));
    _cache->waitForQuit();

    // The loader has ended, so this request is already decoded and waits for its frame. Unbinding
    // drops the callback but not the image.
    _cache->unbindImageAsync(two);
    startStep();
    // The first frame delivers request 1. The second one caches the texture of two without calling
    // anybody, so a single call is recorded after both.
    frame();
    frame();
    ASSERT_EQ(deliveries.calls.size(), 1u);
    EXPECT_EQ(deliveries.calls[0].first, 1);
    EXPECT_NE(_cache->getTextureForKey(two), nullptr);

    // Of the three requests only the last is still waiting; it too must become a texture,
    // silently, on the next frame.
    _cache->unbindAllImageAsync();
    frame();
    EXPECT_EQ(deliveries.calls.size(), 1u);
    EXPECT_NE(_cache->getTextureForKey(three), nullptr);
    EXPECT_FALSE(completionScheduled());
}

TEST_F(TextureCacheTest, RequestAfterTheSchedulerDroppedEverythingStillCompletes)
{
    Deliveries deliveries;
    _cache->addImageAsync(writePng("first.png", 2, 2), deliveries.callback(1));
    // This takes away the step while the first load is still outstanding. The next request must
    // find the step missing and schedule it again, rather than rely on an earlier load having done
    // so.
    scheduler()->unscheduleAll();  // as a script restart does
    _cache->addImageAsync(writePng("second.png", 2, 2), deliveries.callback(2));
    EXPECT_TRUE(completionScheduled());
    _cache->waitForQuit();
    startStep();
    frame();
    frame();
    // The rescheduled step serves both requests, including the one made before the scheduler was
    // emptied.
    EXPECT_EQ(deliveries.calls.size(), 2u);
    EXPECT_FALSE(completionScheduled());
}

TEST_F(TextureCacheTest, DestroyingWithPendingLoadsStopsTheStep)
{
    // A separate cache is used because the test destroys it, whereas TearDown still needs _cache.
    TextureCache* doomed = new TextureCache();
    Deliveries deliveries;
    doomed->addImageAsync(writePng("pending.png", 2, 2), deliveries.callback(1));
    doomed->release();  // joins the loader and drops the decoded image
    EXPECT_FALSE(scheduler()->isScheduled(BRIM_SCHEDULE_SELECTOR(TextureCache::addImageAsyncCallBack), doomed));
    frame();
    // The pending callback is dropped, not called with null, so a requester hears nothing when the
    // cache dies first.
    EXPECT_TRUE(deliveries.calls.empty());
}

}  // namespace
