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

namespace musicplayer {

namespace {
constexpr uint8_t kMaxContentChanges = 6;
constexpr uint8_t kMaxRedirects = 5;

// What says which version of the file a response carries: its ETag, else
// its Last-Modified, as the header line it came in.
std::string validatorOf(const HttpResponseHead& head)
{
    for (const char* name : {"ETag", "Last-Modified"}) {
        std::string value = head.get(name);
        if (!value.empty())
            return std::string(name) + ": " + value;
    }
    return std::string();
}
}  // namespace

// ---- responses ------------------------------------------------------------

bool MediaDownloader::onData()
{
    restart();
    if (!_headersParsed)
        return parseResponse();
    return storeBody();
}

bool MediaDownloader::parseResponse()
{
    _receiveBuffer.terminate();
    const char* begin = reinterpret_cast<const char*>(_receiveBuffer.readPtr());
    uint32_t unread = _receiveBuffer.unread();
    const void* blank = memmem(begin, unread, "\r\n\r\n", 4);
    size_t headBytes = blank ? static_cast<size_t>(static_cast<const char*>(blank) - begin) + 4 : unread;
    if (headBytes > kMaxHeadBytes) {
        playerLog("media response head too long.");
        finish(kBadStatusLine);
        return false;
    }
    if (!blank)
        return true;
    _headersParsed = true;
    int32_t parsed = _head.parse(begin, headBytes - 4);
    if (parsed != HttpResponseHead::kOk) {
        finish(parsed);
        return false;
    }
    uint64_t length = 0;
    _head.contentLength(length);
    if (length == 0 && _rangeEnd != 0)
        length = _rangeEnd - _rangeStart + 1;
    _contentLength = length;
    _rangesHonoured = _head.has("Accept-Ranges");
    _receiveBuffer.consume(static_cast<int64_t>(headBytes));

    const int32_t status = _head.statusCode();
    if (status == 407 && Network::instance()->isProxyOn()) {
        finish(kProxyAuth);
        return false;
    }
    switch (status) {
    case 206:
        _rangesHonoured = true;
        return acceptBody(status);
    case 200:
        if (_rangeSent)
            _rangesHonoured = false;
        return acceptBody(status);
    // The downloader only sends GETs, so every redirect is followed the same way.
    case 301:
    case 302:
    case 303:
    case 307:
    case 308:
        return followRedirect();
    case 403:
    case 466:
        finish(kForbidden);
        return false;
    case 404:
        disconnect();
        if (relayActive()) {
            _relayAttemptsLeft = 0;
            onError(kNotFound);
        } else {
            finish(kNotFound);
        }
        return false;
    case 416:
        if (rangeRefusedForAnotherSize()) {
            playerLog("media file changed on the server, fetching it afresh.");
            restartChangedMedia();
            return false;
        }
        onError(kNoNetwork);
        return false;
    case 408:
        onError(kNoNetwork);
        return false;
    default:
        finish(kBadStatus);
        return false;
    }
}

bool MediaDownloader::followRedirect()
{
    disconnect();
    if (_redirects >= kMaxRedirects) {
        finish(kTooManyRedirects);
        return false;
    }
    ++_redirects;
    std::string location = _head.get("Location");
    if (location.empty()) {
        finish(kBadStatus);
        return false;
    }
    {
        AutoLock guard(_urlLock);
        location = resolveUrlReference(_url.url, location);
    }
    parseUrlAndConnect(location);
    return false;
}

// A 416 that names another total than the cache's: the file shrank.
bool MediaDownloader::rangeRefusedForAnotherSize() const
{
    if (_total == 0 || !_head.has("Content-Range"))
        return false;
    ContentRange range = parseContentRange(_head.get("Content-Range"));
    return range.hasTotal && range.total != _total;
}

// The cached bytes belong to another version of the file: they are dropped
// and the file is fetched whole. A file that keeps changing ends the transfer.
bool MediaDownloader::restartChangedMedia()
{
    discardCache();
    if (_contentChanges >= kMaxContentChanges) {
        finish(kNoNetwork);
        return false;
    }
    ++_contentChanges;
    ++_attempts;
    reopen();
    return true;
}

// The common part of 200 and 206.
bool MediaDownloader::acceptBody(int32_t status)
{
    if (_head.isChunked()) {
        // The body goes straight to its file offsets; chunk framing would
        // corrupt the cache.
        playerLog("chunked media response refused.");
        onError(kBadStatus);
        return false;
    }
    uint64_t total;
    if (_head.has("Content-Range")) {
        ContentRange range = parseContentRange(_head.get("Content-Range"));
        total = range.hasSlash && range.hasTotal ? range.total : _total;
        uint64_t expectedStart = _rangeSent ? _rangeStart : 0;
        if (status == 206 && range.hasRange && range.start != expectedStart) {
            playerLog("media range answered at another start.");
            onError(kBadStatus);
            return false;
        }
    } else {
        total = _total != 0 ? _total : _contentLength;
    }
    if (!setupCache(total))
        return false;
    if (_socket == kInvalidSocket)
        return true;  // the transfer was started afresh
    return _receiveBuffer.unread() ? storeBody() : true;
}

bool MediaDownloader::setupCache(uint64_t total)
{
    if (total > maxMediaSize()) {
        playerLog("media size refused.");
        finish(kCacheWriteFailed);
        return false;
    }
    if (_total == 0) {
        if (total == 0) {
            finish(kNotFound);
            return false;
        }
        uint32_t blocks = static_cast<uint32_t>(ceilDiv(total, kMediaBlockSize));
        uint32_t mapBytes = static_cast<uint32_t>(ceilDiv(blocks, 8));
        auto map = std::make_unique<Bitmap>(mapBytes);
        if (!_dataFile.setSize(total) || !_dataFile.seek(0) ||
            _mapFile.writeAt(0, map->bytes(), mapBytes) != mapBytes || !storeValidator()) {
            discardCache();
            finish(kCacheWriteFailed);
            return false;
        }
        _total = total;
        _blockCount = blocks;
        _rangeStart = 0;
        _rangeEnd = total - 1;
        _currentBlock = 0;
        _map = std::move(map);
    } else if (_total != total || (_rangeSent && _rangesHonoured && !sameValidator())) {
        playerLog("media file changed on the server, fetching it afresh.");
        return restartChangedMedia();
    }
    if (_rangeSent && !_rangesHonoured) {
        // The server sends the whole file from its start: store it again.
        _map->clearAll();
        if (!_dataFile.seek(0)) {
            finish(kCacheSeekFailed);
            return false;
        }
        _currentBlock = 0;
        _rangeStart = 0;
        _rangeEnd = total - 1;
    }
    if (validatorOf(_head) != _validator)
        storeValidator();  // a lost write costs only the check of a later resume
    confirmCache();
    capRange();
    return true;
}

bool MediaDownloader::sameValidator() const
{
    if (_validator.empty())
        return true;  // the server gave none when the cache began
    const std::string name = _validator.substr(0, _validator.find(':'));
    return _head.has(name) && name + ": " + _head.get(name) == _validator;
}

bool MediaDownloader::storeValidator()
{
    _validator = validatorOf(_head);
    File file;
    const std::string path = mediaValidatorPath(_cachePath);
    if (!file.open(path, File::READ | File::WRITE, File::TRUNCATE))
        return false;
    const uint32_t size = static_cast<uint32_t>(_validator.size());
    return file.writeAt(0, _validator.data(), size) == size;
}

void MediaDownloader::confirmCache()
{
    if (_cacheConfirmed)
        return;
    _cacheConfirmed = true;
    _available = availableAt(_readerPos);
}

bool MediaDownloader::storeBody()
{
    if (!_map) {
        finish(kCacheOpenFailed);
        return false;
    }
    if (_rangesHonoured) {
        if (_pendingReaderPos != 0) {
            uint32_t position = _pendingReaderPos;
            _pendingReaderPos = 0;
            read(position, nullptr, 0);
        }
        if (_restartWanted) {
            _restartWanted = false;
            reconnect();
            return true;
        }
    }
    // Only the announced body is stored, and never past the content.
    uint64_t position = _dataFile.tell();
    uint64_t room = _contentLength > _bodyBytes ? _contentLength - _bodyBytes : 0;
    room = std::min(room, _total > position ? _total - position : 0);
    uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(_receiveBuffer.unread(), room));
    if (n && _dataFile.write(_receiveBuffer.readPtr(), n) != n) {
        finish(kCacheWriteFailed);
        return false;
    }
    _receiveBuffer.consume(-1);
    _transferBytes += n;
    _available += n;
    _partialBytes += n;
    _bodyBytes += n;
    while (_partialBytes >= kMediaBlockSize) {
        markBlockDone();
        _partialBytes -= kMediaBlockSize;
    }
    // Only blocks that were missing are progress: a server that ignores the
    // range and cuts its whole-file reply short refills the same blocks on
    // every attempt, and must run out of attempts like any failing one.
    if (_map->count() > _mostBlocksDone) {
        _mostBlocksDone = _map->count();
        _attempts = 0;
    }
    _downloaded = static_cast<uint32_t>(
        std::min<uint64_t>(uint64_t(_map->count()) * kMediaBlockSize + _partialBytes, _total));
    if (_bodyBytes < _contentLength)
        return true;

    // A short block is done only when it is the end of the content.
    if (_partialBytes > 0 && _dataFile.tell() == _total) {
        markBlockDone();
        _partialBytes = 0;
    }
    if (isComplete()) {
        checkComplete();
        return true;
    }
    if (_head.valueIs("Connection", "close")) {
        if (!reconnect())
            startConnectSoon();
        return true;
    }
    return sendRequest();
}

void MediaDownloader::markBlockDone()
{
    if (_currentBlock >= _blockCount)
        return;
    _map->set(_currentBlock);
    uint32_t byte = _currentBlock / 8;
    // A lost map write costs only a second download of the block.
    _mapFile.writeAt(byte, _map->bytes() + byte, 1);
    ++_currentBlock;
}

void MediaDownloader::checkComplete()
{
    if (_state != kFinished)
        finish(kOk);
}

// ---- cache pair -----------------------------------------------------------

bool MediaDownloader::openCache(bool discard)
{
    const std::string dataPath = mediaDataPath(_cachePath);
    const std::string mapPath = mediaMapPath(_cachePath);
    // A lone data or map file says nothing about the other half.
    if (discard || !fileExists(dataPath) || !fileExists(mapPath))
        discardCache();
    if (!_dataFile.open(dataPath, File::READ | File::WRITE, File::SHARE_WRITE) ||
        !_mapFile.open(mapPath, File::READ | File::WRITE, File::SHARE_WRITE))
        return false;
    uint64_t size = _dataFile.size();
    _total = size == File::kUnknownSize ? 0 : size;
    return true;
}

void MediaDownloader::discardCache()
{
    closeFiles();
    deleteMediaCacheFiles(_cachePath);
}

void MediaDownloader::closeFiles()
{
    _dataFile.close();
    _mapFile.close();
    _map.reset();
}

}  // namespace musicplayer
