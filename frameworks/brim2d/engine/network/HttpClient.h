#pragma once

#include <memory>
#include <string>

namespace brim {
namespace network {

class HttpRequest;
class HttpResponse;

/**
 * Runs HTTP requests in the background over libcurl and completes each one
 * on the main thread, through the scheduler's queue of functions for it.
 * `send` queues requests for one shared worker (completed in the order
 * sent); `sendOnOwnThread` gives a request a thread of its own. Every call
 * belongs to the main thread.
 */
class HttpClient {
public:
    static HttpClient* getInstance();
    /** Ends the worker: the request in hand finishes, queued ones are dropped
     *  unsent, and no completion runs after this. */
    static void destroyInstance();

    /** With a path, cookies are read from and written to that file; null
     *  names "cookieFile.txt" in the writable folder. The file is made
     *  readable by its owner alone: it holds session cookies. */
    void setCookieFile(const char* path);
    const std::string& getCookieFile() const { return _cookieFile; }

    /** A certificate file trusted in place of the system store; "" for the store. */
    void setCaFile(const std::string& path) { _caFile = path; }

    void setTimeoutForConnect(int seconds) { _connectTimeout = seconds; }
    int getTimeoutForConnect() const { return _connectTimeout; }
    /** The limit on the whole transfer. */
    void setTimeoutForRead(int seconds) { _readTimeout = seconds; }
    int getTimeoutForRead() const { return _readTimeout; }

    /** Queues the request for the shared worker; null is ignored. */
    void send(HttpRequest* request);
    /** Runs the request on a detached thread of its own; null is ignored. */
    void sendOnOwnThread(HttpRequest* request);

    virtual ~HttpClient();

private:
    struct Worker;

    HttpClient() = default;
    bool startWorkerOnce();

    int _connectTimeout = 30;
    int _readTimeout = 60;
    std::string _cookieFile;
    std::string _caFile;
    // Shared with the worker thread, which may outlive the client.
    std::shared_ptr<Worker> _worker;
};

}  // namespace network
}  // namespace brim
