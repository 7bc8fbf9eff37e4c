#include "NetFileProvider.h"

#include "MediaDownloader.h"
#include "PlayerLog.h"

#include "musicplayer/net/Utils.h"


bool NetFileProvider::pollStatus(int wanted)
{
    MediaDownloadStatus status;
    getStatus(&status);
    if (m_host.empty())
        m_host = status.host;
    length = int32_t(status.total);
    if (status.state != 1 && status.state != MediaDownloader::kRunning) {
        // A download that ended cleanly is a step of the track; one that failed is news.
        if (status.error)
            playerLog("download status:%d,error:%d", status.state, status.error);
        else
            playerDebug("download status:%d,error:%d", status.state, status.error);
        m_downloadSpeed = int32_t(status.averageSpeed);
        error = status.error;
        m_endOffset = status.downloaded == status.total ? int32_t(status.total)
                                                        : m_position + int32_t(status.available);
        m_finished = true;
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
        if (abort.exchange(false))
            break;
        if (!local && !m_finished && !pollStatus(count - done)) {
            sleepMs(kPollMs);
            continue;
        }
        int n = readRange(m_position, bytes + done, count - done);
        if (n > 0) {
            m_position += n;
            done += n;
        } else if (n < 0) {
            break;
        } else if (length == m_position || m_finished) {
            break;
        } else {
            sleepMs(kPollMs);
        }
    }
    if (done != 0)
        return done;
    return error != 0 ? -1 : 0;
}

int NetFileProvider::seek(int offset, int whence)
{
    int32_t old = m_position;
    int32_t target = seekTarget(offset, whence, m_position);
    if (target != m_position) {
        m_position = target;
        m_finished = false;
        readRange(target, nullptr, 0);
    }
    return old;
}

int NetFileProvider::getLength()
{
    playerDebug("complete:%d,lcal:%d,lastoff:%d,pos:%d,len:%d", m_finished ? 1 : 0, local ? 1 : 0, m_endOffset,
                m_position, length);
    if (local)
        return length;
    if (m_finished)
        return m_endOffset;
    MediaDownloadStatus status;
    getStatus(&status);
    return m_position + int32_t(status.available);
}
