/*
 * Keeps one process-wide set of hooks and puts fallbacks behind the file and log hooks. Each call
 * looks at the set installed last, so replacing the hooks takes effect at once.
 */
#include "RuntimeHooks.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace spine {
namespace runtime {

namespace {

RuntimeHooks& installedHooks()
{
    // Created on the first call, so even a static initializer elsewhere can install hooks.
    static RuntimeHooks hooks;
    return hooks;
}

std::optional<std::string> readWithCLibrary(const std::string& path)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        return std::nullopt;
    }
    std::string bytes;
    char chunk[8192];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
        bytes.append(chunk, got);
    }
    // fread returns 0 at the end of the file and on an error alike; part of a file must not pass
    // for the whole.
    if (std::ferror(file.get())) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace

void setRuntimeHooks(RuntimeHooks hooks)
{
    installedHooks() = std::move(hooks);
}

const RuntimeHooks& runtimeHooks()
{
    return installedHooks();
}

void logLine(const std::string& line)
{
    const auto& log = installedHooks().log;
    if (log) {
        log(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

std::optional<std::string> readWholeFile(const std::string& path)
{
    const auto& read = installedHooks().readFile;
    if (!read) {
        return readWithCLibrary(path);
    }
    int length = 0;
    // Owning the buffer here frees it on each return path.
    std::unique_ptr<char, void (*)(void*)> buffer(read(path, &length), &std::free);
    if (!buffer || length < 0) {
        return std::nullopt;
    }
    // Built from the length, so zero bytes inside the file survive.
    return std::string(buffer.get(), size_t(length));
}

} // namespace runtime
} // namespace spine
