#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace brim {

/** What a script sees of a response's head: the header values by exact name
 *  and the status text of the last status line. */
struct XmlHttpResponseHead {
    std::map<std::string, std::string> headers;
    std::string statusText;
};

/**
 * Reads raw header bytes as received (text up to the first zero byte, lines
 * split at "\n"). A line with ":" is a header: the value is everything
 * after the first ":", leading space and trailing "\r" included, and a later
 * line of the same name replaces it. Any other line is split at spaces: the
 * two pieces after one containing "HTTP", joined by a space, become the
 * status text (so redirects leave the last status line's).
 */
void parseResponseHead(const char* data, size_t size, XmlHttpResponseHead& head);

/** One line, without its "\n". */
void parseResponseHeadLine(const std::string& line, XmlHttpResponseHead& head);

}  // namespace brim
