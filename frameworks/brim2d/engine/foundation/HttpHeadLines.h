#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brim {

/** Orders header names without regard to case, as HTTP compares them. */
struct HeaderNameLess {
    bool operator()(const std::string& left, const std::string& right) const;
};

/**
 * One line of an HTTP response head, without its "\r\n". A line with ":" is
 * a header line: the name is what precedes the first ":" and the value what
 * follows it, both without the blanks around them.
 */
struct HttpHeadLine {
    std::string text;
    bool isHeader = false;
    std::string name;
    std::string value;
};

/**
 * The lines of a response head in the order received, split at "\n" (a
 * line's trailing "\r" goes with it). Every line is kept, repeated header
 * names and status lines of redirects included: the reader decides which
 * wins. An empty trailing line is not a line.
 */
std::vector<HttpHeadLine> splitHttpHeadLines(std::string_view head);

/** One line read on its own; see splitHttpHeadLines. */
HttpHeadLine readHttpHeadLine(std::string_view line);

/** "HTTP/1.1 404 Not Found": the version, the code and the reason phrase. */
struct HttpStatusLine {
    std::string version;
    std::string code;
    /** A blank follows the code, so a reason phrase is there, if empty. */
    bool hasReason = false;
    std::string reason;
};

/**
 * Reads a status line: from the first "HTTP" the version word, then the code
 * word and the rest as the reason phrase, runs of blanks between them. False
 * for a line with no "HTTP" or no code.
 */
bool readHttpStatusLine(std::string_view line, HttpStatusLine& status);

}  // namespace brim
