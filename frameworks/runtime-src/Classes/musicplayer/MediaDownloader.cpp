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

namespace musicplayer {

namespace {
constexpr uint64_t kFourGiB = uint64_t(1) << 32;
// This is exactly 125 blocks of 4096 bytes, so a capped range that starts on a block boundary also
// ends on one and leaves no block half fetched.
constexpr uint64_t kCappedRequestBytes = 512000;
constexpr uint8_t kMaxAttempts = 6;
constexpr uint8_t kRelayAttempts = 5;
constexpr int32_t kConnectBusyRetryMs = 20;
constexpr int32_t kReceiveBufferBytes = 16384;

const char kUserAgent[] =
    "Mozilla/5.0 (iPhone; U; CPU iPhone OS 3_0 like Mac OS X; en-us) AppleWebKit/528.18 (KHTML, like Gecko) "
    "Version/4.0 Mobile/7A341 Safari/528.16";

// Guards g_timings and g_refererHost, which are copied in and out whole; g_maxMediaSize is atomic
// and does without it.
std::mutex& settingsMutex()
{
    static std::mutex mutex;
    return mutex;
}
MediaDownloaderTimings g_timings;
std::string g_refererHost = "www.tunebrim.com";
// Kept below 4 GiB because positions, _downloaded and the sizes in the status are 32-bit.
std::atomic<uint64_t> g_maxMediaSize{kFourGiB - 1};

// Bytes 0-32 and 127 would change what a request line or header means.
bool isSafeRequestText(const std::string& text)
{
    // The unsigned type matters: where char is signed, UTF-8 bytes above 127 would be negative and
    // count as control characters.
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

// A validator is one line of a response head, so no longer than a head.
std::string readValidator(const std::string& path)
{
    File file;
    if (!fileExists(path) || !file.open(path, File::READ))
        return std::string();
    std::string text(MediaDownloader::kMaxHeadBytes, '\0');
    int32_t n = file.read(&text[0], static_cast<uint32_t>(text.size()));
    // A failed or empty read leaves an empty text, which stands for "no validator known".
    text.resize(n > 0 ? size_t(n) : 0);
    return text;
}

// Cuts the text to 255 bytes and always ends it with a zero. The reference to an array keeps
// sizeof at 256; a plain pointer would give the pointer's size.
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
    deleteFile(mediaValidatorPath(cachePath));
}

bool isSafeCachePath(const std::string& cachePath)
{
    if (cachePath.empty())
        return false;
    for (unsigned char c : cachePath)
        if (c < 32 || c == 127)
            return false;
    // Compares whole path components, with either slash as separator: "a/../b" is refused while
    // "a..b/c" passes. Running up to from == size() covers the empty component after a trailing
    // slash.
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
    // A relay message must not reach the members while they go; the bus
    // holds its lock through every delivery, so none is under way after this.
    unsubscribeAllNetMessages(this);
    // The connect thread may still be on its way out of this object.
    waitUntilIdle();
    AutoLock guard(lock());
    resetTransfer();
    closeSocket(_socket);
    // A callback still set here means that neither finish nor clearCallback has taken it, so the
    // owner gets its one report now. resetTransfer leaves _callback alone for this reason.
    MediaDownloadCallback callback = _callback;
    void* argument = _callbackArgument;
    _callback = nullptr;
    if (callback)
        callback(this, argument);
}

bool MediaDownloader::open(const MediaRequest& request)
{
    if (!isSafeCachePath(request.cachePath)) {
        playerLog("media cache path refused.");
        return false;
    }
    // Spaces around the URL are tolerated, inner ones are not. A refusal comes before
    // openTransfer, so a transfer already running goes on untouched and no callback follows.
    if (!isSafeRequestText(trimmedBlanks(request.url))) {
        playerLog("media url refused.");
        return false;
    }
    AutoLock guard(lock());
    _contentChanges = 0;
    return openTransfer(request);
}

// Resets first, since resetTransfer clears _tag, and then takes over the request. No disk or
// network work is done here: the timer leads to startTransfer, so later failures reach the owner
// through the callback and not through the return value.
bool MediaDownloader::openTransfer(const MediaRequest& request)
{
    resetTransfer();
    _tag = request.tag;
    _cachePath = request.cachePath;
    _callback = request.callback;
    _callbackArgument = request.callbackArgument;
    _requestedUrl = request.url;
    _startTime = monotonicTimeMs();
    _finishedOnce = false;
    _noNetwork = false;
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
        // Prefers the last URL that parsed, which need not be the requested one. The request is
        // filled completely before openTransfer, whose reset wipes _tag.
        AutoLock guard(_urlLock);
        request.url = _url.url.empty() ? _requestedUrl : _url.url;
    }
    request.cachePath = _cachePath;
    request.tag = _tag;
    request.callback = _callback;
    request.callbackArgument = _callbackArgument;
    return openTransfer(request);
}

void MediaDownloader::resetTransfer()
{
    _restartWanted = _relaySwitch = false;
    _redirects = _attempts = 0;
    _rangesHonoured = true;
    _headersParsed = false;
    _head.clear();
    _tag = 0;
    _rangeStart = _rangeEnd = 0;
    _currentBlock = _partialBytes = 0;
    _mostBlocksDone = 0;
    _pendingReaderPos = _readerPos = 0;
    _downloaded = _available = 0;
    _total = 0;
    _blockCount = 0;
    _contentLength = _bodyBytes = 0;
    _validator.clear();
    _cacheConfirmed = true;
    disconnect();
    closeFiles();
    _error = 0;
    _state = kRunning;
}

// The base class close is named explicitly because this class overrides close() to merely post a
// request to the network thread; an unqualified call would leave the socket open for now.
void MediaDownloader::disconnect()
{
    TarnTCPCarrier::close();
    resetStats();
    disarm();
}

// The flag is set before the wake-up so that onNotify finds it. Several requests before that
// collapse into one close, because onNotify takes the flag with an exchange.
void MediaDownloader::requestClose()
{
    _closeRequested = true;
    postNotify();
}

void MediaDownloader::closeNow()
{
    TarnTCPCarrier::close();
    closeFiles();
}

// The callback goes first, so nothing that ends the transfer during the shutdown can still report
// to the owner. The files stay open for read.
void MediaDownloader::shutDown()
{
    clearCallback();
    AutoLock guard(lock());
    disable();
    TarnTCPCarrier::close();
}

// finish runs the callback while holding this same lock, so a caller on another thread waits here
// until a running callback has returned.
void MediaDownloader::clearCallback()
{
    AutoLock guard(lock());
    _callback = nullptr;
    _callbackArgument = nullptr;
}

// ---- start and connect ----------------------------------------------------

void MediaDownloader::startTransfer()
{
    if (!createParentDirs(_cachePath))
        return finish(kCacheOpenFailed);
    // The network is checked before the cache is opened, so without a usable network even a
    // complete cache ends in kNoNetwork.
    if (!Network::instance()->isNetworkUsable())
        return finish(kNoNetwork);
    if (!openCache(false))
        return finish(kCacheOpenFailed);
    // Each way to a false result has already gone through finish, so there is nothing left to
    // report.
    if (!resumeFromCache())
        return;
    parseUrlAndConnect(_requestedUrl);
}

// False when the transfer ended or cannot go on.
bool MediaDownloader::resumeFromCache()
{
    uint64_t mapSize = _mapFile.size();
    uint64_t dataSize = _dataFile.size();
    if (mapSize == File::kUnknownSize || dataSize == File::kUnknownSize) {
        finish(kCacheReadFailed);
        return false;
    }
    // Two empty files are a new cache. Without a map, the first request asks for the medium from
    // its beginning.
    if (mapSize == 0 && dataSize == 0)
        return true;
    // The sizes must agree: 10000 data bytes need 3 blocks, and 3 bits need a map of 1 byte. Any
    // other map size means the pair does not belong together.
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
    // Freed here only when the read fails; after a full read the array is handed to the Bitmap.
    auto* bytes = new uint8_t[mapSize];
    if (_mapFile.readAt(0, bytes, static_cast<uint32_t>(mapSize)) != static_cast<int32_t>(mapSize)) {
        delete[] bytes;
        finish(kCacheReadFailed);
        return false;
    }
    _map.reset(new Bitmap(bytes, static_cast<uint32_t>(mapSize)));
    _validator = readValidator(mediaValidatorPath(_cachePath));
    _cacheConfirmed = false;
    // Clears the spare bits behind the last block, bits 3 to 7 in the case of 3 blocks, since a
    // stray one would count as a downloaded block. The recount must follow the clearing.
    for (uint32_t b = static_cast<uint32_t>(blocks); b < _map->bitCount(); ++b)
        _map->clear(b);
    _map->recount();
    _mostBlocksDone = _map->count();
    _total = dataSize;
    _blockCount = static_cast<uint32_t>(blocks);
    // The last block is usually short: 3 full blocks would give 12288 bytes, so a 10000-byte
    // medium is capped at its total.
    _downloaded = static_cast<uint32_t>(std::min<uint64_t>(uint64_t(_map->count()) * kMediaBlockSize, _total));
    _available = availableAt(_readerPos);
    // A full map ends the transfer right here with kOk and no request is sent.
    return computeNextRange();
}

bool MediaDownloader::parseUrlAndConnect(const std::string& url)
{
    bool ok;
    {
        // The lock covers just the swap of _url and is released before startConnect takes lock().
        // sendRequest takes lock() first and _urlLock inside it, so nesting them the other way
        // round here could deadlock.
        AutoLock guard(_urlLock);
        UrlParts parts;
        ok = splitUrl(parts, url) && isSafeRequestText(parts.url);
        if (ok)
            _url = parts;
    }
    if (!ok) {
        // A bad URL is reported by the timer after a delay. The result is true because the caller
        // has nothing more to do; false means that the connect is being retried.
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
    AutoLock guard(lock());
    _state = kRunning;
    // Only one connect thread at a time; its end re-sets the mark itself.
    if (!isIdle())
        return false;
    addEvents(EV_CONNECTING);
    // Set before the thread exists, so the network loop cannot delete the object under it. The
    // thread gives the mark back at its end; if it could not be started, that has to happen here.
    setMayDelete(false);
    // Must name Runnable explicitly: this class overrides start() to call startConnect, so a plain
    // start() would recurse.
    if (!Runnable::start()) {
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
    // Has to stay the last statement, because the loop may delete the object as soon as the mark
    // is back.
    setMayDelete(true);
}

// Picks the peer in the order proxy, relay, the URL's own host. The locks are held just long
// enough to copy the addresses, as resolving a name can block and would stall a reader waiting for
// lock().
void MediaDownloader::connectToPeer()
{
    Network* net = Network::instance();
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
            AutoLock guard(lock());
            relay = relayActive();
            // Remembers which kind of peer this connection goes to, so sendRequest words its
            // target to match even if the relay attempts run out in the meantime.
            _relayForm = relay;
            relayHost = _relay.host;
            relayPort = _relay.port;
        }
        if (relay) {
            host = relayHost;
            port = relayPort;
        } else {
            std::string urlHost;
            {
                AutoLock guard(_urlLock);
                urlHost = _url.host;
                port = static_cast<uint16_t>(_url.port & 0xFFFF);
            }
            host = resolveHost(urlHost);
        }
    }
    TarnTCPCarrier::connect(host, port);
}

void MediaDownloader::onSocketCreated() { setReceiveBufferSize(_socket, kReceiveBufferBytes); }

bool MediaDownloader::onConnected()
{
    AutoLock guard(lock());
    _connected = true;
    MediaDownloaderTimings t = timings();
    setTimer(relayActive() ? t.relayResponseTimeoutMs : t.responseTimeoutMs, kTimerResponse);
    return sendRequest();
}

// ---- requests -------------------------------------------------------------

bool MediaDownloader::isComplete() const
{
    // Counts the run of set blocks from block 0, independent of the reader's base: with 3 blocks
    // and only the last one missing, the run is 2 and the medium is incomplete.
    return _map && _blockCount != 0 && _map->countSet(0) >= _blockCount;
}

// Chooses the next gap to fetch, starting at the reader's block. False means that finish has
// already been called. Without a map the range stays 0 to 0, which buildRequest treats as a
// request for everything, unless a capped network limits it to the first 512000 bytes.
bool MediaDownloader::computeNextRange()
{
    if (!_map) {
        if (Network::instance()->isCappedNetwork()) {
            _rangeStart = 0;
            _rangeEnd = kCappedRequestBytes - 1;
        }
        return true;
    }
    if (isComplete()) {
        finish(kOk);
        return false;
    }
    uint32_t first = _map->firstClear();
    if (first >= _blockCount) {
        // Nothing is missing behind the reader: fetch what is missing before it.
        _map->setBase(0);
        first = _map->firstClear();
    }
    // The range covers the whole run of missing blocks and its end is inclusive. Blocks 3 and 4
    // missing give 12288 to 20479. If block 2 is the last of a 10000-byte medium, 8192 to 12287 is
    // cut to 9999.
    _rangeStart = uint64_t(first) * kMediaBlockSize;
    _rangeEnd = _rangeStart + uint64_t(_map->countClear(first)) * kMediaBlockSize - 1;
    if (_rangeEnd >= _total)
        _rangeEnd = _total - 1;
    _currentBlock = first;
    capRange();
    if (!_dataFile.seek(_rangeStart)) {
        finish(kCacheSeekFailed);
        return false;
    }
    return true;
}

void MediaDownloader::capRange()
{
    // Both ends are inclusive, so a difference of 512000 already means one byte too many. A range
    // from 4096 is cut to end at 516095. Servers that ignore ranges are left uncapped.
    if (Network::instance()->isCappedNetwork() && _rangesHonoured && _rangeEnd - _rangeStart >= kCappedRequestBytes)
        _rangeEnd = _rangeStart + kCappedRequestBytes - 1;
}

bool MediaDownloader::sendRequest()
{
    // onConnected already holds this lock when it calls here, so lock() must be re-entrant.
    AutoLock guard(lock());
    // The transfer may have ended while the connect was under way; the new connection is then
    // dropped unused.
    if (_state != kRunning) {
        disconnect();
        return false;
    }
    _headersParsed = false;
    _rangeSent = false;
    _partialBytes = 0;
    _bodyBytes = 0;
    if (!computeNextRange())
        return false;
    std::string target;
    {
        AutoLock urlGuard(_urlLock);
        if (_relayForm)
            target = "qv_media_path=" + _relay.target;
        else
            target = Network::instance()->isProxyOn() ? _url.url : _url.path;
    }
    // The check is repeated because a relay target comes from the message bus and has not been
    // through the URL checks.
    if (!isSafeRequestText(target)) {
        finish(kBadUrl);
        return false;
    }
    std::string request = buildRequest(target);
    return send(request.data(), static_cast<uint32_t>(request.size()));
}

std::string MediaDownloader::buildRequest(const std::string& target)
{
    Network* net = Network::instance();
    std::string hostPort;
    {
        AutoLock guard(_urlLock);
        hostPort = _url.host + ":" + formatPort(static_cast<uint32_t>(_url.port));
    }
    std::string r = "GET " + target + " HTTP/1.1\r\n";
    r += "User-Agent: ";
    r += kUserAgent;
    r += "\r\nAccept: */*\r\n";
    r += "Referer: http://" + refererHost() + "\r\n";
    if (net->networkType() == Network::kTypeGateway)
        r += "X-Online-Host:" + hostPort + "\r\n";
    r += "Host: " + hostPort + "\r\n";
    // A fresh transfer asks for the whole file without a Range line; so does
    // a request that covers the whole known content.
    bool whole = _map && _rangeStart == 0 && _rangeEnd + 1 == _total;
    // Both ends at 0 are what resetTransfer leaves. Without this test they would go out as
    // "bytes=0-0", a request for a single byte.
    bool fresh = !_map && _rangeStart == 0 && _rangeEnd == 0;
    if (!whole && !fresh && _rangeStart <= _rangeEnd) {
        r += "Range: bytes=" + formatUInt64(_rangeStart) + "-" + formatUInt64(_rangeEnd) + "\r\n";
        _rangeSent = true;
    }
    if (net->hasProxyCredentials())
        r += "Proxy-Authorization: " + net->proxyAuthorization() + "\r\n";
    r += "Connection: Keep-Alive\r\n\r\n";
    return r;
}

// ---- the transfer's end ---------------------------------------------------

void MediaDownloader::finish(int32_t error)
{
    // The callback runs with this lock held. It may call back into the downloader from the same
    // thread, but must not wait for another thread that needs the lock.
    AutoLock guard(lock());
    disable();
    disconnect();
    confirmCache();
    _error = error;
    _state = error == kOk ? kFinished : kFailed;
    if (_finishedOnce)
        return;
    _finishedOnce = true;
    _averageSpeed = averageSpeedSinceStart();
    MediaDownloadCallback callback = _callback;
    void* argument = _callbackArgument;
    // Cleared before the call, so that neither a later end nor the destructor can run it a second
    // time. State, error and speed are already final when the owner looks at them.
    _callback = nullptr;
    if (callback)
        callback(this, argument);
}

// Bytes per second over the whole transfer so far.
uint32_t MediaDownloader::averageSpeedSinceStart() const
{
    // Milliseconds, hence the factor 1000: 300000 bytes in 1500 ms give 200000. Zero elapsed time
    // yields 0 and avoids the division.
    uint64_t elapsed = monotonicTimeMs() - _startTime;
    return elapsed ? static_cast<uint32_t>(_transferBytes * 1000 / elapsed) : 0;
}

// ---- errors, timers, network events --------------------------------------

bool MediaDownloader::onError(int32_t code)
{
    AutoLock guard(lock());
    _lastSocketError = code;
    disconnect();
    // The server cannot say whether the cache is still its file: it plays.
    confirmCache();
    // Each failure uses up one relay attempt. When the last is gone, relayActive turns false, so
    // the wait below is already the normal one and the next connect goes to the URL's host again.
    if (_relayAttemptsLeft > 0)
        --_relayAttemptsLeft;
    if (_state != kFinished && _state != kFailed) {
        MediaDownloaderTimings t = timings();
        setTimer(relayActive() ? t.relayRetryMs : t.retryMs, kTimerRetry);
        return true;
    }
    clearEvents();
    return false;
}

void MediaDownloader::onTimeOut(int32_t id)
{
    // Comes first because the cases below set new timers, which a later disarm would cancel.
    disarm();
    switch (id) {
    case kTimerStart:
        startTransfer();
        break;
    case kTimerRetry:
        // Six retries are allowed, with _attempts going from 0 to 5; the next one ends the
        // transfer with the last error. A retry that finds the connect thread busy is not counted,
        // hence the decrement.
        if (_attempts++ < kMaxAttempts) {
            if (!startConnect()) {
                --_attempts;
                startConnectSoon();
            }
        } else {
            finish(_lastSocketError);
        }
        break;
    case kTimerResponse:
        _lastSocketError = kResponseTimeout;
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
    if (_closeRequested.exchange(false))
        closeNow();
}

void MediaDownloader::onProxyChanged()
{
    // Treated as a connection error: it drops the socket and sets the retry timer, and
    // connectToPeer then reads the new proxy settings. The code is reported only if the retries
    // run out.
    if (_state != kIdle)
        onError(kNoNetwork);
}

void MediaDownloader::onNetworkTypeChanged()
{
    if (!Network::instance()->isNetworkUsable())
        return;
    _noNetwork = false;
    if (_state != kIdle)
        onError(kNoNetwork);
}

void MediaDownloader::onNetMessage(int32_t channel, const void* message)
{
    if (channel != kRelayChannel || !message)
        return;
    AutoLock guard(lock());
    const auto* target = static_cast<const RelayTarget*>(message);
    if (_state != kRunning || target->tag != _tag)
        return;
    // The target is copied, so the message need not outlive the call. While relay attempts remain,
    // it is merely stored for the next connect; otherwise the transfer switches over, waiting by
    // timer for a busy connect thread.
    _relay = *target;
    if (_relayAttemptsLeft == 0) {
        _relaySwitch = true;
        disconnect();
        if (isIdle())
            useRelay();
        else
            setTimer(0, kTimerRelay);
    }
}

void MediaDownloader::useRelay()
{
    AutoLock guard(lock());
    // A new transfer clears this flag in resetTransfer, so a relay timer left from before does
    // nothing.
    if (!_relaySwitch)
        return;
    _relaySwitch = false;
    _relayAttemptsLeft = kRelayAttempts;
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
    if (!_map || !_cacheConfirmed)
        return 0;
    uint32_t block = position / kMediaBlockSize;
    uint32_t run = _map->countSet(block);
    uint64_t bytes = uint64_t(run) * kMediaBlockSize;
    // Bytes of the block now arriving count only when it directly follows the complete run.
    // Position 5000 with block 1 complete and 1000 bytes of block 2 gives 4096 + 1000 - 904 =
    // 4192.
    if (block + run == _currentBlock)
        bytes += _partialBytes;
    uint32_t offset = position % kMediaBlockSize;
    bytes = bytes > offset ? bytes - offset : 0;
    // Cuts off what the short last block does not have: from 5000, blocks 1 and 2 would give 7288
    // bytes, but a 10000-byte medium has 5000 left.
    if (_total < uint64_t(position) + bytes)
        bytes = _total > position ? _total - position : 0;
    return static_cast<uint32_t>(bytes);
}

// Copies what has arrived at the position and steers the download towards the reader. It does not
// wait: 0 can mean no data yet, a failed file read or the end, so callers need getStatus to tell
// them apart.
int32_t MediaDownloader::read(uint32_t position, uint8_t* buffer, int32_t length)
{
    AutoLock guard(lock());
    _readerPos = position;
    if (!_map) {
        _pendingReaderPos = position;
        return 0;
    }
    // Taken before the base moves, to notice a jump. With blocks 0 to 2 present, reading inside
    // them keeps block 3 as the next gap and the connection stays; a jump to a missing block 20
    // changes it and reconnects.
    uint32_t firstClearBefore = _map->firstClear();
    _map->setBase(position / kMediaBlockSize);
    uint32_t available = availableAt(position);
    int32_t got = 0;
    if (buffer && length > 0) {
        uint32_t n = std::min(static_cast<uint32_t>(length), available);
        // _noNetwork keeps repeated empty reads from setting the timer anew, which would push the
        // kNoNetwork end further away each time.
        if (n == 0 && !_noNetwork && !Network::instance()->isNetworkUsable()) {
            disconnect();
            setTimer(timings().noNetworkMs, kTimerNoNetwork);
            _noNetwork = true;
        }
        if (n > 0)
            got = std::max(_dataFile.readAt(position, buffer, n), 0);
    }
    _readerPos += static_cast<uint32_t>(got);
    _available = available - static_cast<uint32_t>(got);
    if (isComplete()) {
        checkComplete();
    } else if (_rangesHonoured && _map->firstClear() != firstClearBefore && position < _total && _error == 0) {
        // The reader moved: fetch the first missing block after it.
        enable();
        // Remembers that the reconnect did not start, for instance because a connect thread is
        // still busy.
        _restartWanted = !reconnect();
    }
    return got;
}

int32_t MediaDownloader::getStatus(MediaDownloadStatus& status)
{
    std::memset(&status, 0, sizeof(status));
    {
        AutoLock guard(lock());
        status.state = _state;
        status.error = _error;
        if (_state == kRunning) {
            getSpeed(&status.currentSpeed, nullptr);
            status.averageSpeed = averageSpeedSinceStart();
        } else {
            status.currentSpeed = status.averageSpeed = _averageSpeed;
        }
        status.downloaded = _downloaded;
        status.available = _available;
        status.total = static_cast<uint32_t>(_total);
        copyText(status.cachePath, _cachePath);
    }
    // Taken after lock() has been released, so the two locks are not nested here.
    AutoLock guard(_urlLock);
    copyText(status.host, _url.host);
    return status.state;
}

// ---- cache pair -----------------------------------------------------------

bool MediaDownloader::closeCache()
{
    AutoLock guard(lock());
    // Discards the cache only after a finished transfer whose byte count equals the total; in
    // other cases the files stay and the result is false.
    if (_total == 0 || _total >= kFourGiB || _downloaded != _total || _state != kFinished)
        return false;
    discardCache();
    return true;
}

}  // namespace musicplayer
