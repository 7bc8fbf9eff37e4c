#pragma once

// A WebSocket server on 127.0.0.1 written by hand over a plain socket, for
// what a well-behaved library server never does: masked frames, broken
// text, floods, a message cut off by a close, a peer that stops reading. It
// answers one handshake and sends the bytes it was given, reading what the
// client sends (unmasking its frames) until the client closes or the peer is
// destroyed. Every wait is bounded.

#include "../support/LoopbackListener.h"

#include <openssl/evp.h>
#include <openssl/sha.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace brim {
namespace testing {

class RawWsPeer {
public:
    /** One frame from the server: never masked unless asked, which no server may do. */
    static std::string frame(int opcode, const std::string& payload, bool fin = true, bool masked = false)
    {
        std::string bytes(1, char((fin ? 0x80 : 0) | opcode));
        const char maskBit = masked ? char(0x80) : 0;
        const uint64_t n = payload.size();
        if (n < 126) {
            bytes += char(maskBit | char(n));
        } else if (n <= 0xFFFF) {
            bytes += char(maskBit | 126);
            bytes += char(n >> 8);
            bytes += char(n);
        } else {
            bytes += char(maskBit | 127);
            for (int shift = 56; shift >= 0; shift -= 8)
                bytes += char(n >> shift);
        }
        if (!masked)
            return bytes + payload;
        const char key[4] = {0x11, 0x22, 0x33, 0x44};
        bytes.append(key, 4);
        for (size_t i = 0; i < n; ++i)
            bytes += char(payload[i] ^ key[i % 4]);
        return bytes;
    }

    /** What the peer does besides sending its script. */
    enum class Then {
        kRead,         // reads the client until it closes
        kCloseTcp,     // ends the TCP connection once the script is out
        kStopReading,  // reads nothing at all, so the client's writes pile up
    };

    /** Sends what follows the handshake. */
    explicit RawWsPeer(std::string afterHandshake, Then then = Then::kRead)
        : _script(std::move(afterHandshake)), _then(then)
    {
        _listener = listenOnLoopback(1, &_port);
        _thread = std::thread([this] { serve(); });
    }

    ~RawWsPeer()
    {
        _stop = true;
        _thread.join();
        ::close(_listener);
    }

    std::string url() const { return "ws://127.0.0.1:" + std::to_string(_port) + "/"; }
    /** The status of the client's close frame, 0 before one came. */
    int closeStatus() const { return _closeStatus; }
    /** Pong frames the client sent. */
    int pongs() const { return _pongs; }
    /** The client's opening handshake as it came, "" before it did. */
    std::string handshake() const
    {
        std::lock_guard<std::mutex> lock(_handshakeMutex);
        return _handshake;
    }

private:
    void serve()
    {
        const int fd = acceptWithin(15000);
        if (fd < 0)
            return;
        if (answerHandshake(fd))
            exchange(fd);
        ::close(fd);
    }

    /** Sends the script while reading the client, so a client that closes early is heard. */
    void exchange(int fd)
    {
        size_t sent = 0;
        std::string in;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        const bool reading = _then != Then::kStopReading;
        while (!_stop && std::chrono::steady_clock::now() < end) {
            const bool sending = sent < _script.size();
            if (!sending && _then == Then::kCloseTcp)
                return;
            if (!sending && !reading) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                continue;
            }
            pollfd p{fd, short((reading ? POLLIN : 0) | (sending ? POLLOUT : 0)), 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            if (p.revents & POLLOUT) {
                const size_t n = std::min<size_t>(_script.size() - sent, 65536);
                const ssize_t put = ::send(fd, _script.data() + sent, n, MSG_NOSIGNAL | MSG_DONTWAIT);
                if (put < 0 && errno != EAGAIN)
                    return;
                sent += put > 0 ? size_t(put) : 0;
            }
            if (reading && (p.revents & (POLLIN | POLLHUP | POLLERR))) {
                char chunk[65536];
                const ssize_t got = ::recv(fd, chunk, sizeof(chunk), MSG_DONTWAIT);
                if (got == 0 || (got < 0 && errno != EAGAIN))
                    return;
                in.append(chunk, size_t(std::max<ssize_t>(got, 0)));
                if (takeClientFrames(in))
                    return;
            }
        }
    }

    int acceptWithin(int ms)
    {
        pollfd p{_listener, POLLIN, 0};
        for (int waited = 0; waited < ms && !_stop; waited += 20) {
            if (::poll(&p, 1, 20) > 0)
                return ::accept(_listener, nullptr, nullptr);
        }
        return -1;
    }

    /** Appends what the client sends next; false on its end, a failure or a long silence. */
    bool readSome(int fd, std::string& buffer)
    {
        pollfd p{fd, POLLIN, 0};
        for (int waited = 0; waited < 15000 && !_stop; waited += 20) {
            if (::poll(&p, 1, 20) <= 0)
                continue;
            char chunk[65536];
            const ssize_t got = ::recv(fd, chunk, sizeof(chunk), 0);
            if (got <= 0)
                return false;
            buffer.append(chunk, size_t(got));
            return true;
        }
        return false;
    }

    bool answerHandshake(int fd)
    {
        std::string request;
        while (request.find("\r\n\r\n") == std::string::npos) {
            if (request.size() > 16384 || !readSome(fd, request))
                return false;
        }
        {
            std::lock_guard<std::mutex> lock(_handshakeMutex);
            _handshake = request;
        }
        const std::string accept = acceptKey(header(request, "Sec-WebSocket-Key"));
        std::string protocol = header(request, "Sec-WebSocket-Protocol");
        protocol = protocol.substr(0, protocol.find(','));
        const std::string reply = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                  "Sec-WebSocket-Accept: " + accept + "\r\nSec-WebSocket-Protocol: " + protocol +
                                  "\r\n\r\n";
        return sendAll(fd, reply);
    }

    static std::string header(const std::string& request, const std::string& name)
    {
        const size_t at = request.find(name + ": ");
        if (at == std::string::npos)
            return "";
        const size_t start = at + name.size() + 2;
        return request.substr(start, request.find("\r\n", start) - start);
    }

    static std::string acceptKey(const std::string& key)
    {
        const std::string text = key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
        unsigned char digest[SHA_DIGEST_LENGTH];
        SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
        unsigned char encoded[64] = {};
        EVP_EncodeBlock(encoded, digest, SHA_DIGEST_LENGTH);
        return reinterpret_cast<char*>(encoded);
    }

    bool sendAll(int fd, const std::string& bytes)
    {
        size_t sent = 0;
        while (sent < bytes.size() && !_stop) {
            const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += size_t(n);
        }
        return true;
    }

    /** Takes the client's whole frames off the front of in; true once its close frame came. */
    bool takeClientFrames(std::string& in)
    {
        while (in.size() >= 2) {
            const auto* b = reinterpret_cast<const unsigned char*>(in.data());
            uint64_t n = b[1] & 0x7F;
            const size_t headerSize = 2 + (n == 126 ? 2 : n == 127 ? 8 : 0) + ((b[1] & 0x80) ? 4 : 0);
            if (in.size() < headerSize)
                return false;
            if (n >= 126) {
                const size_t width = n == 126 ? 2 : 8;
                n = 0;
                for (size_t i = 0; i < width; ++i)
                    n = n << 8 | b[2 + i];
            }
            if (in.size() < headerSize + n)
                return false;
            std::string payload = in.substr(headerSize, size_t(n));
            if (b[1] & 0x80)
                for (size_t i = 0; i < payload.size(); ++i)
                    payload[i] = char(payload[i] ^ b[headerSize - 4 + i % 4]);
            const int opcode = b[0] & 0x0F;
            in.erase(0, headerSize + size_t(n));
            if (opcode == 0xA)
                ++_pongs;
            if (opcode == 0x8) {
                _closeStatus = payload.size() >= 2 ? (uint8_t(payload[0]) << 8 | uint8_t(payload[1])) : 1005;
                return true;
            }
        }
        return false;
    }

    std::string _script;
    Then _then;
    int _listener = -1;
    uint16_t _port = 0;
    std::atomic<bool> _stop{false};
    std::atomic<int> _closeStatus{0};
    std::atomic<int> _pongs{0};
    mutable std::mutex _handshakeMutex;
    std::string _handshake;
    std::thread _thread;
};

}  // namespace testing
}  // namespace brim
