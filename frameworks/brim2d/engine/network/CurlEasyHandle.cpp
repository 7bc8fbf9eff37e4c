#include "network/CurlEasyHandle.h"

#include <strings.h>

#include <cctype>
#include <cstdio>

#include "foundation/HttpHeadLines.h"
#include "network/HttpRequest.h"
#include "network/HttpResponse.h"

namespace brim {
namespace network {

namespace {

// Only these schemes, for the first URL and for every redirect: a server
// must not be able to send the client to a file, a mail server or the like.
constexpr const char* kAllowedProtocols = "http,https";
constexpr const char* kTypeNotSet = "request type not set";
// A server that redirects to itself must end in an error, not in a loop.
constexpr int kMaxRedirects = 20;
// The longest wait between two looks at a request's cancel flag: a
// cancelled transfer stops within about this long.
constexpr int kCancelCheckMs = 50;
constexpr const char* kCancelled = "request cancelled";

using Type = HttpRequest::Type;

struct MethodName {
    Type type;
    const char* name;
};
constexpr MethodName kMethodNames[] = {
    {Type::GET, "GET"},     {Type::POST, "POST"}, {Type::PUT, "PUT"},         {Type::DELETE, "DELETE"},
    {Type::PATCH, "PATCH"}, {Type::HEAD, "HEAD"}, {Type::OPTIONS, "OPTIONS"},
};

/** The method as it goes on the wire; null for a type that names none. */
const char* methodName(Type type) {
    for (const MethodName& known : kMethodNames) {
        if (known.type == type) return known.name;
    }
    return nullptr;
}

/** One request of a redirect chain: the method, whether the body goes with it, and where. */
struct Hop {
    Type type;
    bool withBody;
    std::string url;
};

/** POST, PUT and PATCH always carry their body; DELETE and OPTIONS one that is not empty. */
bool carriesBody(const HttpRequest& request) {
    switch (request.getRequestType()) {
    case Type::POST:
    case Type::PUT:
    case Type::PATCH:
        return true;
    case Type::DELETE:
    case Type::OPTIONS:
        return request.getRequestDataSize() > 0;
    default:
        return false;
    }
}

bool isRedirect(long code) { return code == 301 || code == 302 || code == 303 || code == 307 || code == 308; }

bool followsRedirect(const HttpRequest& request, Type type) {
    return request.followsRedirectsAsBrowser() || (type != Type::POST && type != Type::PUT && type != Type::PATCH);
}

/** What the next hop sends after a redirect with the code, as a browser has it. */
void takeRedirect(Hop& hop, long code, std::string url) {
    const bool postBecomesGet = (code == 301 || code == 302) && hop.type == Type::POST;
    const bool seeOther = code == 303 && hop.type != Type::GET && hop.type != Type::HEAD;
    if (postBecomesGet || seeOther) {
        hop.type = Type::GET;
        hop.withBody = false;
    }
    hop.url = std::move(url);
}

/** Scheme, host and port: a redirect elsewhere must not take the request's credentials along. */
std::string originOf(const std::string& url) {
    std::string origin;
    CURLU* parsed = curl_url();
    if (parsed && curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        for (const CURLUPart part : {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT}) {
            char* text = nullptr;
            if (curl_url_get(parsed, part, &text, CURLU_DEFAULT_PORT) == CURLUE_OK) origin += text;
            curl_free(text);
            origin += '/';
        }
    }
    curl_url_cleanup(parsed);
    for (char& c : origin) c = char(std::tolower(static_cast<unsigned char>(c)));
    return origin;
}

/** Header lines a request sends only to the origin it was made for. */
bool isCredentialHeader(const std::string& line) {
    const HttpHeadLine header = readHttpHeadLine(line);
    return header.isHeader &&
           (strcasecmp(header.name.c_str(), "Authorization") == 0 || strcasecmp(header.name.c_str(), "Cookie") == 0);
}

size_t appendBytes(char* data, size_t size, size_t count, void* sink) {
    const size_t bytes = size * count;
    auto* target = static_cast<std::vector<char>*>(sink);
    target->insert(target->end(), data, data + bytes);
    return bytes;
}

size_t appendBodyBytes(char* data, size_t size, size_t count, void* body) {
    return appendBytes(data, size, count, body);
}

size_t appendHeaderBytes(char* data, size_t size, size_t count, void* header) {
    return appendBytes(data, size, count, header);
}

/** The body as a POST's; a null pointer with size 0 for an empty one. */
bool setBody(CurlEasyHandle& handle, const HttpRequest& request) {
    return handle.setLong(CURLOPT_POST, 1) &&
           handle.setData(CURLOPT_POSTFIELDS, const_cast<char*>(request.getRequestData())) &&
           handle.setLong(CURLOPT_POSTFIELDSIZE, long(request.getRequestDataSize()));
}

/** The hop's method and body; one handle serves the whole chain, so each hop starts from a GET. */
bool applyMethod(CurlEasyHandle& handle, const Hop& hop, const HttpRequest& request) {
    if (!handle.setText(CURLOPT_CUSTOMREQUEST, nullptr) || !handle.setLong(CURLOPT_HTTPGET, 1)) return false;
    switch (hop.type) {
    case Type::GET:
        return true;
    case Type::HEAD:
        return handle.setLong(CURLOPT_NOBODY, 1);
    case Type::POST:
        return setBody(handle, request);
    default:
        return handle.setText(CURLOPT_CUSTOMREQUEST, methodName(hop.type)) &&
               (!hop.withBody || setBody(handle, request));
    }
}

/**
 * Sends the request and follows its redirects by hand: libcurl keeps a
 * custom method such as PUT on a 303, where a browser turns to GET. A
 * redirect's own body is not the answer and goes.
 */
bool performChain(CurlEasyHandle& handle, const HttpRequest& request, HttpResponse& response, long* code,
                  char* errorBuffer) {
    Hop hop{request.getRequestType(), carriesBody(request), request.getUrl()};
    const std::string origin = originOf(hop.url);
    bool credentialsKept = true;
    for (int redirects = 0;; ++redirects) {
        if (!handle.limitToRequestTimeout(request)) {
            *code = -1;
            return false;
        }
        if (!handle.setText(CURLOPT_URL, hop.url.c_str()) || !applyMethod(handle, hop, request) ||
            !handle.perform(code, request)) {
            return false;
        }
        const char* next = isRedirect(*code) && followsRedirect(request, hop.type) ? handle.redirectUrl() : nullptr;
        if (!next) return *code >= 200 && *code < 300;
        if (redirects == kMaxRedirects) {
            std::snprintf(errorBuffer, CURL_ERROR_SIZE, "Maximum (%d) redirects followed", kMaxRedirects);
            *code = -1;
            return false;
        }
        takeRedirect(hop, *code, next);
        response.getResponseData()->clear();
        if (credentialsKept && originOf(hop.url) != origin) {
            credentialsKept = false;
            if (!handle.setHeaders(request.getHeaders(), false)) return false;
        }
    }
}

}  // namespace

CurlEasyHandle::CurlEasyHandle() : _handle(curl_easy_init()), _multi(curl_multi_init()) {}

CurlEasyHandle::~CurlEasyHandle() {
    // perform takes the easy handle out of the multi handle before it returns.
    if (_handle) curl_easy_cleanup(_handle);
    if (_multi) curl_multi_cleanup(_multi);
    if (_headers) curl_slist_free_all(_headers);
}

bool CurlEasyHandle::setLong(CURLoption option, long value) {
    return curl_easy_setopt(_handle, option, value) == CURLE_OK;
}

bool CurlEasyHandle::setText(CURLoption option, const char* value) {
    return curl_easy_setopt(_handle, option, value) == CURLE_OK;
}

bool CurlEasyHandle::setData(CURLoption option, void* value) {
    return curl_easy_setopt(_handle, option, value) == CURLE_OK;
}

bool CurlEasyHandle::setWriter(CURLoption option, curl_write_callback writer) {
    return curl_easy_setopt(_handle, option, writer) == CURLE_OK;
}

bool CurlEasyHandle::applyCommonOptions(const TransferSettings& settings, char* errorBuffer) {
    _errorBuffer = errorBuffer;
    // Peer and host verification stay at libcurl's defaults (on), against
    // the system store unless a certificate file is named.
    if (!setData(CURLOPT_ERRORBUFFER, errorBuffer) || !setLong(CURLOPT_TIMEOUT, settings.readTimeoutSeconds) ||
        !setLong(CURLOPT_CONNECTTIMEOUT, settings.connectTimeoutSeconds)) {
        return false;
    }
    // A worker thread must not take the process's signals for name lookups.
    // The empty encoding offers every encoding libcurl can decode and has it
    // decode them: a body arrives as the server meant it, gzipped or not.
    return setLong(CURLOPT_NOSIGNAL, 1) && setText(CURLOPT_PROTOCOLS_STR, kAllowedProtocols) &&
           setText(CURLOPT_ACCEPT_ENCODING, "") &&
           (settings.caFile.empty() || setText(CURLOPT_CAINFO, settings.caFile.c_str()));
}

bool CurlEasyHandle::setHeaders(const std::vector<std::string>& lines, bool withCredentials) {
    curl_slist* list = nullptr;
    for (const std::string& line : lines) {
        if (!withCredentials && isCredentialHeader(line)) continue;
        curl_slist* appended = curl_slist_append(list, line.c_str());
        if (!appended) {
            curl_slist_free_all(list);
            return false;
        }
        list = appended;
    }
    // The handle lets go of the old list before it is freed.
    const bool set = setData(CURLOPT_HTTPHEADER, list);
    curl_slist_free_all(set ? _headers : list);
    if (set) _headers = list;
    return set;
}

const char* CurlEasyHandle::redirectUrl() {
    char* url = nullptr;
    return curl_easy_getinfo(_handle, CURLINFO_REDIRECT_URL, &url) == CURLE_OK ? url : nullptr;
}

bool CurlEasyHandle::prepare(const HttpRequest& request, HttpResponse& response, const TransferSettings& settings,
                             char* errorBuffer) {
    if (!_handle || !_multi || !applyCommonOptions(settings, errorBuffer) || !setHeaders(request.getHeaders(), true)) {
        return false;
    }
    // One file both ways: cookies are read from it and written back.
    if (!settings.cookieFile.empty() && (!setText(CURLOPT_COOKIEFILE, settings.cookieFile.c_str()) ||
                                         !setText(CURLOPT_COOKIEJAR, settings.cookieFile.c_str()))) {
        return false;
    }
    return setText(CURLOPT_URL, request.getUrl().c_str()) && setWriter(CURLOPT_WRITEFUNCTION, appendBodyBytes) &&
           setData(CURLOPT_WRITEDATA, response.getResponseData()) &&
           setWriter(CURLOPT_HEADERFUNCTION, appendHeaderBytes) &&
           setData(CURLOPT_HEADERDATA, response.getResponseHeader());
}

bool CurlEasyHandle::limitToRequestTimeout(const HttpRequest& request) {
    const unsigned int limit = request.getTimeoutMs();
    if (limit == 0) return true;
    const auto spent =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - _started).count();
    const long left = long(limit) - long(spent);
    if (left <= 0) {
        _timedOut = true;
        std::snprintf(_errorBuffer, CURL_ERROR_SIZE, "Operation timed out after %u milliseconds", limit);
        return false;
    }
    return setLong(CURLOPT_TIMEOUT_MS, left);
}

CURLcode CurlEasyHandle::runTransfer(const HttpRequest& request) {
    for (int running = 1; running;) {
        if (request.isCancelled()) {
            std::snprintf(_errorBuffer, CURL_ERROR_SIZE, "%s", kCancelled);
            return CURLE_ABORTED_BY_CALLBACK;
        }
        if (curl_multi_perform(_multi, &running) != CURLM_OK) return CURLE_FAILED_INIT;
        // Wakes for the sockets, for libcurl's own timers (its time-outs
        // among them) and at least every kCancelCheckMs.
        if (running && curl_multi_poll(_multi, nullptr, 0, kCancelCheckMs, nullptr) != CURLM_OK) {
            return CURLE_FAILED_INIT;
        }
    }
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(_multi, &left)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == _handle) return message->data.result;
    }
    return CURLE_FAILED_INIT;
}

bool CurlEasyHandle::perform(long* code, const HttpRequest& request) {
    *code = -1;
    if (curl_multi_add_handle(_multi, _handle) != CURLM_OK) return false;
    const CURLcode result = runTransfer(request);
    curl_multi_remove_handle(_multi, _handle);
    _timedOut = result == CURLE_OPERATION_TIMEDOUT;
    if (result != CURLE_OK) return false;
    long status = -1;
    if (curl_easy_getinfo(_handle, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK) return false;
    // libcurl answers 0 when no status line came.
    *code = status > 0 ? status : -1;
    return true;
}

void performRequest(HttpResponse& response, const TransferSettings& settings, char* errorBuffer) {
    errorBuffer[0] = '\0';
    long code = -1;
    bool succeeded = false;
    const HttpRequest& request = *response.getHttpRequest();
    if (request.isCancelled()) {
        // Cancelled while it waited in the queue: nothing goes out.
        response.setResponseCode(-1);
        response.setSucceed(false);
        response.setErrorBuffer(kCancelled);
        return;
    }
    if (!methodName(request.getRequestType())) {
        // Nothing to send: a failure the caller can see, not an empty success.
        response.setResponseCode(-1);
        response.setSucceed(false);
        response.setErrorBuffer(kTypeNotSet);
        return;
    }
    {
        CurlEasyHandle handle;
        succeeded = handle.prepare(request, response, settings, errorBuffer) &&
                    performChain(handle, request, response, &code, errorBuffer);
        response.setTimedOut(handle.timedOut());
    }
    response.setResponseCode(code);
    response.setSucceed(succeeded);
    if (!succeeded) response.setErrorBuffer(errorBuffer);
}

}  // namespace network
}  // namespace brim
