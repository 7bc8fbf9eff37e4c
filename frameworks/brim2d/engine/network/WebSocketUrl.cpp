/*
 * Splits a WebSocket URL into TLS flag, host, port and path, and rebuilds the authority for
 * request headers. The scheme sets the default port first, then the first slash cuts off the path,
 * and only the text before it is searched for a port, which replaces the default.
 */
#include "network/WebSocketUrl.h"

#include <cctype>

namespace brim {
namespace network {

namespace {

bool startsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

/** Decimal digits only, 1 to 65535. */
bool readPort(const std::string& text, int& port)
{
    // Five digits at most keep value well within an int; 99999, the largest, is then refused by
    // the range check.
    if (text.empty() || text.size() > 5)
        return false;
    int value = 0;
    for (const char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535)
        return false;
    port = value;
    return true;
}

/** Host and optional ":port" of the authority; a bracketed host may hold colons. */
bool readAuthority(const std::string& authority, WebSocketUrl& out)
{
    std::string portText;
    bool hasPort = false;
    if (startsWith(authority, "[")) {
        const size_t close = authority.find(']');
        if (close == std::string::npos)
            return false;
        // For "[::1]:9000" close is 4, so the host becomes "::1" and rest is ":9000".
        out.host = authority.substr(1, close - 1);
        const std::string rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest[0] != ':')
                return false;
            hasPort = true;
            portText = rest.substr(1);
        }
    } else {
        const size_t colon = authority.find(':');
        out.host = authority.substr(0, colon);
        if (colon != std::string::npos) {
            hasPort = true;
            portText = authority.substr(colon + 1);
        }
    }
    if (out.host.empty())
        return false;
    // A colon with nothing after it fails, as readPort refuses empty text; without a colon the
    // scheme's port stands.
    return !hasPort || readPort(portText, out.port);
}

}  // namespace

std::string WebSocketUrl::hostHeader() const
{
    const std::string name = host.find(':') == std::string::npos ? host : "[" + host + "]";
    const int defaultPort = useTls ? 443 : 80;
    return port == defaultPort ? name : name + ":" + std::to_string(port);
}

bool parseWebSocketUrl(const std::string& url, WebSocketUrl& out)
{
    // Drops what an earlier parse left in out, so the port is 80 unless changed below.
    out = WebSocketUrl();
    std::string rest = url;
    if (startsWith(rest, "wss://")) {
        out.useTls = true;
        out.port = 443;
        rest.erase(0, 6);
    } else if (startsWith(rest, "ws://")) {
        rest.erase(0, 5);
    }
    const size_t slash = rest.find('/');
    if (slash != std::string::npos)
        out.path = rest.substr(slash);
    return readAuthority(rest.substr(0, slash), out);
}

}  // namespace network
}  // namespace brim
