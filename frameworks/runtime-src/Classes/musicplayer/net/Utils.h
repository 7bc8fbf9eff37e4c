#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace musicplayer {

// The layer's whole text, number and file kit. The wall clock, the hex and
// JSON helpers, Base64 decoding, hasControlChars, toBackslashes and moveFile
// have no user in the player yet; they stay so that code built on this
// layer finds the complete set.

// The pieces of an "http://" URL the downloader needs.
struct UrlParts {
    std::string url;   // trimmed, with "/" appended when it had no path
    std::string host;
    int32_t port = 0;
    std::string path;  // from the first "/" after the scheme, at least "/"
};

// Broken-down local time plus milliseconds.
struct LocalTime {
    std::tm fields{};
    int32_t milliseconds = 0;

    void copyFrom(const std::tm& tm, int32_t ms) { fields = tm; milliseconds = ms; }
    void clear() { fields = std::tm{}; milliseconds = 0; }
};

struct TimeValue {
    int64_t seconds = 0;
    int32_t microseconds = 0;
};

// URL
bool splitUrl(UrlParts& parts, const std::string& text);
// The URL a reference (a redirect's Location) names when read against the
// absolute URL `base`, as RFC 3986 section 5.2 resolves it: absolute,
// scheme-relative ("//host/x"), absolute-path, relative-path and dot
// segments. The fragment is dropped: it is never part of a request.
std::string resolveUrlReference(const std::string& base, const std::string& reference);

// Clocks
uint64_t currentTimeMs();
uint64_t currentTimeUs();
// Milliseconds of a clock that never jumps; timers and the network loop use it.
uint64_t monotonicTimeMs();
int getTimeOfDay(TimeValue& out);
LocalTime localTimeWithMs();
std::tm localTime(int64_t seconds);
std::string formatLogTime();
std::string formatLogTime(const LocalTime& time);

// Strings
std::string toLower(const char* value);
std::string toUpper(const char* value);
void trimLeft(std::string& text);
void trimRight(std::string& text);
void trim(std::string& text);
void split(const std::string& text, const std::string& separator, std::vector<std::string>& out);
std::string makeString(const char* text);
bool hasControlChars(const char* text);
bool isControlCode(int value);

// Paths and files ('/' separated)
void toBackslashes(std::string& path);
bool createParentDirs(const std::string& path);
bool deleteFile(const std::string& path);
bool fileExists(const std::string& path);
std::string stripQuery(const std::string& text);
std::string getExtension(const std::string& text);
bool moveFile(const std::string& from, const std::string& to);
void sleepMs(uint32_t ms);

// Numbers
uint64_t ceilDiv(uint64_t a, uint64_t b);
int32_t parseInt(const std::string& text);
int32_t parseIntWide(const std::string& text);
int32_t parseIntWide(const char* text);
int64_t parseInt64(const char* text);
uint64_t parseUInt64(const std::string& text);
uint64_t parseUInt64(const char* text);
uint8_t parseHexByte(const std::string& text);
uint32_t parseHex32(const std::string& text);
std::string formatInt(int32_t value);
std::string formatUInt(uint32_t value);
std::string formatUInt64(uint64_t value);
std::string formatHex(uint32_t value);
std::string formatUnsigned(uint32_t value);
std::string formatPort(uint32_t value);
std::string bytesToHex(const uint8_t* bytes, size_t count);

// Escaping and encoding
std::string urlEscapeByte(uint32_t value);
std::string jsonEscape(const char* text);
std::string encodeBase64(const std::string& bytes);
// Decodes into output; returns the decoded length, 0 when the text length is
// not a multiple of 4 or the text holds a byte outside the alphabet.
size_t decodeBase64(const std::string& text, std::string& output);

}  // namespace musicplayer
