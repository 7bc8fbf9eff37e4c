/*
 * Stores a request's body and callback target, whose reference the destructor drops.
 */
#include "network/HttpRequest.h"

namespace brim {
namespace network {

HttpRequest::~HttpRequest() {
    if (_target) _target->release();
}

void HttpRequest::setRequestData(const char* data, size_t size) {
    // Null with size 5 becomes an empty range, which clears the body.
    if (!data) size = 0;
    _requestData.assign(data, data + size);
}

void HttpRequest::setResponseCallback(Ref* target, SEL_HttpResponse selector) {
    assignRetained(_target, target);
    _selector = selector;
}

}  // namespace network
}  // namespace brim
