#include "HttpResponseHead.h"

#include "musicplayer/net/Utils.h"

#include <strings.h>
#include <vector>

namespace musicplayer {

bool parseDecimal(const std::string& text, uint64_t& value)
{
    if (text.empty() || text.size() > 20)
        return false;
    uint64_t result = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        uint64_t digit = static_cast<uint64_t>(c - '0');
        if (result > (UINT64_MAX - digit) / 10)
            return false;
        result = result * 10 + digit;
    }
    value = result;
    return true;
}

void HttpResponseHead::clear()
{
    _version.clear();
    _statusCode = 0;
    _headers.clear();
}

int32_t HttpResponseHead::parse(const char* text, size_t length)
{
    clear();
    std::vector<brim::HttpHeadLine> lines = brim::splitHttpHeadLines(std::string_view(text, length));
    brim::HttpStatusLine status;
    if (lines.empty() || !brim::readHttpStatusLine(lines.front().text, status) || !status.hasReason)
        return kBadStatusLine;
    _version = status.version;
    uint64_t code = 0;
    _statusCode = parseDecimal(status.code, code) && code < 1000 ? static_cast<int32_t>(code) : 0;

    if (lines.size() == 1)
        return kNoHeaderLines;
    for (auto line = lines.begin() + 1; line != lines.end(); ++line) {
        if (line->isHeader) {
            _headers[line->name] = line->value;
        } else if (!line->text.empty()) {
            // A line without ":" is a name with no value.
            std::string name = line->text;
            trim(name);
            _headers[name] = std::string();
        }
    }
    return kOk;
}

std::string HttpResponseHead::get(const std::string& name) const
{
    auto it = _headers.find(name);
    return it == _headers.end() ? std::string() : it->second;
}

bool HttpResponseHead::valueIs(const std::string& name, const char* value) const
{
    auto it = _headers.find(name);
    return it != _headers.end() && strcasecmp(it->second.c_str(), value) == 0;
}

bool HttpResponseHead::contentLength(uint64_t& length) const
{
    auto it = _headers.find("Content-Length");
    return it != _headers.end() && parseDecimal(it->second, length);
}

bool HttpResponseHead::isChunked() const
{
    auto it = _headers.find("Transfer-Encoding");
    return it != _headers.end() && toLower(it->second.c_str()).find("chunked") != std::string::npos;
}

ContentRange parseContentRange(const std::string& value)
{
    ContentRange range;
    size_t slash = value.rfind('/');
    range.hasSlash = slash != std::string::npos;
    if (range.hasSlash) {
        std::string total = value.substr(slash + 1);
        trim(total);
        range.hasTotal = parseDecimal(total, range.total);
    }
    std::string spec = value.substr(0, slash);
    size_t unit = spec.find(' ');
    size_t dash = spec.find('-');
    if (unit != std::string::npos && dash != std::string::npos && dash > unit) {
        std::string start = spec.substr(unit + 1, dash - unit - 1);
        std::string end = spec.substr(dash + 1);
        trim(start);
        trim(end);
        range.hasRange = parseDecimal(start, range.start) && parseDecimal(end, range.end);
    }
    return range;
}

}  // namespace musicplayer
