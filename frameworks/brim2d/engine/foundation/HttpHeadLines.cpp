/*
 * Cuts the head of an HTTP response into lines and reads each as a header or, on request, as a
 * status line. splitHttpHeadLines finds the line ends and hands each piece to readHttpHeadLine,
 * which copies its text out, so the results don't depend on the caller's buffer.
 * readHttpStatusLine is separate: the caller picks the line to give it.
 */
#include "foundation/HttpHeadLines.h"

#include <strings.h>

namespace brim {

namespace {

constexpr std::string_view kBlanks = " \t\r";

std::string_view trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string_view withoutCarriageReturn(std::string_view line)
{
    return !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
}

}  // namespace

bool HeaderNameLess::operator()(const std::string& left, const std::string& right) const
{
    // Names that differ only in case compare as equivalent, so an ordered container using this
    // treats them as one key.
    return strcasecmp(left.c_str(), right.c_str()) < 0;
}

HttpHeadLine readHttpHeadLine(std::string_view line)
{
    HttpHeadLine read;
    line = withoutCarriageReturn(line);
    read.text = std::string(line);
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos) {
        read.isHeader = true;
        read.name = std::string(trimmed(line.substr(0, colon)));
        // Only the first colon separates, so "Host: a:80" gives the value "a:80".
        read.value = std::string(trimmed(line.substr(colon + 1)));
    }
    return read;
}

std::vector<HttpHeadLine> splitHttpHeadLines(std::string_view head)
{
    std::vector<HttpHeadLine> lines;
    size_t start = 0;
    while (start < head.size()) {
        size_t end = head.find('\n', start);
        if (end == std::string_view::npos)
            end = head.size();
        lines.push_back(readHttpHeadLine(head.substr(start, end - start)));
        // Without a final newline, end is head.size(), so start passes it and the loop stops.
        start = end + 1;
    }
    return lines;
}

bool readHttpStatusLine(std::string_view line, HttpStatusLine& status)
{
    line = withoutCarriageReturn(line);
    const size_t version = line.find("HTTP");
    if (version == std::string_view::npos)
        return false;
    // A missing blank gives npos, which min turns into the line's length. For "HTTP/1.1 404 Not
    // Found" the version ends at 8 and the code spans 9 to 12.
    const size_t versionEnd = std::min(line.find(' ', version), line.size());
    const size_t code = line.find_first_not_of(' ', versionEnd);
    if (code == std::string_view::npos)
        return false;
    const size_t codeEnd = std::min(line.find(' ', code), line.size());
    status.version = std::string(line.substr(version, versionEnd - version));
    status.code = std::string(trimmed(line.substr(code, codeEnd - code)));
    status.hasReason = codeEnd < line.size();
    status.reason = status.hasReason ? std::string(trimmed(line.substr(codeEnd))) : std::string();
    return !status.code.empty();
}

}  // namespace brim
