#include "scripting/lua/manual/XmlHttpResponseHead.h"

#include <cstring>

namespace brim {

namespace {

// A line with no code leaves the text as it was (a redirect keeps the last one's).
void readStatusText(const std::string& line, XmlHttpResponseHead& head) {
    HttpStatusLine status;
    if (!readHttpStatusLine(line, status)) return;
    head.statusText = status.reason.empty() ? status.code : status.code + " " + status.reason;
}

}  // namespace

void parseResponseHead(const char* data, size_t size, XmlHttpResponseHead& head) {
    if (!data) return;
    for (const HttpHeadLine& line : splitHttpHeadLines(std::string_view(data, strnlen(data, size)))) {
        if (line.isHeader)
            head.headers.emplace(line.name, line.value);
        else
            readStatusText(line.text, head);
    }
}

}  // namespace brim
