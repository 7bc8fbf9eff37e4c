#pragma once

#include "foundation/HttpHeadLines.h"

#include <cstddef>
#include <map>
#include <string>

namespace brim {

// Every header line in the order received, a repeated name once per line.
using XmlHttpHeaderMap = std::multimap<std::string, std::string, HeaderNameLess>;

/** What a script sees of a response's head: the header values by name (in
 *  any case) and the status text of the last status line. */
struct XmlHttpResponseHead {
    XmlHttpHeaderMap headers;
    std::string statusText;
};

/**
 * Reads raw header bytes as received (text up to the first zero byte, lines
 * as splitHttpHeadLines reads them). Each header line is kept, a repeated
 * name (in any case) included. A status line ("HTTP/1.1 404 Not
 * Found") gives the status text "404 Not Found", the code and the whole
 * reason phrase; the last status line wins, so redirects leave the final one.
 */
void parseResponseHead(const char* data, size_t size, XmlHttpResponseHead& head);

}  // namespace brim
