#pragma once

#include <functional>
#include <optional>
#include <string>

namespace spine {
namespace runtime {

struct AtlasPage;

/**
 * The four ways the skeleton runtime reaches whoever hosts it. The runtime
 * knows no engine type: the host gives each atlas page a texture, releases it
 * again, reads whole files and takes the runtime's log lines. Unset hooks fall
 * back to doing nothing for textures (a page then keeps the size its atlas
 * line gives), to the C library for files and to standard error for lines.
 */
struct RuntimeHooks {
    /** Sets the page's rendererObject, width and height for the image at path. */
    std::function<void(AtlasPage& page, const std::string& path)> createPageTexture;
    /** Releases what createPageTexture stored in the page. */
    std::function<void(AtlasPage& page)> disposePageTexture;
    /**
     * The whole file: a NUL-terminated buffer made with std::malloc, which
     * the runtime frees with std::free, and its length without the NUL; or
     * null, leaving length unwritten.
     */
    std::function<char*(const std::string& path, int* length)> readFile;
    /** One line of the runtime's log, without its newline. */
    std::function<void(const std::string& line)> log;
};

/** Installs the hooks for every later load; main thread only. */
void setRuntimeHooks(RuntimeHooks hooks);
const RuntimeHooks& runtimeHooks();

/** The line through the log hook. */
void logLine(const std::string& line);

/** The file's bytes through the read hook, or nothing when it cannot be read. */
std::optional<std::string> readWholeFile(const std::string& path);

} // namespace runtime
} // namespace spine
