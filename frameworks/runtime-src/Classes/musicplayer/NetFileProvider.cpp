/*
 * Turns a transfer in progress into blocking reads. read() polls the transfer until enough bytes
 * have arrived, then copies them through readRange() and moves _position. Once the transfer has
 * ended, _finished stops the polling, until a seek to another place clears it.
 */
#include "NetFileProvider.h"

#include "MediaDownloader.h"
#include "PlayerLog.h"

#include "musicplayer/net/Utils.h"

namespace musicplayer {

bool NetFileProvider::pollStatus(int wanted)
{
    MediaDownloadStatus status;
    getStatus(&status);
    if (_host.empty())
        _host = status.host;
    length = int32_t(status.total);
    if (status.state != 1 && status.state != MediaDownloader::kRunning) {
        // A download that ended cleanly is a step of the track; one that failed is news.
        if (status.error)
            playerLog("download status:%d,error:%d", status.state, status.error);
        else
            playerDebug("download status:%d,error:%d", status.state, status.error);
        _downloadSpeed = int32_t(status.averageSpeed);
        error = status.error;
        // A whole download ends at its total; a broken one ends where the bytes at hand run out:
        // position 1000 with 500 available gives 1500.
        _endOffset = status.downloaded == status.total ? int32_t(status.total)
                                                        : _position + int32_t(status.available);
        _finished = true;
        return true;
    }
    return int64_t(status.available) >= wanted;
}

int NetFileProvider::read(void* buffer, int count)
{
    abort = false;
    int done = 0;
    auto* bytes = static_cast<uint8_t*>(buffer);
    while (done < count) {
        // exchange() clears the abort as it reads it, so one request ends one read.
        if (abort.exchange(false))
            break;
        if (!local && !_finished && !pollStatus(count - done)) {
            sleepMs(kPollMs);
            continue;
        }
        int n = readRange(_position, bytes + done, count - done);
        if (n > 0) {
            _position += n;
            done += n;
        } else if (n < 0) {
            break;
        } else if (length == _position || _finished) {
            break;
        } else {
            sleepMs(kPollMs);
        }
    }
    // Bytes already copied are returned even after an error or abort; -1 comes only when there are
    // none and the provider holds an error.
    if (done != 0)
        return done;
    return error != 0 ? -1 : 0;
}

int NetFileProvider::seek(int offset, int whence)
{
    int32_t old = _position;
    int32_t target = seekTarget(offset, whence, _position);
    if (target != _position) {
        _position = target;
        // The end was worked out for the old position, so the next read must poll again.
        _finished = false;
        readRange(target, nullptr, 0);
    }
    return old;
}

int NetFileProvider::getLength()
{
    playerDebug("complete:%d,lcal:%d,lastoff:%d,pos:%d,len:%d", _finished ? 1 : 0, local ? 1 : 0, _endOffset,
                _position, length);
    if (local)
        return length;
    if (_finished)
        return _endOffset;
    MediaDownloadStatus status;
    getStatus(&status);
    return _position + int32_t(status.available);
}

}  // namespace musicplayer
