#pragma once

#include "NetFileProvider.h"

#include <mutex>

namespace musicplayer {

class MediaDownloader;

// A medium that a MediaDownloader fetches into its cache pair.
class DownloadFileProvider : public NetFileProvider {
public:
    DownloadFileProvider(const std::string& url, const std::string& cachePath);
    ~DownloadFileProvider() override;

    bool open() override;
    void close() override;
    int readRange(int offset, void* buffer, int count) override;
    int getStatus(MediaDownloadStatus* status) override;

    const std::string& cachePath() const { return _cachePath; }

private:
    static void reportComplete(MediaDownloader* downloader, void* argument);

    MediaDownloader* _downloader = nullptr;
    std::string _cachePath;
};

}  // namespace musicplayer
