#pragma once
// Writes files below one root folder and nowhere else. The canonical root
// is opened once as a directory descriptor; folders and files are created
// one path component at a time relative to it, never following a symbolic
// link, so neither ".." nor a link planted inside the root leads out.

#include <cstddef>
#include <string>

namespace runtime {

// Whether a path sent by a peer may name a file below the root: not empty,
// not absolute, no NUL byte, no "." or ".." component and no component over
// 255 bytes. Any other byte, spaces and non-ASCII letters included, passes.
bool isAcceptedRelativePath(const std::string& path);

class RootConfinedWriter {
public:
    // Replace writes a temporary file beside the target, syncs it and renames
    // it over the target, so a full disk or a killed process leaves the old
    // file whole (a link at the target is replaced, never followed).
    enum class Mode { Truncate, Append, Replace };
    enum class Stage { Done, Open, Write };

    struct Result {
        Stage stage = Stage::Done;
        int error = 0;  // errno of the failed step
        bool ok() const { return stage == Stage::Done; }
    };

    RootConfinedWriter() = default;
    ~RootConfinedWriter();
    RootConfinedWriter(const RootConfinedWriter&) = delete;
    RootConfinedWriter& operator=(const RootConfinedWriter&) = delete;

    // Opens the canonical form of root; false, with a log line, when it is
    // not an existing folder.
    bool openRoot(const std::string& root);
    bool isOpen() const { return _rootFd >= 0; }
    const std::string& canonicalRoot() const { return _canonicalRoot; }

    // Creates the folders along the path, outer first, then creates or
    // truncates (or appends to) the regular file and writes all of content.
    // A refused path fails at the open stage with EACCES before anything is
    // created; a short write or a failed close fails at the write stage.
    Result write(const std::string& relativePath, Mode mode, const std::string& content) const;

    // Reads the regular file at the path, reached as write reaches it, into
    // content. A link, a missing folder or anything that is not a regular
    // file fails at the open stage (ENOENT when nothing is there); a file
    // over maxSize bytes with EFBIG, before anything is read.
    Result read(const std::string& relativePath, std::size_t maxSize, std::string* content) const;

    enum class Removal { Removed, Missing, Failed };
    // Deletes the regular file at the path. The existence test and the
    // removal both act on the one folder reached below the root without
    // following links; a refused path, a link, a folder or anything else
    // that is not a regular file is Missing or Failed, never removed.
    Removal remove(const std::string& relativePath) const;

private:
    // The descriptor of the folder that holds the path's last component,
    // made on the way when create is set; minus the errno when a folder
    // cannot be made (or is missing) or is not a real folder.
    int openParentFolder(const std::string& relativePath, bool create = true) const;

    int _rootFd = -1;
    std::string _canonicalRoot;
};

}  // namespace runtime
