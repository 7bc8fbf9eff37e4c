#pragma once

#include <curl/curl.h>

#include <chrono>
#include <string>
#include <vector>

namespace brim {
namespace network {

class HttpRequest;
class HttpResponse;

/** What a transfer takes from the client, copied when the request is handed
 *  over, so that the transfer thread never reads the client itself. */
struct TransferSettings {
    long connectTimeoutSeconds = 30;
    long readTimeoutSeconds = 60;
    std::string cookieFile;  // empty: no cookies
    std::string caFile;      // empty: the system's certificate store
};

/**
 * One libcurl easy handle for the duration of one request, with its header
 * list; both are released when the holder goes. Every request gets a fresh
 * handle. Its transfers run in a multi handle of its own, which keeps the
 * connections of a redirect chain and lets a cancelled request stop between
 * two short waits instead of inside a blocking perform.
 */
class CurlEasyHandle {
public:
    CurlEasyHandle();
    ~CurlEasyHandle();
    CurlEasyHandle(const CurlEasyHandle&) = delete;
    CurlEasyHandle& operator=(const CurlEasyHandle&) = delete;

    /** The options every request shares, then its headers, cookies, URL and
     *  the sinks of the response; false as soon as one step fails. */
    bool prepare(const HttpRequest& request, HttpResponse& response, const TransferSettings& settings,
                 char* errorBuffer);
    /** One transfer; true when it completed, whatever its status, which is
     *  stored in code. False at once when the request is cancelled. */
    bool perform(long* code, const HttpRequest& request);
    /** Where the last response redirects to, absolute; null when it does not. */
    const char* redirectUrl();
    /** Replaces the header lines; without credentials, Authorization and Cookie lines stay out. */
    bool setHeaders(const std::vector<std::string>& lines, bool withCredentials);

    bool setLong(CURLoption option, long value);
    bool setText(CURLoption option, const char* value);
    bool setData(CURLoption option, void* value);
    bool setWriter(CURLoption option, curl_write_callback writer);

    /** The request's own limit, from the start of its chain: false, with
     *  libcurl's text for it, once it has run out. */
    bool limitToRequestTimeout(const HttpRequest& request);
    /** Whether the last transfer ended because a time limit ran out. */
    bool timedOut() const { return _timedOut; }

private:
    bool applyCommonOptions(const TransferSettings& settings, char* errorBuffer);
    /** Drives the added handle until it is done or the request is cancelled. */
    CURLcode runTransfer(const HttpRequest& request);

    CURL* _handle;
    CURLM* _multi;
    curl_slist* _headers = nullptr;
    char* _errorBuffer = nullptr;
    bool _timedOut = false;
    std::chrono::steady_clock::time_point _started = std::chrono::steady_clock::now();
};

/**
 * Runs the request into the response: its status (or -1), success and the
 * error text libcurl left in the buffer (CURL_ERROR_SIZE bytes).
 */
void performRequest(HttpResponse& response, const TransferSettings& settings, char* errorBuffer);

}  // namespace network
}  // namespace brim
