#pragma once

#include "foundation/HttpHeadLines.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace musicplayer {

// The status line and header table of one HTTP response head, read with the
// engine's head-line reader; a later line of a name replaces the earlier.
class HttpResponseHead {
public:
    enum Result : int32_t { kOk = 0, kNoHeaderLines = 8, kBadStatusLine = 30 };

    // `text` is the head up to, not including, the blank line that ends it.
    // The previous contents are dropped first.
    int32_t parse(const char* text, size_t length);
    void clear();

    const std::string& version() const { return _version; }
    int32_t statusCode() const { return _statusCode; }
    bool has(const std::string& name) const { return _headers.count(name) != 0; }
    std::string get(const std::string& name) const;
    bool valueIs(const std::string& name, const char* value) const;
    const std::map<std::string, std::string, brim::HeaderNameLess>& headers() const { return _headers; }

    // "Content-Length" when it is a plain decimal number.
    bool contentLength(uint64_t& length) const;
    bool isChunked() const;

private:
    std::string _version;
    int32_t _statusCode = 0;
    std::map<std::string, std::string, brim::HeaderNameLess> _headers;
};

// "bytes S-E/T" of a Content-Range value. Each part is reported only when
// present and a plain decimal number.
struct ContentRange {
    bool hasRange = false;
    uint64_t start = 0;
    uint64_t end = 0;
    bool hasSlash = false;
    bool hasTotal = false;
    uint64_t total = 0;
};
ContentRange parseContentRange(const std::string& value);

// Strict decimal parse: digits only, no sign, no overflow.
bool parseDecimal(const std::string& text, uint64_t& value);

}  // namespace musicplayer
