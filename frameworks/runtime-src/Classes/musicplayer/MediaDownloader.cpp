// The transfer, retry and relay half of the downloader: settings, the
// connect step, requests, timers, network events and the reader. Replies
// and the body's storage are MediaResponse.cpp.
#include "MediaDownloader.h"

#include "MediaCacheFiles.h"
#include "PlayerLog.h"

#include "musicplayer/net/Bitmap.h"
#include "musicplayer/net/Network.h"
#include "musicplayer/net/SocketUtils.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <strings.h>

namespace {
constexpr uint64_t kFourGiB = uint64_t(1) << 32;
constexpr uint64_t kCappedRequestBytes = 512000;
constexpr uint8_t kMaxAttempts = 6;
constexpr uint8_t kRelayAttempts = 5;
constexpr int32_t kConnectBusyRetryMs = 20;
constexpr int32_t kReceiveBufferBytes = 16384;

const char kUserAgent[] =
    "Mozilla/5.0 (iPhone; U; CPU iPhone OS 3_0 like Mac OS X; en-us) AppleWebKit/528.18 (KHTML, like Gecko) "
    "Version/4.0 Mobile/7A341 Safari/528.16";

std::mutex& settingsMutex()
{
    static std::mutex mutex;
    return mutex;
}
MediaDownloaderTimings g_timings;
std::string g_refererHost = "www.tunebrim.com";
std::atomic<uint64_t> g_maxMediaSize{kFourGiB - 1};

// Bytes 0-32 and 127 would change what a request line or header means.
bool isSafeRequestText(const std::string& text)
{
    for (unsigned char c : text)
        if (c <= 32 || c == 127)
            return false;
    return true;
}

std::string trimmedBlanks(const std::string& text)
{
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void copyText(char (&out)[256], const std::string& text)
{
    size_t n = std::min<size_t>(text.size(), sizeof(out) - 1);
    std::memcpy(out, text.data(), n);
    out[n] = 0;
}
} // namespace

void deleteMediaCacheFiles(const std::string& cachePath)
{
    deleteFile(mediaDataPath(cachePath));
    deleteFile(mediaMapPath(cachePath));
}

bool isSafeCachePath(const std::string& cachePath)
{
    if (cachePath.empty())
        return false;
    for (unsigned char c : cachePath)
        if (c < 32 || c == 127)
            return false;
    size_t from = 0;
    while (from <= cachePath.size()) {
        size_t end = cachePath.find_first_of("/\\", from);
        if (end == std::string::npos)
            end = cachePath.size();
        if (cachePath.compare(from, end - from, "..") == 0)
            return false;
        from = end + 1;
    }
    return true;
}

// ---- settings -------------------------------------------------------------

void MediaDownloader::setTimings(const MediaDownloaderTimings& timings)
{
    std::lock_guard<std::mutex> guard(settingsMutex());
    g_timings = timings;
}

MediaDownloaderTimings MediaDownloader::timings()
{
    std::lock_guard<std::mutex> guard(settingsMutex());
    return g_timings;
}

void MediaDownloader::setRefererHost(const std::string& host)
{
    std::lock_guard<std::mutex> guard(settingsMutex());
    g_refererHost = host;
}

std::string MediaDownloader::refererHost()
{
    std::lock_guard<std::mutex> guard(settingsMutex());
    return g_refererHost;
}

void MediaDownloader::setMaxMediaSize(uint64_t bytes) { g_maxMediaSize = std::min(bytes, kFourGiB - 1); }
uint64_t MediaDownloader::maxMediaSize() { return g_maxMediaSize.load(); }

// ---- life cycle -----------------------------------------------------------

MediaDownloader::MediaDownloader() = default;

MediaDownloader::~MediaDownloader()
{
    // The connect thread may still be on its way out of this object.
    waitUntilIdle();
    CAutoLock guard(lock());
    resetTransfer();
    closeSocket(m_socket);
    MediaDownloadCallback callback = m_callback;
    void* argument = m_callbackArgument;
    m_callback = nullptr;
    if (callback)
        callback(this, argument);
}

bool MediaDownloader::open(const MediaRequest& request)
{
    if (!isSafeCachePath(request.cachePath)) {
        playerLog("media cache path refused.");
        return false;
    }
    if (!isSafeRequestText(trimmedBlanks(request.url))) {
        playerLog("media url refused.");
        return false;
    }
    CAutoLock guard(lock());
    m_contentChanges = 0;
    return openTransfer(request);
}

bool MediaDownloader::openTransfer(const MediaRequest& request)
{
    resetTransfer();
    m_tag = request.tag;
    m_cachePath = request.cachePath;
    m_callback = request.callback;
    m_callbackArgument = request.callbackArgument;
    m_requestedUrl = request.url;
    m_startTime = monotonicTimeMs();
    m_finishedOnce = false;
    m_noNetwork = false;
    enable();
    setTimer(1, kTimerStart);
    return true;
}

// Starts the same medium afresh after its content changed; the change count
// survives, so a medium that keeps changing ends the transfer.
bool MediaDownloader::reopen()
{
    MediaRequest request;
    {
        CAutoLock guard(m_urlLock);
        request.url = m_url.url.empty() ? m_requestedUrl : m_url.url;
    }
    request.cachePath = m_cachePath;
    request.tag = m_tag;
    request.callback = m_callback;
    request.callbackArgument = m_callbackArgument;
    return openTransfer(request);
}

void MediaDownloader::resetTransfer()
{
    m_restartWanted = m_relaySwitch = false;
    m_redirects = m_attempts = 0;
    m_rangesHonoured = true;
    m_headersParsed = false;
    m_head.clear();
    m_tag = 0;
    m_rangeStart = m_rangeEnd = 0;
    m_currentBlock = m_partialBytes = 0;
    m_mostBlocksDone = 0;
    m_pendingReaderPos = m_readerPos = 0;
    m_downloaded = m_available = 0;
    m_total = 0;
    m_blockCount = 0;
    m_contentLength = m_bodyBytes = 0;
    disconnect();
    closeFiles();
    m_error = 0;
    m_state = kRunning;
}

void MediaDownloader::disconnect()
{
    TarnTCPCarrier::close();
    resetStats();
    disarm();
}

void MediaDownloader::requestClose()
{
    m_closeRequested = true;
    postNotify();
}

void MediaDownloader::closeNow()
{
    TarnTCPCarrier::close();
    closeFiles();
}

void MediaDownloader::shutDown()
{
    clearCallback();
    CAutoLock guard(lock());
    disable();
    TarnTCPCarrier::close();
}

void MediaDownloader::clearCallback()
{
    CAutoLock guard(lock());
    m_callback = nullptr;
    m_callbackArgument = nullptr;
}

// ---- start and connect ----------------------------------------------------

void MediaDownloader::startTransfer()
{
    if (!createParentDirs(m_cachePath))
        return finish(kCacheOpenFailed);
    if (!CNetwork::instance()->isNetworkUsable())
        return finish(kNoNetwork);
    if (!openCache(false))
        return finish(kCacheOpenFailed);
    if (!resumeFromCache())
        return;
    parseUrlAndConnect(m_requestedUrl);
}

// False when the transfer ended or cannot go on.
bool MediaDownloader::resumeFromCache()
{
    uint64_t mapSize = m_mapFile.size();
    uint64_t dataSize = m_dataFile.size();
    if (mapSize == CFile::kUnknownSize || dataSize == CFile::kUnknownSize) {
        finish(kCacheReadFailed);
        return false;
    }
    if (mapSize == 0 && dataSize == 0)
        return true;
    uint64_t blocks = ceilDiv(dataSize, kMediaBlockSize);
    bool usable = mapSize != 0 && dataSize != 0 && dataSize <= maxMediaSize() && mapSize == ceilDiv(blocks, 8);
    if (!usable) {
        // A map that does not fit its data file cannot say what arrived.
        playerLog("media cache unusable, starting afresh.");
        if (!openCache(true)) {
            finish(kCacheOpenFailed);
            return false;
        }
        return true;
    }
    auto* bytes = new uint8_t[mapSize];
    if (m_mapFile.readAt(0, bytes, static_cast<uint32_t>(mapSize)) != static_cast<int32_t>(mapSize)) {
        delete[] bytes;
        finish(kCacheReadFailed);
        return false;
    }
    m_map.reset(new CBitmap(bytes, static_cast<uint32_t>(mapSize)));
    for (uint32_t b = static_cast<uint32_t>(blocks); b < m_map->bitCount(); ++b)
        m_map->clear(b);
    m_map->recount();
    m_mostBlocksDone = m_map->count();
    m_total = dataSize;
    m_blockCount = static_cast<uint32_t>(blocks);
    m_downloaded = static_cast<uint32_t>(std::min<uint64_t>(uint64_t(m_map->count()) * kMediaBlockSize, m_total));
    m_available = availableAt(m_readerPos);
    return computeNextRange();
}

bool MediaDownloader::parseUrlAndConnect(const std::string& url)
{
    bool ok;
    {
        CAutoLock guard(m_urlLock);
        UrlParts parts;
        ok = splitUrl(parts, url) && isSafeRequestText(parts.url);
        if (ok)
            m_url = parts;
    }
    if (!ok) {
        setTimer(timings().badUrlMs, kTimerBadUrl);
        return true;
    }
    if (startConnect())
        return true;
    startConnectSoon();
    return false;
}

bool MediaDownloader::startConnect()
{
    CAutoLock guard(lock());
    m_state = kRunning;
    // Only one connect thread at a time; its end re-sets the mark itself.
    if (!isIdle())
        return false;
    addEvents(EV_CONNECTING);
    setMayDelete(false);
    if (!CRunnable::start()) {
        setMayDelete(true);
        return false;
    }
    return true;
}

void MediaDownloader::startConnectSoon() { setTimer(kConnectBusyRetryMs, kTimerConnect); }

// Drops the current connection and connects anew, unless a connect is
// already under way (it will ask for the then current range).
bool MediaDownloader::reconnect()
{
    if (!isIdle())
        return false;
    disconnect();
    return startConnect();
}

void MediaDownloader::connectThreadMain()
{
    connectToPeer();
    setMayDelete(true);
}

void MediaDownloader::connectToPeer()
{
    CNetwork* net = CNetwork::instance();
    std::string host;
    uint16_t port = 0;
    if (net->isProxyOn()) {
        host = resolveHost(net->getProxyHost());
        port = net->getProxyPort();
    } else {
        bool relay;
        std::string relayHost;
        uint16_t relayPort;
        {
            CAutoLock guard(lock());
            relay = relayActive();
            m_relayForm = relay;
            relayHost = m_relay.host;
            relayPort = m_relay.port;
        }
        if (relay) {
            host = relayHost;
            port = relayPort;
        } else {
            std::string urlHost;
            {
                CAutoLock guard(m_urlLock);
                urlHost = m_url.host;
                port = static_cast<uint16_t>(m_url.port & 0xFFFF);
            }
            host = resolveHost(urlHost);
        }
    }
    TarnTCPCarrier::connect(host, port);
}

void MediaDownloader::onSocketCreated() { setReceiveBufferSize(m_socket, kReceiveBufferBytes); }

bool MediaDownloader::onConnected()
{
    CAutoLock guard(lock());
    m_connected = true;
    MediaDownloaderTimings t = timings();
    setTimer(relayActive() ? t.relayResponseTimeoutMs : t.responseTimeoutMs, kTimerResponse);
    return sendRequest();
}

// ---- requests -------------------------------------------------------------

bool MediaDownloader::isComplete() const
{
    return m_map && m_blockCount != 0 && m_map->countSet(0) >= m_blockCount;
}

bool MediaDownloader::computeNextRange()
{
    if (!m_map) {
        if (CNetwork::instance()->isCappedNetwork()) {
            m_rangeStart = 0;
            m_rangeEnd = kCappedRequestBytes - 1;
        }
        return true;
    }
    if (isComplete()) {
        finish(kOk);
        return false;
    }
    uint32_t first = m_map->firstClear();
    if (first >= m_blockCount) {
        // Nothing is missing behind the reader: fetch what is missing before it.
        m_map->setBase(0);
        first = m_map->firstClear();
    }
    m_rangeStart = uint64_t(first) * kMediaBlockSize;
    m_rangeEnd = m_rangeStart + uint64_t(m_map->countClear(first)) * kMediaBlockSize - 1;
    if (m_rangeEnd >= m_total)
        m_rangeEnd = m_total - 1;
    m_currentBlock = first;
    capRange();
    if (!m_dataFile.seek(m_rangeStart)) {
        finish(kCacheSeekFailed);
        return false;
    }
    return true;
}

void MediaDownloader::capRange()
{
    if (CNetwork::instance()->isCappedNetwork() && m_rangesHonoured && m_rangeEnd - m_rangeStart >= kCappedRequestBytes)
        m_rangeEnd = m_rangeStart + kCappedRequestBytes - 1;
}

bool MediaDownloader::sendRequest()
{
    CAutoLock guard(lock());
    if (m_state != kRunning) {
        disconnect();
        return false;
    }
    m_headersParsed = false;
    m_rangeSent = false;
    m_partialBytes = 0;
    m_bodyBytes = 0;
    if (!computeNextRange())
        return false;
    std::string target;
    {
        CAutoLock urlGuard(m_urlLock);
        if (m_relayForm)
            target = "qv_media_path=" + m_relay.target;
        else
            target = CNetwork::instance()->isProxyOn() ? m_url.url : m_url.path;
    }
    if (!isSafeRequestText(target)) {
        finish(kBadUrl);
        return false;
    }
    std::string request = buildRequest(target);
    return send(request.data(), static_cast<uint32_t>(request.size()));
}

std::string MediaDownloader::buildRequest(const std::string& target)
{
    CNetwork* net = CNetwork::instance();
    std::string hostPort;
    {
        CAutoLock guard(m_urlLock);
        hostPort = m_url.host + ":" + formatPort(static_cast<uint32_t>(m_url.port));
    }
    std::string r = "GET " + target + " HTTP/1.1\r\n";
    r += "User-Agent: ";
    r += kUserAgent;
    r += "\r\nAccept: */*\r\n";
    r += "Referer: http://" + refererHost() + "\r\n";
    if (net->networkType() == CNetwork::kTypeGateway)
        r += "X-Online-Host:" + hostPort + "\r\n";
    r += "Host: " + hostPort + "\r\n";
    // A fresh transfer asks for the whole file without a Range line; so does
    // a request that covers the whole known content.
    bool whole = m_map && m_rangeStart == 0 && m_rangeEnd + 1 == m_total;
    bool fresh = !m_map && m_rangeStart == 0 && m_rangeEnd == 0;
    if (!whole && !fresh && m_rangeStart <= m_rangeEnd) {
        r += "Range: bytes=" + formatUInt64(m_rangeStart) + "-" + formatUInt64(m_rangeEnd) + "\r\n";
        m_rangeSent = true;
    }
    if (net->hasProxyCredentials())
        r += "Proxy-Authorization: " + net->proxyAuthorization() + "\r\n";
    r += "Connection: Keep-Alive\r\n\r\n";
    return r;
}

// ---- the transfer's end ---------------------------------------------------

void MediaDownloader::finish(int32_t error)
{
    CAutoLock guard(lock());
    disable();
    disconnect();
    m_error = error;
    m_state = error == kOk ? kFinished : kFailed;
    if (m_finishedOnce)
        return;
    m_finishedOnce = true;
    m_averageSpeed = averageSpeedSinceStart();
    MediaDownloadCallback callback = m_callback;
    void* argument = m_callbackArgument;
    m_callback = nullptr;
    if (callback)
        callback(this, argument);
}

// Bytes per second over the whole transfer so far.
uint32_t MediaDownloader::averageSpeedSinceStart() const
{
    uint64_t elapsed = monotonicTimeMs() - m_startTime;
    return elapsed ? static_cast<uint32_t>(m_transferBytes * 1000 / elapsed) : 0;
}

// ---- errors, timers, network events --------------------------------------

bool MediaDownloader::onError(int32_t code)
{
    CAutoLock guard(lock());
    m_lastSocketError = code;
    disconnect();
    if (m_relayAttemptsLeft > 0)
        --m_relayAttemptsLeft;
    if (m_state != kFinished && m_state != kFailed) {
        MediaDownloaderTimings t = timings();
        setTimer(relayActive() ? t.relayRetryMs : t.retryMs, kTimerRetry);
        return true;
    }
    clearEvents();
    return false;
}

void MediaDownloader::onTimeOut(int32_t id)
{
    disarm();
    switch (id) {
    case kTimerStart:
        startTransfer();
        break;
    case kTimerRetry:
        if (m_attempts++ < kMaxAttempts) {
            if (!startConnect()) {
                --m_attempts;
                startConnectSoon();
            }
        } else {
            finish(m_lastSocketError);
        }
        break;
    case kTimerResponse:
        m_lastSocketError = kResponseTimeout;
        onError(kResponseTimeout);
        break;
    case kTimerBadUrl:
        finish(kBadUrl);
        break;
    case kTimerRelay:
        if (isIdle())
            useRelay();
        else
            setTimer(0, kTimerRelay);
        break;
    case kTimerNoNetwork:
        finish(kNoNetwork);
        break;
    case kTimerConnect:
        if (!startConnect())
            startConnectSoon();
        break;
    default:
        break;
    }
}

void MediaDownloader::onNotify()
{
    if (m_closeRequested.exchange(false))
        closeNow();
}

void MediaDownloader::onProxyChanged()
{
    if (m_state != kIdle)
        onError(kNoNetwork);
}

void MediaDownloader::onNetworkTypeChanged()
{
    if (!CNetwork::instance()->isNetworkUsable())
        return;
    m_noNetwork = false;
    if (m_state != kIdle)
        onError(kNoNetwork);
}

void MediaDownloader::onNetMessage(int32_t channel, const void* message)
{
    if (channel != kRelayChannel || !message)
        return;
    CAutoLock guard(lock());
    const auto* target = static_cast<const RelayTarget*>(message);
    if ((m_state != 1 && m_state != kRunning) || target->tag != m_tag)
        return;
    m_relay = *target;
    if (m_relayAttemptsLeft == 0) {
        m_relaySwitch = true;
        disconnect();
        if (isIdle())
            useRelay();
        else
            setTimer(0, kTimerRelay);
    }
}

void MediaDownloader::useRelay()
{
    CAutoLock guard(lock());
    if (!m_relaySwitch)
        return;
    m_relaySwitch = false;
    m_relayAttemptsLeft = kRelayAttempts;
    if (!startConnect())
        startConnectSoon();
}

bool MediaDownloader::receive()
{
    bool result = TarnTCPCarrier::receive();
    if (!relayActive())
        addReceivedTraffic(lastReceived());
    return result;
}

bool MediaDownloader::flushSend()
{
    bool result = TarnTCPCarrier::flushSend();
    if (!relayActive())
        addSentTraffic(lastSent());
    return result;
}

// ---- reader ---------------------------------------------------------------

uint32_t MediaDownloader::availableAt(uint32_t position) const
{
    if (!m_map)
        return 0;
    uint32_t block = position / kMediaBlockSize;
    uint32_t run = m_map->countSet(block);
    uint64_t bytes = uint64_t(run) * kMediaBlockSize;
    if (block + run == m_currentBlock)
        bytes += m_partialBytes;
    uint32_t offset = position % kMediaBlockSize;
    bytes = bytes > offset ? bytes - offset : 0;
    if (m_total < uint64_t(position) + bytes)
        bytes = m_total > position ? m_total - position : 0;
    return static_cast<uint32_t>(bytes);
}

int32_t MediaDownloader::read(uint32_t position, uint8_t* buffer, int32_t length)
{
    CAutoLock guard(lock());
    m_readerPos = position;
    if (!m_map) {
        m_pendingReaderPos = position;
        return 0;
    }
    uint32_t firstClearBefore = m_map->firstClear();
    m_map->setBase(position / kMediaBlockSize);
    uint32_t available = availableAt(position);
    int32_t got = 0;
    if (buffer && length > 0) {
        uint32_t n = std::min(static_cast<uint32_t>(length), available);
        if (n == 0 && !m_noNetwork && !CNetwork::instance()->isNetworkUsable()) {
            disconnect();
            setTimer(timings().noNetworkMs, kTimerNoNetwork);
            m_noNetwork = true;
        }
        if (n > 0)
            got = std::max(m_dataFile.readAt(position, buffer, n), 0);
    }
    m_readerPos += static_cast<uint32_t>(got);
    m_available = available - static_cast<uint32_t>(got);
    if (isComplete()) {
        checkComplete();
    } else if (m_rangesHonoured && m_map->firstClear() != firstClearBefore && position < m_total && m_error == 0) {
        // The reader moved: fetch the first missing block after it.
        enable();
        m_restartWanted = !reconnect();
    }
    return got;
}

int32_t MediaDownloader::getStatus(MediaDownloadStatus& status)
{
    std::memset(&status, 0, sizeof(status));
    {
        CAutoLock guard(lock());
        status.state = m_state;
        status.error = m_error;
        if (m_state == kRunning) {
            getSpeed(&status.currentSpeed, nullptr);
            status.averageSpeed = averageSpeedSinceStart();
        } else {
            status.currentSpeed = status.averageSpeed = m_averageSpeed;
        }
        status.downloaded = m_downloaded;
        status.available = m_available;
        status.total = static_cast<uint32_t>(m_total);
        copyText(status.cachePath, m_cachePath);
    }
    CAutoLock guard(m_urlLock);
    copyText(status.host, m_url.host);
    return status.state;
}

// ---- cache pair -----------------------------------------------------------

bool MediaDownloader::closeCache()
{
    CAutoLock guard(lock());
    if (m_total == 0 || m_total >= kFourGiB || m_downloaded != m_total || m_state != kFinished)
        return false;
    discardCache();
    return true;
}
