#include "scripting/lua/manual/LuaMinXmlHttpRequest.h"

#include <cstring>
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
    {"GET", HttpRequest::Type::GET},
    {"POST", HttpRequest::Type::POST},
    {"PUT", HttpRequest::Type::PUT},
    {"DELETE", HttpRequest::Type::DELETE},
};

HttpRequest::Type requestTypeOf(const std::string& method) {
    for (const MethodName& known : kMethods) {
        if (strcasecmp(method.c_str(), known.name) == 0) return known.type;
    }
    log("XMLHttpRequest: the method \"%s\" is not supported; sending a GET", method.c_str());
    return HttpRequest::Type::GET;
}

bool carriesBody(HttpRequest::Type type) { return type == HttpRequest::Type::POST || type == HttpRequest::Type::PUT; }

bool endsWith(const std::string& text, const char* suffix) {
    const size_t length = std::strlen(suffix);
    return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

}  // namespace

LuaMinXmlHttpRequest::LuaMinXmlHttpRequest() : _request(new HttpRequest()) {}

LuaMinXmlHttpRequest::~LuaMinXmlHttpRequest() {
    if (_request) _request->release();
}

void LuaMinXmlHttpRequest::startFreshRequest() {
    // A browser's open starts over: the last response and headers go, and a
    // completion still in flight no longer reaches this object's state.
    if (!_request) _request = new HttpRequest();
    _awaited = nullptr;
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
    _request->setResponseCallback([this](network::HttpClient*, HttpResponse* response) {
        handleResponse(response);
        release();  // the reference send took
    });
    _awaited = _request;
    retain();
    network::HttpClient::getInstance()->send(_request);
    // The client and then the response keep the request from here on.
    _request->release();
    _request = nullptr;
}

void LuaMinXmlHttpRequest::handleResponse(HttpResponse* response) {
    if (response->getHttpRequest() != _awaited) return;  // opened afresh since
    _awaited = nullptr;
    // A transfer that ended without a status leaves the state as it was.
    if (response->getResponseCode() > 0) storeResponse(response);
    callReadyStateHandler();
}

void LuaMinXmlHttpRequest::storeResponse(HttpResponse* response) {
    XmlHttpResponseHead head{std::move(_responseHeaders), std::move(_statusText)};
    const std::vector<char>& headerBytes = *response->getResponseHeader();
    parseResponseHead(headerBytes.data(), headerBytes.size(), head);
    _responseHeaders = std::move(head.headers);
    _statusText = std::move(head.statusText);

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

const std::string* LuaMinXmlHttpRequest::getResponseHeader(const std::string& name) const {
    auto found = _responseHeaders.find(name);
    return found == _responseHeaders.end() ? nullptr : &found->second;
}

}  // namespace brim
