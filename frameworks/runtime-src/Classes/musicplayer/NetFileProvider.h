#pragma once

#include "PlayerInterfaces.h"

namespace musicplayer {

struct MediaDownloadStatus;

// A medium that arrives while it is read: reads wait, polling the transfer,
// until the wanted bytes are there, the transfer ends or the player aborts.
class NetFileProvider : public BaseMediaProvider {
public:
    static constexpr int kPollMs = 200;

    int read(void* buffer, int count) override;
    int seek(int offset, int whence) override;
    int getLength() override;
    std::string getHost() override { return _host; }
    int getDownloadSpeed() override { return _downloadSpeed; }

    // The bytes on disk contiguously from offset; a null buffer or a count of
    // 0 only moves the transfer's reader position.
    virtual int readRange(int offset, void* buffer, int count) = 0;
    virtual int getStatus(MediaDownloadStatus* status) = 0;

protected:
    // Takes the transfer's status into the provider; false while nothing
    // more than `wanted` bytes can be had yet and the transfer is running.
    bool pollStatus(int wanted);

    bool _finished = false;
    int32_t _downloadSpeed = 0;
    int32_t _position = 0;
    int32_t _endOffset = 0;
    std::string _host;
};

}  // namespace musicplayer
