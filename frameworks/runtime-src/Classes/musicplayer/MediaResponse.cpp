// The HTTP response half of the downloader: the status line and headers
// of each reply, then the body stored block by block into the cache pair.
// The transfer, retry and relay half is MediaDownloader.cpp.
#include "MediaDownloader.h"

#include "MediaCacheFiles.h"
#include "PlayerLog.h"

#include "musicplayer/net/Bitmap.h"
#include "musicplayer/net/Network.h"
#include "musicplayer/net/SocketUtils.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {
constexpr uint8_t kMaxContentChanges = 6;
constexpr uint8_t kMaxRedirects = 5;
}  // namespace

// ---- responses ------------------------------------------------------------

bool MediaDownloader::onData()
{
    restart();
    if (!m_headersParsed)
        return parseResponse();
    return storeBody();
}

bool MediaDownloader::parseResponse()
{
    m_receiveBuffer.terminate();
    const char* begin = reinterpret_cast<const char*>(m_receiveBuffer.readPtr());
    uint32_t unread = m_receiveBuffer.unread();
    const void* blank = memmem(begin, unread, "\r\n\r\n", 4);
    size_t headBytes = blank ? static_cast<size_t>(static_cast<const char*>(blank) - begin) + 4 : unread;
    if (headBytes > kMaxHeadBytes) {
        playerLog("media response head too long.");
        finish(kBadStatusLine);
        return false;
    }
    if (!blank)
        return true;
    m_headersParsed = true;
    int32_t parsed = m_head.parse(begin, headBytes - 4);
    if (parsed != HttpResponseHead::kOk) {
        finish(parsed);
        return false;
    }
    uint64_t length = 0;
    m_head.contentLength(length);
    if (length == 0 && m_rangeEnd != 0)
        length = m_rangeEnd - m_rangeStart + 1;
    m_contentLength = length;
    m_rangesHonoured = m_head.has("Accept-Ranges");
    m_receiveBuffer.consume(static_cast<int64_t>(headBytes));

    const int32_t status = m_head.statusCode();
    if (status == 407 && CNetwork::instance()->isProxyOn()) {
        finish(kProxyAuth);
        return false;
    }
    switch (status) {
    case 206:
        m_rangesHonoured = true;
        return acceptBody(status);
    case 200:
        if (m_rangeSent)
            m_rangesHonoured = false;
        return acceptBody(status);
    case 301:
    case 302: {
        disconnect();
        if (m_redirects >= kMaxRedirects) {
            finish(kTooManyRedirects);
            return false;
        }
        ++m_redirects;
        std::string location = m_head.get("Location");
        if (location.empty()) {
            finish(kBadStatus);
            return false;
        }
        if (location.size() < 4 || strncasecmp(location.c_str(), "http", 4) != 0) {
            CAutoLock guard(m_urlLock);
            std::string path = location[0] == '/' ? location : "/" + location;
            location = "http://" + m_url.host + ":" + formatPort(static_cast<uint32_t>(m_url.port)) + path;
        }
        parseUrlAndConnect(location);
        return false;
    }
    case 403:
    case 466:
        finish(kForbidden);
        return false;
    case 404:
        disconnect();
        if (relayActive()) {
            m_relayAttemptsLeft = 0;
            onError(kNotFound);
        } else {
            finish(kNotFound);
        }
        return false;
    case 408:
    case 416:
        onError(kNoNetwork);
        return false;
    default:
        finish(kBadStatus);
        return false;
    }
}

// The common part of 200 and 206.
bool MediaDownloader::acceptBody(int32_t status)
{
    if (m_head.isChunked()) {
        // The body goes straight to its file offsets; chunk framing would
        // corrupt the cache.
        playerLog("chunked media response refused.");
        onError(kBadStatus);
        return false;
    }
    uint64_t total;
    if (m_head.has("Content-Range")) {
        ContentRange range = parseContentRange(m_head.get("Content-Range"));
        total = range.hasSlash && range.hasTotal ? range.total : m_total;
        uint64_t expectedStart = m_rangeSent ? m_rangeStart : 0;
        if (status == 206 && range.hasRange && range.start != expectedStart) {
            playerLog("media range answered at another start.");
            onError(kBadStatus);
            return false;
        }
    } else {
        total = m_total != 0 ? m_total : m_contentLength;
    }
    if (!setupCache(total))
        return false;
    if (m_socket == kInvalidSocket)
        return true;  // the transfer was started afresh
    return m_receiveBuffer.unread() ? storeBody() : true;
}

bool MediaDownloader::setupCache(uint64_t total)
{
    if (total > maxMediaSize()) {
        playerLog("media size refused.");
        finish(kCacheWriteFailed);
        return false;
    }
    if (m_total == 0) {
        if (total == 0) {
            finish(kNotFound);
            return false;
        }
        uint32_t blocks = static_cast<uint32_t>(ceilDiv(total, kMediaBlockSize));
        uint32_t mapBytes = static_cast<uint32_t>(ceilDiv(blocks, 8));
        auto map = std::make_unique<CBitmap>(mapBytes);
        if (!m_dataFile.setSize(total) || !m_dataFile.seek(0) ||
            m_mapFile.writeAt(0, map->bytes(), mapBytes) != mapBytes) {
            discardCache();
            finish(kCacheWriteFailed);
            return false;
        }
        m_total = total;
        m_blockCount = blocks;
        m_rangeStart = 0;
        m_rangeEnd = total - 1;
        m_currentBlock = 0;
        m_map = std::move(map);
    } else if (m_total != total) {
        discardCache();
        if (m_contentChanges >= kMaxContentChanges) {
            finish(kNoNetwork);
            return false;
        }
        ++m_contentChanges;
        ++m_attempts;
        reopen();
        return true;
    }
    if (m_rangeSent && !m_rangesHonoured) {
        // The server sends the whole file from its start: store it again.
        m_map->clearAll();
        if (!m_dataFile.seek(0)) {
            finish(kCacheSeekFailed);
            return false;
        }
        m_currentBlock = 0;
        m_rangeStart = 0;
        m_rangeEnd = total - 1;
    }
    capRange();
    return true;
}

bool MediaDownloader::storeBody()
{
    if (!m_map) {
        finish(kCacheOpenFailed);
        return false;
    }
    if (m_rangesHonoured) {
        if (m_pendingReaderPos != 0) {
            uint32_t position = m_pendingReaderPos;
            m_pendingReaderPos = 0;
            read(position, nullptr, 0);
        }
        if (m_restartWanted) {
            m_restartWanted = false;
            reconnect();
            return true;
        }
    }
    // Only the announced body is stored, and never past the content.
    uint64_t position = m_dataFile.tell();
    uint64_t room = m_contentLength > m_bodyBytes ? m_contentLength - m_bodyBytes : 0;
    room = std::min(room, m_total > position ? m_total - position : 0);
    uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(m_receiveBuffer.unread(), room));
    if (n && m_dataFile.write(m_receiveBuffer.readPtr(), n) != n) {
        finish(kCacheWriteFailed);
        return false;
    }
    m_receiveBuffer.consume(-1);
    m_transferBytes += n;
    m_available += n;
    m_partialBytes += n;
    m_bodyBytes += n;
    while (m_partialBytes >= kMediaBlockSize) {
        markBlockDone();
        m_partialBytes -= kMediaBlockSize;
    }
    // Only blocks that were missing are progress: a server that ignores the
    // range and cuts its whole-file reply short refills the same blocks on
    // every attempt, and must run out of attempts like any failing one.
    if (m_map->count() > m_mostBlocksDone) {
        m_mostBlocksDone = m_map->count();
        m_attempts = 0;
    }
    m_downloaded = static_cast<uint32_t>(
        std::min<uint64_t>(uint64_t(m_map->count()) * kMediaBlockSize + m_partialBytes, m_total));
    if (m_bodyBytes < m_contentLength)
        return true;

    // A short block is done only when it is the end of the content.
    if (m_partialBytes > 0 && m_dataFile.tell() == m_total) {
        markBlockDone();
        m_partialBytes = 0;
    }
    if (isComplete()) {
        checkComplete();
        return true;
    }
    if (m_head.valueIs("Connection", "close")) {
        if (!reconnect())
            startConnectSoon();
        return true;
    }
    return sendRequest();
}

void MediaDownloader::markBlockDone()
{
    if (m_currentBlock >= m_blockCount)
        return;
    m_map->set(m_currentBlock);
    uint32_t byte = m_currentBlock / 8;
    // A lost map write costs only a second download of the block.
    m_mapFile.writeAt(byte, m_map->bytes() + byte, 1);
    ++m_currentBlock;
}

void MediaDownloader::checkComplete()
{
    if (m_state != kFinished)
        finish(kOk);
}

// ---- cache pair -----------------------------------------------------------

bool MediaDownloader::openCache(bool discard)
{
    const std::string dataPath = mediaDataPath(m_cachePath);
    const std::string mapPath = mediaMapPath(m_cachePath);
    // A lone data or map file says nothing about the other half.
    if (discard || !fileExists(dataPath) || !fileExists(mapPath))
        discardCache();
    if (!m_dataFile.open(dataPath, CFile::READ | CFile::WRITE, CFile::SHARE_WRITE) ||
        !m_mapFile.open(mapPath, CFile::READ | CFile::WRITE, CFile::SHARE_WRITE))
        return false;
    uint64_t size = m_dataFile.size();
    m_total = size == CFile::kUnknownSize ? 0 : size;
    return true;
}

void MediaDownloader::discardCache()
{
    closeFiles();
    deleteMediaCacheFiles(m_cachePath);
}

void MediaDownloader::closeFiles()
{
    m_dataFile.close();
    m_mapFile.close();
    m_map.reset();
}
