#pragma once

#include <string>

namespace brim {
namespace network {

/** Where a "ws://" or "wss://" URL points. */
struct WebSocketUrl {
    /** Without the brackets of an IPv6 literal. */
    std::string host;
    int port = 80;
    /** Always starts with "/". */
    std::string path = "/";
    bool useTls = false;

    /**
     * The authority as the Host and Origin headers carry it: an IPv6 literal
     * in brackets, and ":port" unless the port is the scheme's default, as
     * servers that route by Host or check Origin compare it whole.
     */
    std::string hostHeader() const;
};

/**
 * Reads the URL: an optional "ws://" (port 80) or "wss://" (TLS, port 443)
 * prefix, then the authority up to the first "/", then the path. Host and
 * port come from the authority alone, so a ":" in the path is only path; an
 * IPv6 host is written in brackets. False, with out partly filled, for an
 * empty host, a bracket left open, or a port that is not a number from 1 to
 * 65535.
 */
bool parseWebSocketUrl(const std::string& url, WebSocketUrl& out);

}  // namespace network
}  // namespace brim
