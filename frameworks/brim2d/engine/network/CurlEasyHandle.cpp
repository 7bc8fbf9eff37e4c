#include "network/CurlEasyHandle.h"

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
constexpr long kMaxRedirects = 20;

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

/** POST and PUT carry the body; a null pointer with size 0 for an empty one. */
bool setBody(CurlEasyHandle& handle, const HttpRequest& request) {
    return handle.setData(CURLOPT_POSTFIELDS, const_cast<char*>(request.getRequestData())) &&
           handle.setLong(CURLOPT_POSTFIELDSIZE, long(request.getRequestDataSize()));
}

/** The method's own options; POST and PUT do not follow redirects. */
bool applyMethod(CurlEasyHandle& handle, const HttpRequest& request) {
    switch (request.getRequestType()) {
    case HttpRequest::Type::GET:
        return handle.setLong(CURLOPT_FOLLOWLOCATION, 1);
    case HttpRequest::Type::POST:
        return handle.setLong(CURLOPT_POST, 1) && setBody(handle, request);
    case HttpRequest::Type::PUT:
        return handle.setText(CURLOPT_CUSTOMREQUEST, "PUT") && setBody(handle, request);
    case HttpRequest::Type::DELETE:
        return handle.setText(CURLOPT_CUSTOMREQUEST, "DELETE") && handle.setLong(CURLOPT_FOLLOWLOCATION, 1);
    case HttpRequest::Type::UNKNOWN:
        break;
    }
    return false;
}

bool isKnownType(HttpRequest::Type type) {
    return type == HttpRequest::Type::GET || type == HttpRequest::Type::POST || type == HttpRequest::Type::PUT ||
           type == HttpRequest::Type::DELETE;
}

}  // namespace

CurlEasyHandle::CurlEasyHandle() : _handle(curl_easy_init()) {}

CurlEasyHandle::~CurlEasyHandle() {
    if (_handle) curl_easy_cleanup(_handle);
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
           setText(CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols) && setLong(CURLOPT_MAXREDIRS, kMaxRedirects) &&
           setText(CURLOPT_ACCEPT_ENCODING, "") &&
           (settings.caFile.empty() || setText(CURLOPT_CAINFO, settings.caFile.c_str()));
}

bool CurlEasyHandle::applyHeaders(const HttpRequest& request) {
    if (request.getHeaders().empty()) return true;
    for (const std::string& line : request.getHeaders()) {
        curl_slist* appended = curl_slist_append(_headers, line.c_str());
        if (!appended) return false;
        _headers = appended;
    }
    return setData(CURLOPT_HTTPHEADER, _headers);
}

bool CurlEasyHandle::prepare(const HttpRequest& request, HttpResponse& response, const TransferSettings& settings,
                             char* errorBuffer) {
    if (!_handle || !applyCommonOptions(settings, errorBuffer) || !applyHeaders(request)) return false;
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

bool CurlEasyHandle::perform(long* code) {
    if (curl_easy_perform(_handle) != CURLE_OK) return false;
    long status = -1;
    if (curl_easy_getinfo(_handle, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK) return false;
    // libcurl answers 0 when no status line came.
    *code = status > 0 ? status : -1;
    return status >= 200 && status < 300;
}

void performRequest(HttpResponse& response, const TransferSettings& settings, char* errorBuffer) {
    errorBuffer[0] = '\0';
    long code = -1;
    bool succeeded = false;
    const HttpRequest& request = *response.getHttpRequest();
    if (!isKnownType(request.getRequestType())) {
        // Nothing to send: a failure the caller can see, not an empty success.
        response.setResponseCode(-1);
        response.setSucceed(false);
        response.setErrorBuffer(kTypeNotSet);
        return;
    }
    {
        CurlEasyHandle handle;
        succeeded = handle.prepare(request, response, settings, errorBuffer) && applyMethod(handle, request) &&
                    handle.perform(&code);
    }
    response.setResponseCode(code);
    response.setSucceed(succeeded);
    if (!succeeded) response.setErrorBuffer(errorBuffer);
}

}  // namespace network
}  // namespace brim
