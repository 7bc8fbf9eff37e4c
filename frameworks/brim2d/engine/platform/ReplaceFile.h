#pragma once

#include <cstddef>
#include <string>

namespace brim {

/**
 * Replaces the file at path with the bytes, all or nothing: they go to a
 * temporary file beside it, every write is checked and flushed to the disk,
 * and only then is the temporary renamed over the old file. A full disk or a
 * process killed mid-save therefore leaves the old file as it was.
 *
 * False on failure, with the reason in problem (when given); the old file is
 * untouched and the temporary is removed.
 */
bool replaceFile(const std::string& path, const char* bytes, std::size_t size,
                 std::string* problem = nullptr);

}  // namespace brim
