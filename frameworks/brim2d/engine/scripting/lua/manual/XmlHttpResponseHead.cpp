#include "scripting/lua/manual/XmlHttpResponseHead.h"

#include <strings.h>

#include <cstring>

namespace brim {

namespace {

// Header values and reason phrases without the spaces around them and the
// line's "\r".
std::string trimmed(const std::string& text, size_t from = 0) {
    const char* const blanks = " \t\r";
    const size_t first = text.find_first_not_of(blanks, from);
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// "HTTP/1.1 404 Not Found\r": the code and the whole reason phrase. A line
// with no code leaves the text as it was (a redirect keeps the last one's).
void parseStatusLine(const std::string& line, XmlHttpResponseHead& head) {
    const size_t version = line.find("HTTP");
    if (version == std::string::npos) return;
    const size_t code = line.find_first_not_of(' ', line.find(' ', version));
    if (code == std::string::npos || line[code] == '\r') return;
    const size_t reason = line.find(' ', code);
    const std::string codeText =
        trimmed(line.substr(code, reason == std::string::npos ? std::string::npos : reason - code));
    const std::string reasonText = reason == std::string::npos ? std::string() : trimmed(line, reason);
    head.statusText = reasonText.empty() ? codeText : codeText + " " + reasonText;
}

}  // namespace

bool HeaderNameLess::operator()(const std::string& left, const std::string& right) const {
    return strcasecmp(left.c_str(), right.c_str()) < 0;
}

void parseResponseHeadLine(const std::string& line, XmlHttpResponseHead& head) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) {
        parseStatusLine(line, head);
        return;
    }
    // Names match in any case, as HTTP has it; a later line of the name replaces the earlier.
    head.headers[line.substr(0, colon)] = trimmed(line, colon + 1);
}

void parseResponseHead(const char* data, size_t size, XmlHttpResponseHead& head) {
    if (!data) return;
    const std::string text(data, strnlen(data, size));
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        parseResponseHeadLine(text.substr(start, end - start), head);
        start = end + 1;
    }
}

}  // namespace brim
