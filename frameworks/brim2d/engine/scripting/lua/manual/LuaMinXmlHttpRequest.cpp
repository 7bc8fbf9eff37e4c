#include "scripting/lua/manual/LuaMinXmlHttpRequest.h"

#include <cstring>
#include <iterator>
#include <strings.h>

#include "foundation/Log.h"
#include "foundation/ScriptSupport.h"
#include "network/HttpClient.h"
#include "network/HttpRequest.h"
#include "network/HttpResponse.h"
#include "scripting/lua/ScriptHandlerMgr.h"
#include "scripting/lua/manual/XmlHttpResponseHead.h"

namespace brim {

namespace {

using network::HttpRequest;
using network::HttpResponse;

struct MethodName {
    const char* name;
    HttpRequest::Type type;
};
constexpr MethodName kMethods[] = {
    {"GET", HttpRequest::Type::GET},       {"HEAD", HttpRequest::Type::HEAD},     {"POST", HttpRequest::Type::POST},
    {"PUT", HttpRequest::Type::PUT},       {"PATCH", HttpRequest::Type::PATCH},   {"DELETE", HttpRequest::Type::DELETE},
    {"OPTIONS", HttpRequest::Type::OPTIONS},
};

// Another method sent as a GET would read where the script meant to write:
// the request fails instead.
HttpRequest::Type requestTypeOf(const std::string& method) {
    for (const MethodName& known : kMethods) {
        if (strcasecmp(method.c_str(), known.name) == 0) return known.type;
    }
    log("XMLHttpRequest: the method \"%s\" is not supported; the request will fail", method.c_str());
    return HttpRequest::Type::UNKNOWN;
}

// As a browser has it: GET and HEAD send no body.
bool carriesBody(HttpRequest::Type type) {
    return type != HttpRequest::Type::GET && type != HttpRequest::Type::HEAD && type != HttpRequest::Type::UNKNOWN;
}

bool isSetCookie(const std::string& name) { return strcasecmp(name.c_str(), "Set-Cookie") == 0; }

/**
 * The head of the last response in the bytes: with redirects followed, and
 * after interim 1xx answers, they hold every response's head, and a script
 * sees the final response alone.
 */
std::string finalResponseHead(const std::vector<char>& bytes) {
    if (bytes.empty()) return std::string();
    const std::string text(bytes.data(), strnlen(bytes.data(), bytes.size()));
    size_t start = 0;
    for (size_t line = 0; line < text.size();) {
        if (text.compare(line, 5, "HTTP/") == 0) start = line;
        const size_t end = text.find('\n', line);
        if (end == std::string::npos) break;
        line = end + 1;
    }
    return text.substr(start);
}

bool endsWith(const std::string& text, const char* suffix) {
    const size_t length = std::strlen(suffix);
    return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

}  // namespace

LuaMinXmlHttpRequest::LuaMinXmlHttpRequest() : _request(new HttpRequest()) {}

LuaMinXmlHttpRequest::~LuaMinXmlHttpRequest() {
    if (_request) _request->release();
    if (_inFlight) _inFlight->release();
}

void LuaMinXmlHttpRequest::dropRequestInFlight() {
    if (!_inFlight) return;
    // Its completion still comes, to release this object, and finds
    // nothing awaited.
    _inFlight->cancel();
    _inFlight->release();
    _inFlight = nullptr;
}

void LuaMinXmlHttpRequest::startFreshRequest() {
    // A browser's open starts over: the last response and headers go, and a
    // request still in flight ends without reaching this object's state.
    if (!_request) _request = new HttpRequest();
    dropRequestInFlight();
    _responseData.clear();
    _responseText.clear();
    _responseHeaders.clear();
    _requestHeaders.clear();
    _status = -1;
    _statusText.clear();
}

void LuaMinXmlHttpRequest::open(const std::string& method, const std::string& url, bool async) {
    startFreshRequest();
    _url = url;
    _method = method;
    _async = async;
    if (url.size() > 5 && endsWith(url, ".json")) _responseType = int(ResponseType::JSON);
    _request->setRequestType(requestTypeOf(method));
    _request->setFollowsRedirectsAsBrowser(true);
    _request->setUrl(url);
    _readyState = OPENED;
}

void LuaMinXmlHttpRequest::setRequestHeader(const std::string& name, const std::string& value) {
    auto found = _requestHeaders.find(name);
    if (found == _requestHeaders.end()) {
        _requestHeaders.emplace(name, value);
    } else {
        found->second += "," + value;
    }
}

void LuaMinXmlHttpRequest::send(const char* data, size_t size) {
    if (!_request) {
        log("XMLHttpRequest: send without open after the last send; nothing sent");
        return;
    }
    if (data && size > 0 && carriesBody(_request->getRequestType())) _request->setRequestData(data, size);
    if (!_requestHeaders.empty()) {
        std::vector<std::string> lines;
        for (const auto& header : _requestHeaders) lines.push_back(header.first + ": " + header.second);
        _request->setHeaders(std::move(lines));
    }
    _request->setTimeoutMs(_timeout);
    _request->setResponseCallback([this](network::HttpClient*, HttpResponse* response) {
        handleResponse(response);
        release();  // the reference send took
    });
    _inFlight = _request;
    _inFlight->retain();
    retain();
    network::HttpClient::getInstance()->send(_request);
    // The client and then the response keep the request from here on.
    _request->release();
    _request = nullptr;
}

void LuaMinXmlHttpRequest::abort() {
    if (!_inFlight) return;
    dropRequestInFlight();
    _readyState = UNSENT;
}

void LuaMinXmlHttpRequest::handleResponse(HttpResponse* response) {
    if (response->getHttpRequest() != _inFlight) return;  // aborted or opened afresh since
    _inFlight->release();
    _inFlight = nullptr;
    if (response->isTimedOut()) {
        log("XMLHttpRequest: %s %s failed: %s", _method.c_str(), _url.c_str(), response->getErrorBuffer().c_str());
    }
    // A transfer that ended without a status leaves the state as it was.
    if (response->getResponseCode() > 0) storeResponse(response);
    callReadyStateHandler();
}

void LuaMinXmlHttpRequest::storeResponse(HttpResponse* response) {
    storeResponseHead(finalResponseHead(*response->getResponseHeader()));

    std::vector<char>& body = *response->getResponseData();
    if (body.empty()) {
        _responseText.clear();
    } else {
        _responseText.assign(body.data(), strnlen(body.data(), body.size()));
    }
    _responseData.swap(body);
    _status = int(response->getResponseCode());
    _readyState = DONE;
}

void LuaMinXmlHttpRequest::storeResponseHead(const std::string& text) {
    XmlHttpResponseHead head{{}, std::move(_statusText)};
    parseResponseHead(text.data(), text.size(), head);
    _responseHeaders = std::move(head.headers);
    _statusText = std::move(head.statusText);
}

void LuaMinXmlHttpRequest::callReadyStateHandler() {
    const int handler = ScriptHandlerMgr::getInstance()->getObjectHandler(
        this, ScriptHandlerMgr::HandlerType::XMLHTTPREQUEST_READY_STATE_CHANGE);
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
    if (!handler || !engine) return;
    CommonScriptEventData data(handler, "");
    ScriptEvent event(kCommonEvent, &data);
    engine->sendEvent(&event);
}

std::string LuaMinXmlHttpRequest::getAllResponseHeaders() const {
    std::string all;
    for (const auto& header : _responseHeaders) all += header.first + ": " + header.second + "\n";
    return all;
}

std::optional<std::string> LuaMinXmlHttpRequest::getResponseHeader(const std::string& name) const {
    const auto lines = _responseHeaders.equal_range(name);
    if (lines.first == lines.second) return std::nullopt;
    // A cookie's date holds ", " itself: its lines are not joined, the last counts.
    if (isSetCookie(name)) return std::prev(lines.second)->second;
    std::string joined;
    for (auto line = lines.first; line != lines.second; ++line) {
        joined += (line == lines.first ? "" : ", ") + line->second;
    }
    return joined;
}

}  // namespace brim
