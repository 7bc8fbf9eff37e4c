#pragma once
// "fileinfo_debug.json" in the runtime's root: one member per uploaded
// file, its path as received and its stamp as decimal text. The upload's
// write thread adds records while the main thread reads, removes and saves
// them, so every access goes through one mutex. The file is read and
// written through the uploads' root-confined writer: a link planted under
// that name leads nowhere.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include <rapidjson/fwd.h>

namespace runtime {

class RootConfinedWriter;

class FileInfoRecords {
public:
    static constexpr const char* kFileName = "fileinfo_debug.json";

    FileInfoRecords();
    ~FileInfoRecords();
    FileInfoRecords(const FileInfoRecords&) = delete;
    FileInfoRecords& operator=(const FileInfoRecords&) = delete;

    // The largest records file read.
    static constexpr std::size_t kMaxFileSize = 16u << 20;

    // Reads the records of the writer's root; a missing file gives none, and
    // so does one that cannot be read or is not a JSON object (logged). A
    // writer that is not open keeps the records in memory only. The writer
    // must outlive the records' use.
    void load(const RootConfinedWriter& writer);
    // Writes the records compactly; false when there is no root or the file
    // cannot be written (logged when that is new).
    bool write() const;

    void set(const std::string& path, std::uint64_t stamp);
    void remove(const std::string& path);
    // The records as a compact JSON object.
    std::string toJson() const;
    // Name and text of every record, in their order.
    void forEachRecord(const std::function<void(const std::string& path, const std::string& stamp)>& visit) const;

private:
    struct Document;
    // Adds the string records of the root's file (called locked).
    void readRecordsFile(rapidjson::Document* into) const;

    mutable std::mutex _mutex;
    const RootConfinedWriter* _writer = nullptr;
    // The errno of the last failed write, so a lasting failure is logged once.
    mutable int _lastWriteError = 0;
    std::unique_ptr<Document> _document;
};

}  // namespace runtime
