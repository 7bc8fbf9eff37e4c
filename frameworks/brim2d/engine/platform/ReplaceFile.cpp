/*
 * Saves bytes to a sibling file with the suffix .saving, then renames it over the target. The
 * rename comes only after write, flush, sync and close have all succeeded.
 */
#include "platform/ReplaceFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace brim {

namespace {

/** Writes, flushes and syncs; the first failing step's errno, or 0. */
int writeAndSync(FILE* file, const char* bytes, std::size_t size) {
    if (size && std::fwrite(bytes, 1, size, file) != size) {
        return errno ? errno : EIO;
    }
    if (std::fflush(file) != 0 || ::fsync(::fileno(file)) != 0) {
        return errno ? errno : EIO;
    }
    return 0;
}

}  // namespace

bool replaceFile(const std::string& path, const char* bytes, std::size_t size,
                 std::string* problem) {
    const std::string temporary = path + ".saving";
    // Cleared so that a stale value is not reported as the reason; EIO stands in when a call fails
    // without setting errno.
    errno = 0;
    FILE* file = std::fopen(temporary.c_str(), "wb");
    int error = file ? writeAndSync(file, bytes, size) : (errno ? errno : EIO);
    // Closes even after a failed write, but keeps the earlier error.
    if (file && std::fclose(file) != 0 && !error) {
        error = errno ? errno : EIO;
    }
    if (!error && std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = errno ? errno : EIO;
    }
    if (!error) {
        return true;
    }
    std::remove(temporary.c_str());
    if (problem) {
        *problem = std::strerror(error);
    }
    return false;
}

}  // namespace brim
