#include "LocalFileProvider.h"

#include "MediaFormatSniffer.h"
#include "PlayerLog.h"

#include "extensions/platform/utils/Utils.h"

#include <cstdio>
#include <limits>

LocalFileProvider::LocalFileProvider(const std::string& filePath)
{
    path = filePath;
    local = true;
}

LocalFileProvider::~LocalFileProvider()
{
    m_file.close();
    if (deleteOnClose)
        deleteFile(path);
}

bool LocalFileProvider::open()
{
    if (!m_file.open(path, CFile::READ, CFile::MUST_EXIST))
        return false;
    uint64_t size = m_file.size();
    // Positions are 32-bit in the player: longer files are refused rather
    // than read with a wrapped length.
    if (size == CFile::kUnknownSize || size > uint64_t(std::numeric_limits<int32_t>::max())) {
        m_file.close();
        return false;
    }
    length = int32_t(size);
    format = sniffMediaFormat(m_file);
    if (format == kFormatUnknown)
        format = mediaFormatFromExtension(getExtension(path));
    playerDebug("fmt:%d", format);
    return format != kFormatUnknown;
}

int LocalFileProvider::read(void* buffer, int count)
{
    if (count <= 0)
        return -1;
    int32_t got = m_file.read(buffer, uint32_t(count));
    return got > 0 ? got : -1;
}

int LocalFileProvider::seek(int offset, int whence)
{
    int32_t current = int32_t(m_file.tell());
    int32_t target = seekTarget(offset, whence, current);
    if (target != current)
        m_file.seek(uint64_t(target));
    return current;
}

void LocalFileProvider::close() { m_file.close(); }
