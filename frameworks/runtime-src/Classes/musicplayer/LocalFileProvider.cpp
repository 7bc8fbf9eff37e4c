#include "LocalFileProvider.h"

#include "MediaFormatSniffer.h"
#include "PlayerLog.h"

#include "musicplayer/net/Utils.h"

#include <limits>

namespace musicplayer {

LocalFileProvider::LocalFileProvider(const std::string& filePath)
{
    path = filePath;
    local = true;
}

LocalFileProvider::~LocalFileProvider()
{
    _file.close();
    if (deleteOnClose)
        deleteFile(path);
}

bool LocalFileProvider::open()
{
    if (!_file.open(path, File::READ, File::MUST_EXIST)) {
        playerLog("%s: missing or unreadable; not opened", path.c_str());
        return false;
    }
    uint64_t size = _file.size();
    // Positions are 32-bit in the player: longer files are refused rather
    // than read with a wrapped length.
    if (size == File::kUnknownSize || size > uint64_t(std::numeric_limits<int32_t>::max())) {
        playerLog("%s: of unknown size or over 2 GB; not opened", path.c_str());
        _file.close();
        return false;
    }
    length = int32_t(size);
    format = sniffMediaFormat(_file);
    if (format == kFormatUnknown)
        format = mediaFormatFromExtension(getExtension(path));
    playerDebug("fmt:%d", format);
    if (format == kFormatUnknown)
        playerLog("%s: of no media format the player reads (it plays MP3 only); not opened", path.c_str());
    return format != kFormatUnknown;
}

int LocalFileProvider::read(void* buffer, int count)
{
    if (count <= 0)
        return -1;
    int32_t got = _file.read(buffer, uint32_t(count));
    return got > 0 ? got : -1;
}

int LocalFileProvider::seek(int offset, int whence)
{
    int32_t current = int32_t(_file.tell());
    int32_t target = seekTarget(offset, whence, current);
    if (target != current)
        _file.seek(uint64_t(target));
    return current;
}

void LocalFileProvider::close() { _file.close(); }

}  // namespace musicplayer
