#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "foundation/Ref.h"

namespace brim {
namespace network {

class HttpClient;
class HttpResponse;

/** The older form of completion: a member of the target taking the client and the response. */
using SEL_HttpResponse = void (Ref::*)(HttpClient*, HttpResponse*);

/**
 * One HTTP request: method, URL, body, header lines and how to complete it.
 * Once sent, the worker reads the transfer fields (type, URL, body, headers)
 * while the transfer runs: change them only on a request that is not in
 * flight. The target and the callback are only touched on the main thread.
 */
class HttpRequest : public Ref {
public:
    /** The first five keep the numbers stored requests and callers know. */
    enum class Type : int { GET = 0, POST = 1, PUT = 2, DELETE = 3, UNKNOWN = 4, PATCH = 5, HEAD = 6, OPTIONS = 7 };
    using Callback = std::function<void(HttpClient*, HttpResponse*)>;

    HttpRequest() = default;
    ~HttpRequest() override;

    void setRequestType(Type type) { _type = type; }
    Type getRequestType() const { return _type; }

    void setUrl(const std::string& url) { _url = url; }
    const std::string& getUrl() const { return _url; }

    /** Replaces the body with a copy of the bytes (sent by POST, PUT and
     *  PATCH, and by DELETE and OPTIONS when not empty). */
    void setRequestData(const char* data, size_t size);
    /** The first body byte, or null when the body is empty. */
    const char* getRequestData() const { return _requestData.empty() ? nullptr : _requestData.data(); }
    size_t getRequestDataSize() const { return _requestData.size(); }

    void setTag(const std::string& tag) { _tag = tag; }
    const std::string& getTag() const { return _tag; }

    /** The older completion form; the target is retained until the request dies. */
    void setResponseCallback(Ref* target, SEL_HttpResponse selector);
    Ref* getTarget() const { return _target; }
    SEL_HttpResponse getSelector() const { return _selector; }

    void setResponseCallback(Callback callback) { _callback = std::move(callback); }
    const Callback& getCallback() const { return _callback; }

    void setUserData(void* userData) { _userData = userData; }
    void* getUserData() const { return _userData; }

    /**
     * Off, POST, PUT and PATCH stop at a redirect and fail with its status,
     * and the other methods follow it as they are. On, every method follows
     * redirects as a browser does: 301 and 302 turn a POST, and 303 any
     * method but GET and HEAD, into a GET without a body; 307 and 308
     * repeat the method and the body.
     */
    void setFollowsRedirectsAsBrowser(bool follows) { _followsRedirectsAsBrowser = follows; }
    bool followsRedirectsAsBrowser() const { return _followsRedirectsAsBrowser; }

    /** Complete header lines ("Name: value"), without line ends. */
    void setHeaders(std::vector<std::string> headers) { _headers = std::move(headers); }
    const std::vector<std::string>& getHeaders() const { return _headers; }

    /** The limit on this request's whole transfer, redirects included, in
     *  milliseconds; 0 leaves the client's read time-out in force. A request
     *  that runs out fails with code -1. */
    void setTimeoutMs(unsigned int milliseconds) { _timeoutMs = milliseconds; }
    unsigned int getTimeoutMs() const { return _timeoutMs; }

    /**
     * Ends the request from any thread: a queued one is never sent, a
     * running one stops within about 100 ms. Its completion still runs on
     * the main thread, with a failed response of code -1, so that whoever
     * waits for it lets go of what it holds.
     */
    void cancel() { _cancelled = true; }
    bool isCancelled() const { return _cancelled; }

private:
    Type _type = Type::UNKNOWN;
    std::string _url;
    std::vector<char> _requestData;
    std::string _tag;
    Ref* _target = nullptr;
    SEL_HttpResponse _selector = nullptr;
    Callback _callback;
    void* _userData = nullptr;
    std::vector<std::string> _headers;
    bool _followsRedirectsAsBrowser = false;
    unsigned int _timeoutMs = 0;
    std::atomic<bool> _cancelled{false};
};

}  // namespace network
}  // namespace brim
