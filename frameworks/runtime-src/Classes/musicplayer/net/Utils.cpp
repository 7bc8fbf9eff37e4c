/*
 * Supplies the network code with helpers for URLs, clocks, text, files, numbers and encodings. The
 * functions keep no state of their own between calls, so they need no set-up and no order. Larger
 * ones are built from smaller ones: splitUrl relies on toLower and parseInt, and
 * resolveUrlReference splits both inputs, merges the parts and joins them again. Bad input usually
 * shows as false, 0 or an empty string, so where 0 is also a valid value the caller has to tell
 * the two apart.
 */
#include "Utils.h"

#include "UtilsAssert.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace musicplayer {

// Reports and returns without stopping the program, so code after a failed check must still cope
// with the bad value. The flush gets the message out even if a crash follows.
void reportUtilsAssert(const char* text, const char* source, int line)
{
    std::printf("Assertion failed: %s, file %s, line %d\n", text, source, line);
    std::fflush(stdout);
}

// ---- URL ------------------------------------------------------------------

bool splitUrl(UrlParts& parts, const std::string& text)
{
    static const char kScheme[] = "http://";
    const size_t schemeLen = sizeof(kScheme) - 1;
    // Port and url are set even when the scheme test fails; host and path then keep whatever the
    // caller had in them.
    parts.port = 0;
    size_t first = text.find_first_not_of(' ');
    size_t last = text.find_last_not_of(' ');
    parts.url = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    if (parts.url.size() < schemeLen || toLower(parts.url.substr(0, schemeLen).c_str()) != kScheme)
        return false;

    size_t slash = parts.url.find('/', schemeLen);
    if (slash == std::string::npos) {
        // The old length is the index of the "/" about to be appended, so the host search below
        // works the same in both branches.
        slash = parts.url.size();
        parts.path = "/";
        parts.url += "/";
    } else {
        parts.path = parts.url.substr(slash);
    }
    size_t colon = parts.url.find(':', schemeLen);
    size_t hostEnd = slash;
    if (colon != std::string::npos && colon < slash) {
        parts.port = parseInt(parts.url.substr(colon + 1, slash - colon - 1));
        hostEnd = colon;
    }
    // Covers a missing port as well as one that parses to 0, such as an empty or non-numeric one.
    if (parts.port == 0)
        parts.port = 80;
    parts.host = parts.url.substr(schemeLen, hostEnd - schemeLen);
    return !parts.host.empty();
}

namespace {

// The five parts of a URI reference (RFC 3986 appendix B); a part that is
// absent differs from one that is present and empty.
struct UriReference {
    bool hasScheme = false, hasAuthority = false, hasQuery = false;
    std::string scheme, authority, path, query;
};

UriReference parseUriReference(const std::string& text)
{
    UriReference r;
    size_t at = 0;
    size_t schemeEnd = text.find_first_of(":/?#");
    // The colon must come before any "/", "?" or "#", so "a/b:c" is a path and has no scheme.
    if (schemeEnd != std::string::npos && schemeEnd > 0 && text[schemeEnd] == ':') {
        r.hasScheme = true;
        r.scheme = text.substr(0, schemeEnd);
        at = schemeEnd + 1;
    }
    if (text.compare(at, 2, "//") == 0) {
        size_t end = std::min(text.find_first_of("/?#", at + 2), text.size());
        r.hasAuthority = true;
        r.authority = text.substr(at + 2, end - at - 2);
        at = end;
    }
    size_t pathEnd = std::min(text.find_first_of("?#", at), text.size());
    r.path = text.substr(at, pathEnd - at);
    at = pathEnd;
    if (at < text.size() && text[at] == '?') {
        size_t end = std::min(text.find('#', at), text.size());
        r.hasQuery = true;
        r.query = text.substr(at + 1, end - at - 1);
    }
    return r;
}

// RFC 3986 section 5.2.4.
std::string removeDotSegments(std::string input)
{
    std::string output;
    // Each pass shortens input or moves one segment to output. "/a/b/../c" first moves "/a" and
    // "/b"; then "/../c" becomes "/c" and "/b" is cut from output, which ends as "/a/c". A ".."
    // with nothing left to cut is simply dropped.
    while (!input.empty()) {
        if (input.compare(0, 3, "../") == 0) {
            input.erase(0, 3);
        } else if (input.compare(0, 2, "./") == 0 || input.compare(0, 3, "/./") == 0) {
            // Erasing two characters from "/./" leaves its second slash as the start of the next
            // segment.
            input.erase(0, 2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.compare(0, 4, "/../") == 0 || input == "/..") {
            input.replace(0, input.size() == 3 ? 3 : 4, "/");
            size_t cut = output.rfind('/');
            output.erase(cut == std::string::npos ? 0 : cut);
        } else if (input == "." || input == "..") {
            input.clear();
        } else {
            size_t end = input.find('/', 1);
            if (end == std::string::npos)
                end = input.size();
            output += input.substr(0, end);
            input.erase(0, end);
        }
    }
    return output;
}

}  // namespace

std::string resolveUrlReference(const std::string& base, const std::string& reference)
{
    UriReference b = parseUriReference(base);
    UriReference r = parseUriReference(reference);
    UriReference t;
    if (r.hasScheme) {
        t = r;
        t.path = removeDotSegments(r.path);
    } else {
        t.hasScheme = b.hasScheme;
        t.scheme = b.scheme;
        if (r.hasAuthority) {
            t.hasAuthority = true;
            t.authority = r.authority;
            t.path = removeDotSegments(r.path);
            t.hasQuery = r.hasQuery;
            t.query = r.query;
        } else {
            t.hasAuthority = b.hasAuthority;
            t.authority = b.authority;
            // A reference with no path keeps the base's path. "?p=2" replaces the query, and an
            // empty reference keeps the base's query too.
            if (r.path.empty()) {
                t.path = b.path;
                t.hasQuery = r.hasQuery || b.hasQuery;
                t.query = r.hasQuery ? r.query : b.query;
            } else {
                if (r.path[0] == '/') {
                    t.path = removeDotSegments(r.path);
                } else if (b.hasAuthority && b.path.empty()) {
                    t.path = removeDotSegments("/" + r.path);
                } else {
                    size_t slash = b.path.rfind('/');
                    std::string directory = slash == std::string::npos ? "" : b.path.substr(0, slash + 1);
                    t.path = removeDotSegments(directory + r.path);
                }
                t.hasQuery = r.hasQuery;
                t.query = r.query;
            }
        }
    }
    std::string out;
    if (t.hasScheme)
        out += t.scheme + ":";
    // The flag is tested, not the text, so an authority or query that is present but empty keeps
    // its "//" or "?".
    if (t.hasAuthority)
        out += "//" + t.authority;
    out += t.path;
    if (t.hasQuery)
        out += "?" + t.query;
    return out;
}

// ---- Clocks ---------------------------------------------------------------

uint64_t currentTimeMs()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

uint64_t currentTimeUs()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<microseconds>(system_clock::now().time_since_epoch()).count());
}

// The starting point of steady_clock is arbitrary, so compare these values with each other and not
// with currentTimeMs().
uint64_t monotonicTimeMs()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

int getTimeOfDay(TimeValue& out)
{
    uint64_t us = currentTimeUs();
    out.seconds = static_cast<int64_t>(us / 1000000);
    out.microseconds = static_cast<int32_t>(us % 1000000);
    return 0;
}

// localtime_r fills the local struct, so threads do not share the static result that localtime
// uses.
std::tm localTime(int64_t seconds)
{
    std::tm tm{};
    time_t t = static_cast<time_t>(seconds);
    localtime_r(&t, &tm);
    return tm;
}

// Reads the clock once, so the seconds and the milliseconds belong to the same instant.
LocalTime localTimeWithMs()
{
    TimeValue now;
    getTimeOfDay(now);
    LocalTime result;
    result.copyFrom(localTime(now.seconds), now.microseconds / 1000);
    return result;
}

std::string formatLogTime(const LocalTime& time)
{
    char text[64];
    const std::tm& tm = time.fields;
    // tm_year counts from 1900 and tm_mon from 0, hence the additions.
    std::snprintf(text, sizeof(text), "%d%02d%02d %02d:%02d:%02d.%06d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, time.milliseconds);
    return text;
}

std::string formatLogTime()
{
    return formatLogTime(localTimeWithMs());
}

// ---- Strings --------------------------------------------------------------

namespace {
std::string mapChars(const char* value, int (*fn)(int))
{
    UTILS_ASSERT(value != nullptr, "value != 0", "utils");
    std::string out = value ? value : "";
    // The cast to unsigned char is required: tolower and toupper have undefined behaviour for
    // negative values other than EOF, which plain char can hold for bytes above 127.
    for (char& c : out)
        c = static_cast<char>(fn(static_cast<unsigned char>(c)));
    return out;
}

const char kBlanks[] = " \t\n\r";
} // namespace

std::string toLower(const char* value) { return mapChars(value, ::tolower); }
std::string toUpper(const char* value) { return mapChars(value, ::toupper); }

// On all-blank text the search returns npos; std::min turns that into the full length and
// everything is erased.
void trimLeft(std::string& text) { text.erase(0, std::min(text.find_first_not_of(kBlanks), text.size())); }

void trimRight(std::string& text)
{
    size_t last = text.find_last_not_of(kBlanks);
    text.erase(last == std::string::npos ? 0 : last + 1);
}

void trim(std::string& text)
{
    trimRight(text);
    trimLeft(text);
}

// Inner empty pieces are kept and a trailing one is dropped: "a,,b," gives "a", "" and "b". Empty
// text gives no pieces.
void split(const std::string& text, const std::string& separator, std::vector<std::string>& out)
{
    out.clear();
    // An empty separator matches everywhere without advancing, so the loop below would not end.
    if (separator.empty())
        return;
    size_t from = 0;
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, from)) {
        out.push_back(text.substr(from, at - from));
        from = at + separator.size();
    }
    if (from < text.size())
        out.push_back(text.substr(from));
}

std::string makeString(const char* text) { return text ? std::string(text) : std::string(); }

// Zero is excluded, as is 127.
bool isControlCode(int value) { return value >= 1 && value <= 31; }

bool hasControlChars(const char* text)
{
    for (const char* p = text; p && *p; ++p)
        if (isControlCode(static_cast<unsigned char>(*p)))
            return true;
    return false;
}

// ---- Paths and files ------------------------------------------------------

void toBackslashes(std::string& path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
}

// Creates every folder before the last slash: "a/b/c.txt" makes "a" and then "a/b", but not
// "c.txt". The search starts at index 1 so that the leading slash of an absolute path is not taken
// as a folder.
bool createParentDirs(const std::string& path)
{
    // A bare file name lives in the current folder, which exists.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        if (path[slash - 1] == '/')
            continue;
        std::string dir = path.substr(0, slash);
        if (mkdir(dir.c_str(), 0755) == 0)
            continue;
        struct stat st;
        // errno is tested before stat runs, because stat may overwrite it. An existing entry is
        // accepted if it is a directory, so a plain file in the way fails the call.
        if (errno != EEXIST || stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return false;
    }
    return true;
}

bool deleteFile(const std::string& path) { return unlink(path.c_str()) == 0; }

// True for directories as well as plain files.
bool fileExists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Cuts at the last "?": "a.mp3?x=1" becomes "a.mp3".
std::string stripQuery(const std::string& text)
{
    size_t q = text.rfind('?');
    return q == std::string::npos ? text : text.substr(0, q);
}

std::string getExtension(const std::string& text)
{
    std::string base = stripQuery(text);
    size_t dot = base.rfind('.');
    return dot == std::string::npos ? std::string() : base.substr(dot + 1);
}

bool moveFile(const std::string& from, const std::string& to)
{
    // These two tests must come before the deletion: moving a file onto itself would otherwise
    // delete it, and a missing source would cost the existing target.
    if (from == to)
        return true;
    if (!fileExists(from))
        return false;
    deleteFile(to);
    createParentDirs(to);
    return std::rename(from.c_str(), to.c_str()) == 0;
}

void sleepMs(uint32_t ms)
{
    if (ms == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// ---- Numbers --------------------------------------------------------------

uint64_t ceilDiv(uint64_t a, uint64_t b)
{
    UTILS_ASSERT(b != 0, "b", "utils");
    if (b == 0)
        return 0;
    // Adding the remainder test instead of computing (a + b - 1) / b avoids overflow for large a.
    // 10 / 4 gives 2 + 1 = 3, and 8 / 4 stays 2.
    return a / b + (a % b != 0 ? 1 : 0);
}

// Reads leading digits and ignores what follows, so "80x" gives 80; text with no number gives 0.
// The value must fit an int, as atoi leaves overflow undefined.
int32_t parseInt(const std::string& text) { return std::atoi(text.c_str()); }

// Parses in 64 bits and then cuts: "4294967295" gives -1 and "4294967297" gives 1.
int32_t parseIntWide(const char* text)
{
    if (!text)
        return 0;
    errno = 0;
    long long wide = std::strtoll(text, nullptr, 10);
    // Values past the 32-bit range keep their low 32 bits.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long long>(wide)));
}

int32_t parseIntWide(const std::string& text) { return parseIntWide(text.c_str()); }

int64_t parseInt64(const char* text) { return text ? std::strtoll(text, nullptr, 10) : 0; }

// strtoull accepts a minus sign and wraps, so "-1" gives the largest 64-bit value; too large a
// number also stops at that maximum.
uint64_t parseUInt64(const char* text) { return text ? std::strtoull(text, nullptr, 10) : 0; }

uint64_t parseUInt64(const std::string& text) { return parseUInt64(text.c_str()); }

// Keeps the low eight bits: "1FF" gives 0xFF. Text without hex digits gives 0.
uint8_t parseHexByte(const std::string& text)
{
    unsigned value = 0;
    std::sscanf(text.c_str(), "%X", &value);
    return static_cast<uint8_t>(value);
}

// The first pair of digits is the lowest byte: "78563412" gives 0x12345678. A wrong length returns
// 0, which is also the result for eight zeros.
uint32_t parseHex32(const std::string& text)
{
    if (text.size() != 8)
        return 0;
    uint32_t result = 0;
    for (int i = 0; i < 4; ++i) {
        unsigned byte = 0;
        std::sscanf(text.c_str() + i * 2, "%02x", &byte);
        result |= (byte & 0xFFu) << (8 * i);
    }
    return result;
}

namespace {
// The format must match T, since the compiler cannot check it here. A 64-bit decimal needs at most
// 20 characters, so 32 leave room; snprintf would cut anything longer.
template <typename T>
std::string formatWith(const char* format, T value)
{
    char text[32];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}
} // namespace

std::string formatInt(int32_t value) { return formatWith("%d", value); }
std::string formatUInt(uint32_t value) { return formatWith("%u", value); }
std::string formatUInt64(uint64_t value) { return formatWith("%llu", static_cast<unsigned long long>(value)); }
std::string formatHex(uint32_t value) { return formatWith("%x", value); }
std::string formatUnsigned(uint32_t value) { return formatWith("%u", value); }
// Keeps the low 16 bits, so 65616 prints as "80".
std::string formatPort(uint32_t value) { return formatWith("%u", value & 0xFFFFu); }

// Writes bytes in memory order, high half first: 0x0A becomes "0a". Four bytes stored lowest first
// can be read back with parseHex32.
std::string bytesToHex(const uint8_t* bytes, size_t count)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 0xF];
    }
    return out;
}

// ---- Escaping and encoding -----------------------------------------------

std::string urlEscapeByte(uint32_t value) { return formatWith("%%%X", value & 0xFFu); }

std::string jsonEscape(const char* text)
{
    std::string in = makeString(text);
    bool needed = false;
    for (unsigned char c : in)
        needed |= c == '"' || c == '\\' || isControlCode(c);
    if (!needed)
        return in;
    std::string out;
    for (unsigned char c : in) {
        switch (c) {
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        default:
            if (isControlCode(c))
                out += formatWith("\\u%04x", static_cast<unsigned>(c));
            else
                out += static_cast<char>(c);
        }
    }
    return out;
}

namespace {
// The position of a character is its 6-bit value; encoding indexes this table and base64Value
// searches it.
const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Value(unsigned char c)
{
    // Zero is ruled out first because strchr would match the terminator and return 64. "=" gives
    // -1, so padding must be handled by the caller.
    const char* at = c ? std::strchr(kBase64, c) : nullptr;
    return at ? static_cast<int>(at - kBase64) : -1;
}
} // namespace

std::string encodeBase64(const std::string& bytes)
{
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    // Packs up to three bytes into 24 bits and emits four 6-bit characters. "Ma" packs to
    // 0x4D6100, giving the values 19, 22 and 4, so the result is "TWE=".
    for (size_t i = 0; i < bytes.size(); i += 3) {
        size_t left = bytes.size() - i;
        uint32_t triple = static_cast<uint8_t>(bytes[i]) << 16;
        if (left > 1)
            triple |= static_cast<uint8_t>(bytes[i + 1]) << 8;
        if (left > 2)
            triple |= static_cast<uint8_t>(bytes[i + 2]);
        out += kBase64[(triple >> 18) & 63];
        out += kBase64[(triple >> 12) & 63];
        out += left > 1 ? kBase64[(triple >> 6) & 63] : '=';
        out += left > 2 ? kBase64[triple & 63] : '=';
    }
    return out;
}

// Reverses encodeBase64. output must not be the same string as text, because it is cleared first.
// Empty text also returns 0, like an error.
size_t decodeBase64(const std::string& text, std::string& output)
{
    output.clear();
    if (text.size() % 4 != 0)
        return 0;
    size_t padding = 0;
    // At most two "=" count as padding; one anywhere else fails the alphabet lookup and empties
    // output.
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=')
        ++padding;
    for (size_t i = 0; i < text.size(); i += 4) {
        uint32_t quad = 0;
        for (size_t k = 0; k < 4; ++k) {
            size_t at = i + k;
            int v = at >= text.size() - padding ? 0 : base64Value(static_cast<unsigned char>(text[at]));
            if (v < 0) {
                output.clear();
                return 0;
            }
            quad = (quad << 6) | static_cast<uint32_t>(v);
        }
        output += static_cast<char>((quad >> 16) & 0xFF);
        output += static_cast<char>((quad >> 8) & 0xFF);
        output += static_cast<char>(quad & 0xFF);
    }
    // Padding was decoded as zero bits, so its bytes are cut off: "TWE=" yields three bytes, and
    // dropping one leaves "Ma".
    output.resize(output.size() - padding);
    return output.size();
}

}  // namespace musicplayer
