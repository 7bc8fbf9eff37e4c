#pragma once

#include <string>

namespace musicplayer {

// A cached medium is a pair of files beside one base path: the data file
// holds the content bytes at their own offsets, the map file one bit per
// 4096-byte block that has arrived.
constexpr unsigned kMediaBlockSize = 4096;

inline std::string mediaDataPath(const std::string& cachePath) { return cachePath + ".qvdat"; }
inline std::string mediaMapPath(const std::string& cachePath) { return cachePath + ".qvmap"; }
// The validator ("ETag: ..." or "Last-Modified: ...") of the response that
// started the cache: a resumed range must come from the same version of the
// file.
inline std::string mediaValidatorPath(const std::string& cachePath) { return cachePath + ".qvtag"; }
void deleteMediaCacheFiles(const std::string& cachePath);

// A cache path is used as given (absolute or relative) but never climbs out
// of its folder nor carries control characters.
bool isSafeCachePath(const std::string& cachePath);

}  // namespace musicplayer
