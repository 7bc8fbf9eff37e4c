/*
 * Provides the client's side of an upload over a loopback socket. A Part is turned into a header
 * by headerOf and into bytes by frameOf, and a Client sends those bytes and reads the reply.
 * Header and frame are separate steps, so a test can alter a header before it is encoded.
 */
#pragma once
// Builds upload requests and reads replies as the development tool does.

#include <poll.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

#include "FileTransfer.pb.h"
#include "UploadProtocol.h"

namespace uploadtest {

// The body holds the bytes exactly as they are sent; for a compressed part the caller supplies
// data that is already compressed, with its unpacked size in plainSize.
struct Part {
    std::string path;
    int partIndex = 1;
    std::string body;
    bool compressed = false;
    std::uint64_t stamp = 0;
    std::uint64_t plainSize = 0;
};

inline runtime::FileSendProtos headerOf(const Part& part)
{
    runtime::FileSendProtos header;
    header.set_path(part.path);
    header.set_part_index(part.partIndex);
    header.set_part_count(1);
    header.set_body_size(part.body.size());
    header.set_compression(part.compressed ? runtime::FileSendProtos::COMPRESS_ZLIB
                                           : runtime::FileSendProtos::COMPRESS_NONE);
    header.set_stamp(part.stamp);
    // An uncompressed part leaves the field unset, so its plainSize is ignored.
    if (part.compressed) {
        header.set_plain_size(part.plainSize);
    }
    return header;
}

// A request frame with a header as given, and the bytes after it.
inline std::string frameOf(const runtime::FileSendProtos& header, const std::string& body)
{
    // Partial serialisation does not insist on required fields, so a header with some of them
    // missing can be sent as well. The body follows the frame and is not part of the encoded
    // message.
    return runtime::encodeFrame(0, header.SerializePartialAsString()) + body;
}

inline std::string frameOf(const Part& part)
{
    return frameOf(headerOf(part), part.body);
}

// A loopback client of the file server; every wait is bounded.
class Client {
public:
    static constexpr auto kPatience = std::chrono::seconds(30);

    // A failed connection does not throw; callers ask connected() before they use the client.
    explicit Client(int port)
    {
        _fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        _connected = ::connect(_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~Client() { ::close(_fd); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool connected() const { return _connected; }

    bool send(const std::string& bytes)
    {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            // The system may accept fewer bytes than offered, so the loop continues after those
            // already sent. MSG_NOSIGNAL turns a connection closed by the server into an error
            // return, where SIGPIPE would end the test process.
            const ssize_t n = ::send(_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    // Exactly count bytes, or false after the patience or at the stream's end.
    bool receive(std::size_t count, std::string* out)
    {
        out->clear();
        // One deadline covers the whole call, so a server that sends a byte now and then cannot
        // stretch the wait.
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (out->size() < count) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd watched{_fd, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&watched, 1, static_cast<int>(left.count())) <= 0) return false;
            char bytes[4096];
            // Asks for no more than is still missing, so bytes of a following reply stay in the
            // socket for the next call.
            const ssize_t n = ::recv(_fd, bytes, std::min(sizeof(bytes), count - out->size()), 0);
            if (n <= 0) return false;
            out->append(bytes, static_cast<std::size_t>(n));
        }
        return true;
    }

    // The next reply frame: its protocol number and message.
    bool receiveReply(int* protocol, runtime::FileSendComplete* reply)
    {
        std::string prefix;
        if (!receive(runtime::kFramePrefixLength, &prefix) ||
            prefix.compare(0, runtime::kFrameMarkerLength, runtime::kFrameMarker) != 0) {
            return false;
        }
        // Without the cast, a byte of 0x80 or more would turn negative where char is signed and
        // spoil the numbers built from it. Both are little-endian: bytes 0x2C and 0x01 give 44 +
        // 256 = 300.
        const auto byte = [&prefix](std::size_t i) { return static_cast<unsigned char>(prefix[i]); };
        *protocol = byte(12) | (byte(13) << 8);
        std::string message;
        // Bytes 14 and 15 hold the message length. The protocol number is already stored by now,
        // even if reading or parsing the message fails.
        return receive(byte(14) | (byte(15) << 8), &message) && reply->ParseFromString(message);
    }

private:
    int _fd = -1;
    bool _connected = false;
};

}  // namespace uploadtest
