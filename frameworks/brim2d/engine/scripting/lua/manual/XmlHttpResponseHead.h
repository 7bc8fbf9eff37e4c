#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace brim {

/** Orders header names without regard to case. */
struct HeaderNameLess {
    bool operator()(const std::string& left, const std::string& right) const;
};

using XmlHttpHeaderMap = std::map<std::string, std::string, HeaderNameLess>;

/** What a script sees of a response's head: the header values by name (in
 *  any case) and the status text of the last status line. */
struct XmlHttpResponseHead {
    XmlHttpHeaderMap headers;
    std::string statusText;
};

/**
 * Reads raw header bytes as received (text up to the first zero byte, lines
 * split at "\n"). A line with ":" is a header: the value is what follows the
 * first ":" without surrounding blanks and the "\r", and a later line of the
 * same name (in any case) replaces it. A status line ("HTTP/1.1 404 Not
 * Found") gives the status text "404 Not Found", the code and the whole
 * reason phrase; the last status line wins, so redirects leave the final one.
 */
void parseResponseHead(const char* data, size_t size, XmlHttpResponseHead& head);

/** One line, without its "\n". */
void parseResponseHeadLine(const std::string& line, XmlHttpResponseHead& head);

}  // namespace brim
