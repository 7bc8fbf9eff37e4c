#pragma once
// The upload frames: "RuntimeSend:", a little-endian 16-bit protocol
// number, a little-endian 16-bit header length, the serialised header, and
// in requests the content that the header's body_size counts.

#include <cstddef>
#include <cstdint>
#include <string>

namespace runtime {

constexpr char kFrameMarker[] = "RuntimeSend:";
constexpr std::size_t kFrameMarkerLength = sizeof(kFrameMarker) - 1;
// Marker, protocol number and header length.
constexpr std::size_t kFramePrefixLength = kFrameMarkerLength + 4;
constexpr std::uint16_t kReplyProtocol = 2;
constexpr std::size_t kMaxHeaderLength = 0xFFFF;

// A whole frame around a serialised message; empty when the message is too
// long for the 16-bit length.
std::string encodeFrame(std::uint16_t protocol, const std::string& message);

// Inflates a zlib stream as zlib's uncompress does into a buffer of limit
// bytes, but grows the output with what the stream yields instead of
// allocating the limit first. Returns zlib's code: Z_OK with *out holding
// the bytes, Z_BUF_ERROR when the output would pass limit, Z_DATA_ERROR for
// a damaged or cut stream, Z_MEM_ERROR.
int inflateUpTo(const std::string& in, std::uint64_t limit, std::string* out);

}  // namespace runtime
