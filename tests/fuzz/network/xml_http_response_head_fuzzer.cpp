// Arbitrary bytes as the header bytes of an HTTP response, read the way a
// script's XMLHttpRequest reads them: header lines and status lines.

#include "scripting/lua/manual/XmlHttpResponseHead.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    brim::XmlHttpResponseHead head;
    // Also a null pointer for the empty input, as an empty response gives.
    const char* bytes = size ? reinterpret_cast<const char*>(data) : nullptr;
    brim::parseResponseHead(bytes, size, head);
    // A later response of a redirect chain is read into the same head.
    brim::parseResponseHead(bytes, size / 2, head);
    return 0;
}
