#pragma once
// The receive side of the upload protocol over any byte stream: finds each
// frame, reads its header and content, inflates compressed content and
// drops the later parts of a file whose content could not be inflated.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "FileTransfer.pb.h"

namespace runtime {

struct UploadEvent {
    enum class Kind { Part, Reply };
    Kind kind = Kind::Part;
    // Part: the header and the (inflated) content to write.
    FileSendProtos header;
    std::string content;
    // Reply: a refusal to send back for the part.
    FileSendComplete reply;
};

class UploadReceiver {
public:
    // As recv: bytes read into the buffer (at most max), 0 at the end of the
    // stream, negative on failure. Both end the stream for good.
    using Read = std::function<ssize_t(char* into, std::size_t max)>;

    // Parts declaring more content than this are dropped (their content is
    // still read past), as a signed 32-bit size would have refused them; a
    // compressed part declaring more plain bytes is refused as one that does
    // not inflate.
    static constexpr std::uint64_t kMaxPartSize = 0x7FFFFFFF;

    explicit UploadReceiver(Read read);

    // Reads frames until one gives a part to write or a reply to send.
    // False at the end of the stream.
    bool next(UploadEvent* event);

private:
    // Skips to the byte after the next marker; false at the end of the stream.
    bool findMarker();
    bool fill();
    bool readExactly(std::size_t count, std::string* out);
    // Appends count bytes to out, or drops them when out is null; grows out
    // only with what arrives.
    bool readContent(std::uint64_t count, std::string* out);
    // Takes the frame after a marker; false at the end of the stream.
    // *ready tells whether it produced an event.
    bool readFrame(UploadEvent* event, bool* ready);

    Read _read;
    std::vector<char> _buffer;
    std::size_t _begin = 0;
    std::size_t _end = 0;
    bool _ended = false;
    // The file whose content could not be inflated: its later parts are
    // dropped until its first part comes again.
    std::string _failedFile;
};

}  // namespace runtime
