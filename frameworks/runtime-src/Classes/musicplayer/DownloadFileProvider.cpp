#include "DownloadFileProvider.h"

#include "MediaCacheFiles.h"
#include "MediaDownloader.h"
#include "MediaFormatSniffer.h"
#include "PlayerContext.h"
#include "PlayerLog.h"

#include "musicplayer/net/Utils.h"

#include <cstring>
#include <new>

namespace musicplayer {

DownloadFileProvider::DownloadFileProvider(const std::string& url, const std::string& cachePath)
    : _cachePath(cachePath)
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
        deleteMediaCacheFiles(_cachePath);
        deleteFile(_cachePath);
    }
}

bool DownloadFileProvider::open()
{
    local = false;
    if (format == kFormatUnknown) {
        playerLog("unknown media fmt.");
        return false;
    }
    _downloader = new (std::nothrow) MediaDownloader();
    if (!_downloader) {
        playerLog("out of memory!");
        return false;
    }
    MediaRequest request;
    request.url = path;
    request.cachePath = _cachePath;
    request.tag = 0;
    request.callback = &DownloadFileProvider::reportComplete;
    request.callbackArgument = this;
    if (!_downloader->open(request)) {
        playerLog("open mediadownloader failed.");
        close();
        return false;
    }
    return true;
}

void DownloadFileProvider::close()
{
    if (!_downloader)
        return;
    // After clearCallback returns no completion runs on this provider.
    _downloader->clearCallback();
    _downloader->closeCache();
    _downloader->requestClose();
    _downloader->markClosed();
    _downloader = nullptr;
}

int DownloadFileProvider::readRange(int offset, void* buffer, int count)
{
    if (!_downloader || offset < 0)
        return -1;
    return _downloader->read(uint32_t(offset), static_cast<uint8_t*>(buffer), count);
}

int DownloadFileProvider::getStatus(MediaDownloadStatus* status)
{
    std::memset(status, 0, sizeof *status);
    if (!_downloader) {
        status->state = MediaDownloader::kFailed;
        return status->state;
    }
    return _downloader->getStatus(*status);
}

void DownloadFileProvider::reportComplete(MediaDownloader* downloader, void* argument)
{
    auto* self = static_cast<DownloadFileProvider*>(argument);
    MediaDownloadStatus status;
    downloader->getStatus(status);
    if (status.state != MediaDownloader::kFinished || status.error != 0 || status.total == 0 ||
        status.total != status.downloaded || !self->player)
        return;
    std::string dataPath = mediaDataPath(self->_cachePath);
    self->player->raise(kEventDownloadComplete, 0, const_cast<char*>(dataPath.c_str()));
}

}  // namespace musicplayer
