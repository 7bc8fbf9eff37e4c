#include "HttpResponseHead.h"

#include "musicplayer/net/Utils.h"

#include <strings.h>
#include <vector>

bool CaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const
{
    return strcasecmp(a.c_str(), b.c_str()) < 0;
}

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
    std::string head(text, length);
    size_t statusEnd = head.find("\r\n");
    std::string statusLine = head.substr(0, statusEnd);
    std::vector<std::string> words;
    split(statusLine, " ", words);
    // A trailing blank leaves an empty reason phrase, still a third word.
    if (!statusLine.empty() && statusLine.back() == ' ')
        words.emplace_back();
    if (words.size() < 3)
        return kBadStatusLine;
    m_version = words[0];
    uint64_t code = 0;
    m_statusCode = parseDecimal(words[1], code) && code < 1000 ? static_cast<int32_t>(code) : 0;

    std::string block = statusEnd == std::string::npos ? std::string() : head.substr(statusEnd + 2);
    if (block.empty())
        return kNoHeaderLines;
    std::vector<std::string> lines;
    split(block, "\r\n", lines);
    for (const std::string& line : lines) {
        if (line.empty())
            continue;
        size_t colon = line.find(':');
        std::string key = line.substr(0, colon);
        std::string value = colon == std::string::npos ? std::string() : line.substr(colon + 1);
        trim(key);
        trim(value);
        m_headers[key] = value;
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
