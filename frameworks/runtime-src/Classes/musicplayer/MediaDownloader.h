#pragma once

#include "HttpResponseHead.h"

#include "musicplayer/net/CriticalSection.h"
#include "musicplayer/net/File.h"
#include "musicplayer/net/Runnable.h"
#include "musicplayer/net/TarnTCPCarrier.h"
#include "musicplayer/net/Utils.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace musicplayer {

class Bitmap;
class MediaDownloader;

typedef void (*MediaDownloadCallback)(MediaDownloader* downloader, void* argument);

struct MediaRequest {
    std::string url;
    std::string cachePath;
    int32_t tag = 0;
    MediaDownloadCallback callback = nullptr;
    void* callbackArgument = nullptr;
};

struct MediaDownloadStatus {
    int32_t state;
    int32_t error;
    uint32_t currentSpeed;
    uint32_t averageSpeed;
    uint32_t downloaded;
    uint32_t available;
    uint32_t total;
    char cachePath[256];
    char host[256];
};

// A relay server that a transfer may be switched to through the in-process
// message bus (channel 1). Nothing in the game publishes one yet; the path
// is kept for a relay service: it subscribes the downloader to
// kRelayChannel and publishes a target carrying the transfer's tag.
struct RelayTarget {
    uint16_t port = 0;
    int32_t tag = 0;
    std::string host;
    std::string target;
};

// Delays of the transfer; the defaults are the product's, tests shorten them.
struct MediaDownloaderTimings {
    int32_t retryMs = 3000;
    int32_t relayRetryMs = 1000;
    int32_t responseTimeoutMs = 15000;
    int32_t relayResponseTimeoutMs = 5000;
    int32_t badUrlMs = 5000;
    int32_t noNetworkMs = 15000;
};

// Fetches one medium over HTTP/1.1 into its cache pair while a reader reads
// the part that has arrived. Socket work runs on the network thread, the
// resolve-and-connect step on a short-lived thread of its own. Created with
// new; the network loop deletes it once the owner has marked it closed.
class MediaDownloader : public TarnTCPCarrier, public Runnable {
public:
    enum TransferState : int32_t { kIdle = 0, kRunning = 2, kFinished = 3, kFailed = 4 };
    enum Error : int32_t {
        kOk = 0,
        kNoHeaderLines = 8,
        kNotFound = 10,
        kForbidden = 12,
        kNoNetwork = 14,
        kCacheOpenFailed = 15,
        kCacheReadFailed = 16,
        kCacheSeekFailed = 17,
        kCacheWriteFailed = 18,
        kBadStatus = 19,
        kBadUrl = 20,
        kProxyAuth = 21,
        kBadStatusLine = 30,
        kTooManyRedirects = 34,
        kResponseTimeout = 40,
    };
    static constexpr uint32_t kMaxHeadBytes = 16 * 1024;
    static constexpr int kRelayChannel = 1;

    MediaDownloader();
    ~MediaDownloader() override;

    // False when the URL or the cache path is unsafe; everything else is
    // reported through the callback.
    bool open(const MediaRequest& request);
    int32_t read(uint32_t position, uint8_t* buffer, int32_t length);
    int32_t getStatus(MediaDownloadStatus& status);
    bool closeCache();
    void requestClose();
    // Once this returns, the callback of the current transfer never runs.
    void clearCallback();

    // The close slot of the handler asks the network thread to close.
    void close() override { requestClose(); }
    // No callback and no socket from here on; the cache stays readable for
    // the owner.
    void shutDown() override;
    uint32_t getEventMask() const override { return TarnTCPCarrier::getEventMask(); }

    static void setTimings(const MediaDownloaderTimings& timings);
    static MediaDownloaderTimings timings();
    static void setRefererHost(const std::string& host);
    static std::string refererHost();
    // Totals at or above this are refused before the data file grows.
    static void setMaxMediaSize(uint64_t bytes);
    static uint64_t maxMediaSize();

protected:
    void onTimeOut(int32_t id) override;
    void onNotify() override;
    void onNetworkLost() override {}
    void onProxyChanged() override;
    void onNetworkTypeChanged() override;
    void onNetMessage(int32_t channel, const void* message) override;
    void onSocketCreated() override;
    bool onConnected() override;
    bool onError(int32_t code) override;
    bool onData() override;
    bool flushSend() override;
    bool receive() override;
    virtual void checkComplete();
    // Ends the transfer with `error`. The callback runs only for the first
    // end after open; a later end (after a read restarted the transfer)
    // only updates the state.
    virtual void finish(int32_t error);

    // Runnable: start is the connect step, run its thread.
    bool start() override { return startConnect(); }
    void run() override { connectThreadMain(); }

private:
    enum TimerId : int32_t {
        kTimerStart = 0,
        kTimerRetry = 1,
        kTimerResponse = 2,
        kTimerBadUrl = 3,
        kTimerRelay = 4,
        kTimerNoNetwork = 5,
        kTimerConnect = 6,  // the connect thread was still busy: try again soon
    };

    bool openTransfer(const MediaRequest& request);
    bool reopen();
    void resetTransfer();
    void disconnect();
    void startTransfer();
    bool resumeFromCache();
    bool parseUrlAndConnect(const std::string& url);
    bool startConnect();
    void startConnectSoon();
    bool reconnect();
    void connectThreadMain();
    void connectToPeer();
    bool computeNextRange();
    void capRange();
    bool sendRequest();
    std::string buildRequest(const std::string& target);
    bool parseResponse();
    bool followRedirect();
    bool rangeRefusedForAnotherSize() const;
    bool restartChangedMedia();
    bool acceptBody(int32_t status);
    bool setupCache(uint64_t total);
    bool sameValidator() const;
    bool storeValidator();
    void confirmCache();
    bool storeBody();
    void markBlockDone();
    uint32_t availableAt(uint32_t position) const;
    bool isComplete() const;
    uint32_t averageSpeedSinceStart() const;
    bool openCache(bool discard);
    void discardCache();
    void closeFiles();
    void closeNow();
    void useRelay();
    bool relayActive() const { return _relayAttemptsLeft > 0; }

    // request
    bool _finishedOnce = false;
    bool _noNetwork = false;
    uint8_t _redirects = 0;
    uint8_t _attempts = 0;
    uint8_t _contentChanges = 0;
    uint8_t _relayAttemptsLeft = 0;
    bool _headersParsed = false;
    bool _rangesHonoured = true;
    bool _rangeSent = false;
    bool _restartWanted = false;
    bool _relaySwitch = false;
    bool _relayForm = false;
    int32_t _tag = 0;
    // position
    uint32_t _pendingReaderPos = 0;
    uint64_t _bodyBytes = 0;
    uint32_t _readerPos = 0;
    uint32_t _currentBlock = 0;
    uint32_t _partialBytes = 0;
    uint32_t _mostBlocksDone = 0;  // the most blocks the map has held in this transfer
    uint32_t _downloaded = 0;
    uint32_t _available = 0;
    // state and size
    std::atomic<int32_t> _state{kIdle};
    uint64_t _total = 0;
    uint32_t _blockCount = 0;
    uint64_t _contentLength = 0;
    // url
    UrlParts _url;
    std::string _cachePath;
    std::string _requestedUrl;
    uint64_t _rangeStart = 0;
    uint64_t _rangeEnd = 0;
    HttpResponseHead _head;
    // cache
    std::unique_ptr<Bitmap> _map;
    File _mapFile;
    File _dataFile;
    std::string _validator;  // of the cached bytes; empty when the server gave none
    // Cached bytes from an earlier run are held back from the reader until
    // the server's first answer shows they are still its file's, or the
    // server cannot be asked.
    bool _cacheConfirmed = true;
    // result
    int32_t _error = 0;
    int32_t _lastSocketError = 0;
    MediaDownloadCallback _callback = nullptr;
    void* _callbackArgument = nullptr;
    RelayTarget _relay;
    // speed
    uint64_t _transferBytes = 0;
    uint64_t _startTime = 0;
    uint32_t _averageSpeed = 0;
    std::atomic<bool> _closeRequested{false};
    CriticalSection _urlLock;
};

}  // namespace musicplayer
