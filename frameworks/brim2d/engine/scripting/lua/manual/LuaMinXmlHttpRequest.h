#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Ref.h"
#include "scripting/lua/manual/XmlHttpResponseHead.h"

struct lua_State;

namespace brim {

namespace network {
class HttpRequest;
class HttpResponse;
}  // namespace network

/**
 * The native side of the scripts' "cc.XMLHttpRequest": a small subset of
 * the browser's interface over the HTTP client. While a request is in
 * flight the object keeps itself alive; the completion stores what came back
 * and calls the script's ready-state handler (kind 30). A later "open"
 * starts a fresh request, as a browser does, ending the one in flight.
 */
class LuaMinXmlHttpRequest : public Ref {
public:
    enum class ResponseType : int { STRING = 0, ARRAY_BUFFER = 1, BLOB = 2, DOCUMENT = 3, JSON = 4 };
    enum ReadyState : int { UNSENT = 0, OPENED = 1, DONE = 4 };

    LuaMinXmlHttpRequest();
    ~LuaMinXmlHttpRequest() override;

    void open(const std::string& method, const std::string& url, bool async);
    /** A repeated name joins its values with ",". */
    void setRequestHeader(const std::string& name, const std::string& value);
    /** The body goes with every method but GET and HEAD; data may be null.
     *  The timeout in force now limits the whole transfer. */
    void send(const char* data, size_t size);
    /** Ends the request in flight, queued or running, without calling the
     *  handler; the ready state goes back to 0. Nothing in flight: nothing. */
    void abort();

    /** Every header line of the final response, in name order (a repeated
     *  name's lines in the order received): name, ": ", the value, "\n". */
    std::string getAllResponseHeaders() const;
    /** The value of the name in any case; the values of a repeated name
     *  joined with ", " (Set-Cookie's last alone); nothing when absent. */
    std::optional<std::string> getResponseHeader(const std::string& name) const;

    int getReadyState() const { return _readyState; }
    int getStatus() const { return _status; }
    const std::string& getStatusText() const { return _statusText; }
    /** The body as text, up to its first zero byte. */
    const std::string& getResponseText() const { return _responseText; }
    /** Every byte of the body. */
    const std::vector<char>& getResponseData() const { return _responseData; }

    int getResponseType() const { return _responseType; }
    void setResponseType(int type) { _responseType = type; }
    /** Milliseconds, 0 for no limit of the script's own. */
    unsigned int getTimeout() const { return _timeout; }
    void setTimeout(unsigned int timeout) { _timeout = timeout; }
    bool getWithCredentials() const { return _withCredentials; }
    void setWithCredentials(bool withCredentials) { _withCredentials = withCredentials; }
    bool isAsync() const { return _async; }

private:
    void handleResponse(network::HttpResponse* response);
    void storeResponse(network::HttpResponse* response);
    /** The header lines and status text of one response's head. */
    void storeResponseHead(const std::string& text);
    void callReadyStateHandler();
    void startFreshRequest();
    /** Cancels the request in flight and stops waiting for it. */
    void dropRequestInFlight();

    std::vector<char> _responseData;
    std::string _url;
    std::string _method;
    std::string _responseText;
    int _readyState = UNSENT;
    int _status = -1;
    std::string _statusText;
    int _responseType = int(ResponseType::STRING);
    unsigned int _timeout = 0;
    bool _async = false;
    // Owned until send hands it to the client; null after that.
    network::HttpRequest* _request = nullptr;
    // The request of the send whose completion is still wanted, retained so
    // that abort can reach it whatever becomes of the client.
    network::HttpRequest* _inFlight = nullptr;
    bool _withCredentials = true;
    // Every line, names in any case, a repeated name's in arrival order.
    XmlHttpHeaderMap _responseHeaders;
    std::map<std::string, std::string> _requestHeaders;
};

/** Registers "cc.XMLHttpRequest" into the module "cc" (after "cc.Ref"). */
void register_xml_http_request(lua_State* L);

}  // namespace brim
