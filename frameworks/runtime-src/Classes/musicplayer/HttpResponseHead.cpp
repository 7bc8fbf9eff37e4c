#include "HttpResponseHead.h"

#include "musicplayer/net/Utils.h"

#include <strings.h>
#include <vector>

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
    m_version.clear();
    m_statusCode = 0;
    m_headers.clear();
}

int32_t HttpResponseHead::parse(const char* text, size_t length)
{
    clear();
    std::vector<brim::HttpHeadLine> lines = brim::splitHttpHeadLines(std::string_view(text, length));
    brim::HttpStatusLine status;
    if (lines.empty() || !brim::readHttpStatusLine(lines.front().text, status) || !status.hasReason)
        return kBadStatusLine;
    m_version = status.version;
    uint64_t code = 0;
    m_statusCode = parseDecimal(status.code, code) && code < 1000 ? static_cast<int32_t>(code) : 0;

    if (lines.size() == 1)
        return kNoHeaderLines;
    for (auto line = lines.begin() + 1; line != lines.end(); ++line) {
        if (line->isHeader) {
            m_headers[line->name] = line->value;
        } else if (!line->text.empty()) {
            // A line without ":" is a name with no value.
            std::string name = line->text;
            trim(name);
            m_headers[name] = std::string();
        }
    }
    return kOk;
}

std::string HttpResponseHead::get(const std::string& name) const
{
    auto it = m_headers.find(name);
    return it == m_headers.end() ? std::string() : it->second;
}

bool HttpResponseHead::valueIs(const std::string& name, const char* value) const
{
    auto it = m_headers.find(name);
    return it != m_headers.end() && strcasecmp(it->second.c_str(), value) == 0;
}

bool HttpResponseHead::contentLength(uint64_t& length) const
{
    auto it = m_headers.find("Content-Length");
    return it != m_headers.end() && parseDecimal(it->second, length);
}

bool HttpResponseHead::isChunked() const
{
    auto it = m_headers.find("Transfer-Encoding");
    return it != m_headers.end() && toLower(it->second.c_str()).find("chunked") != std::string::npos;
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
