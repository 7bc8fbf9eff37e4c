#pragma once

#include <string>
#include <vector>

#include "foundation/Ref.h"

namespace brim {
namespace network {

class HttpRequest;

/** The result of one request: filled by the transfer, read on the main thread. */
class HttpResponse : public Ref {
public:
    /** Retains the request until the response dies. */
    explicit HttpResponse(HttpRequest* request);
    ~HttpResponse() override;

    HttpRequest* getHttpRequest() const { return _request; }

    /** True for a transfer that ended with a status from 200 to 299. */
    bool isSucceed() const { return _succeeded; }
    void setSucceed(bool succeeded) { _succeeded = succeeded; }

    std::vector<char>* getResponseData() { return &_body; }
    /** Every header line received, line ends included; with redirects
     *  followed, the headers of every response in the chain. */
    std::vector<char>* getResponseHeader() { return &_header; }

    /** The HTTP status, or -1 when none was received. */
    long getResponseCode() const { return _responseCode; }
    void setResponseCode(long code) { _responseCode = code; }

    const std::string& getErrorBuffer() const { return _errorText; }
    void setErrorBuffer(const std::string& text) { _errorText = text; }

    /** A failed transfer that ran out of time (the request's or the client's limit). */
    bool isTimedOut() const { return _timedOut; }
    void setTimedOut(bool timedOut) { _timedOut = timedOut; }

private:
    HttpRequest* _request;
    bool _succeeded = false;
    std::vector<char> _body;
    std::vector<char> _header;
    long _responseCode = -1;
    std::string _errorText;
    bool _timedOut = false;
};

}  // namespace network
}  // namespace brim
