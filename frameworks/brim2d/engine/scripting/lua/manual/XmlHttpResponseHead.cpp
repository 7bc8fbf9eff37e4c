#include "scripting/lua/manual/XmlHttpResponseHead.h"

#include <cstring>
#include <vector>

namespace brim {

namespace {

std::vector<std::string> piecesBetweenSpaces(const std::string& line) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= line.size()) {
        size_t end = line.find(' ', start);
        if (end == std::string::npos) end = line.size();
        if (end > start) pieces.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

void parseStatusLine(const std::string& line, XmlHttpResponseHead& head) {
    const std::vector<std::string> pieces = piecesBetweenSpaces(line);
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].find("HTTP") == std::string::npos || i + 1 >= pieces.size()) continue;
        // A line cut short keeps the piece that came; without one the text stays.
        head.statusText = pieces[i + 1];
        if (i + 2 < pieces.size()) head.statusText += " " + pieces[i + 2];
        i += 2;
    }
}

}  // namespace

void parseResponseHeadLine(const std::string& line, XmlHttpResponseHead& head) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) {
        parseStatusLine(line, head);
        return;
    }
    head.headers[line.substr(0, colon)] = line.substr(colon + 1);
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
