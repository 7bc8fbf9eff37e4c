/*
 * Supplies the skeleton runtime with the engine's way of loading page images, reading files and
 * logging. The page functions work as a pair through page.rendererObject: one stores a retained
 * texture atlas there, the other releases it. installEngineHooks hands them all over once.
 */
#include "editors/spine/SpineHooks.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "director/Director.h"
#include "editors/spine/runtime/Atlas.h"
#include "editors/spine/runtime/RuntimeHooks.h"
#include "foundation/Data.h"
#include "foundation/Log.h"
#include "platform/FileUtils.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureCache.h"

namespace spine {

namespace {

/** Room for four quads at first: a page's atlas doubles while a skeleton draws. */
constexpr std::ptrdiff_t kPageAtlasCapacity = 4;

void createPageTexture(runtime::AtlasPage& page, const std::string& path)
{
    brim::Texture2D* texture = brim::Director::getInstance()->getTextureCache()->addImage(path);
    if (!texture) {
        // The page keeps no texture atlas: its attachments are skipped when drawing.
        brim::log("Spine: cannot load the atlas page image %s", path.c_str());
        return;
    }
    brim::TextureAtlas* atlas = brim::TextureAtlas::createWithTexture(texture, kPageAtlasCapacity);
    if (!atlas) {
        return;
    }
    // The page keeps its own reference, which disposePageTexture gives back.
    atlas->retain();
    page.rendererObject = atlas;
    page.width = texture->getPixelsWide();
    page.height = texture->getPixelsHigh();
}

// A page whose image failed has no atlas and is passed over. Clearing the pointer makes a second
// call harmless.
void disposePageTexture(runtime::AtlasPage& page)
{
    if (page.rendererObject) {
        static_cast<brim::TextureAtlas*>(page.rendererObject)->release();
        page.rendererObject = nullptr;
    }
}

// Returns a malloc buffer that passes to the caller, to be released with free. On failure it
// returns null and leaves the length unwritten.
char* readFile(const std::string& path, int* length)
{
    const brim::Data data = brim::FileUtils::getInstance()->getDataFromFile(path);
    // The length is reported as an int, and the limit leaves room for the terminator within that
    // range.
    if (data.isNull() || data.getSize() > INT_MAX - 1) {
        return nullptr;
    }
    auto* buffer = static_cast<char*>(std::malloc(size_t(data.getSize()) + 1));
    if (!buffer) {
        return nullptr;
    }
    std::memcpy(buffer, data.getBytes(), size_t(data.getSize()));
    // The terminator is not counted: a file of 5 bytes takes 6 and reports 5.
    buffer[data.getSize()] = '\0';
    *length = int(data.getSize());
    return buffer;
}

} // namespace

void installEngineHooks()
{
    // A local static is initialised once, even with several threads, so later calls skip the
    // lambda.
    static const bool installed = [] {
        runtime::RuntimeHooks hooks;
        hooks.createPageTexture = &createPageTexture;
        hooks.disposePageTexture = &disposePageTexture;
        hooks.readFile = &readFile;
        // The line goes in as an argument, not as the format, so a percent sign in it prints as it
        // is.
        hooks.log = [](const std::string& line) { brim::log("%s", line.c_str()); };
        runtime::setRuntimeHooks(std::move(hooks));
        return true;
    }();
    (void)installed;
}

} // namespace spine
