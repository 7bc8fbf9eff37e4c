#pragma once
// "fileinfo_debug.json" in the runtime's root: one member per uploaded
// file, its path as received and its stamp as decimal text. The upload's
// write thread adds records while the main thread reads, removes and saves
// them, so every access goes through one mutex.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include <rapidjson/fwd.h>

namespace runtime {

class FileInfoRecords {
public:
    static constexpr const char* kFileName = "fileinfo_debug.json";

    FileInfoRecords();
    ~FileInfoRecords();
    FileInfoRecords(const FileInfoRecords&) = delete;
    FileInfoRecords& operator=(const FileInfoRecords&) = delete;

    // Reads the records of the root; a missing file, or one that is not a
    // JSON object, gives none (the latter logged). An empty root keeps
    // the records in memory only.
    void load(const std::string& root);
    // Writes the records compactly; false when there is no root or the file
    // cannot be written.
    bool write() const;

    void set(const std::string& path, std::uint64_t stamp);
    void remove(const std::string& path);
    // The records as a compact JSON object.
    std::string toJson() const;
    // Name and text of every record, in their order.
    void forEachRecord(const std::function<void(const std::string& path, const std::string& stamp)>& visit) const;

private:
    struct Document;
    std::string filePath() const;
    // Adds the string records of the root's file (called locked).
    void readRecordsFile(rapidjson::Document* into) const;

    mutable std::mutex _mutex;
    std::string _root;
    std::unique_ptr<Document> _document;
};

}  // namespace runtime
