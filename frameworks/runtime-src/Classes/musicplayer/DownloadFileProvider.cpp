#include "DownloadFileProvider.h"

#include "MediaCacheFiles.h"
#include "MediaDownloader.h"
#include "MediaFormatSniffer.h"
#include "PlayerContext.h"
#include "PlayerLog.h"

#include "musicplayer/net/Utils.h"

#include <cstring>
#include <new>

DownloadFileProvider::DownloadFileProvider(const std::string& url, const std::string& cachePath)
    : m_cachePath(cachePath)
{
    path = url;
    if (!cachePath.empty())
        format = mediaFormatFromExtension(getExtension(cachePath));
    if (format == kFormatUnknown && !url.empty())
        format = mediaFormatFromExtension(getExtension(url));
}

DownloadFileProvider::~DownloadFileProvider()
{
    close();
    if (deleteOnClose) {
        deleteMediaCacheFiles(m_cachePath);
        deleteFile(m_cachePath);
    }
}

bool DownloadFileProvider::open()
{
    local = false;
    if (format == kFormatUnknown) {
        playerLog("unknown media fmt.");
        return false;
    }
    m_downloader = new (std::nothrow) MediaDownloader();
    if (!m_downloader) {
        playerLog("out of memory!");
        return false;
    }
    MediaRequest request;
    request.url = path;
    request.cachePath = m_cachePath;
    request.tag = 0;
    request.callback = &DownloadFileProvider::reportComplete;
    request.callbackArgument = this;
    if (!m_downloader->open(request)) {
        playerLog("open mediadownloader failed.");
        close();
        return false;
    }
    return true;
}

void DownloadFileProvider::close()
{
    if (!m_downloader)
        return;
    // After clearCallback returns no completion runs on this provider.
    m_downloader->clearCallback();
    m_downloader->closeCache();
    m_downloader->requestClose();
    m_downloader->markClosed();
    m_downloader = nullptr;
}

int DownloadFileProvider::readRange(int offset, void* buffer, int count)
{
    if (!m_downloader || offset < 0)
        return -1;
    return m_downloader->read(uint32_t(offset), static_cast<uint8_t*>(buffer), count);
}

int DownloadFileProvider::getStatus(MediaDownloadStatus* status)
{
    std::memset(status, 0, sizeof *status);
    if (!m_downloader) {
        status->state = MediaDownloader::kFailed;
        return status->state;
    }
    return m_downloader->getStatus(*status);
}

void DownloadFileProvider::reportComplete(MediaDownloader* downloader, void* argument)
{
    auto* self = static_cast<DownloadFileProvider*>(argument);
    MediaDownloadStatus status;
    downloader->getStatus(status);
    if (status.state != MediaDownloader::kFinished || status.error != 0 || status.total == 0 ||
        status.total != status.downloaded || !self->player)
        return;
    std::string dataPath = mediaDataPath(self->m_cachePath);
    self->player->raise(kEventDownloadComplete, 0, const_cast<char*>(dataPath.c_str()));
}
