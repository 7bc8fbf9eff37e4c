/*
 * Keeps the upload records as one JSON object in memory and saves it as a whole file. load()
 * merges the file's records under those already held, set() and remove() change the object, and
 * toJson() gives the text that write() stores. The mutex is not recursive and these methods take
 * it themselves, so none may be called with it held. Until load() has been given an open writer,
 * write() returns false and the records live in memory alone.
 */
#include "FileInfoRecords.h"

#include "RootConfinedWriter.h"
#include "foundation/JsonDepth.h"
#include "foundation/Log.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cerrno>
#include <cstring>

namespace runtime {

// A default rapidjson document is null; it becomes an object here because adding, removing and
// listing members all require one.
struct FileInfoRecords::Document {
    rapidjson::Document json;
    Document() { json.SetObject(); }
};

FileInfoRecords::FileInfoRecords() : _document(std::make_unique<Document>()) {}

FileInfoRecords::~FileInfoRecords() = default;

void FileInfoRecords::load(const RootConfinedWriter& writer)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _writer = writer.isOpen() ? &writer : nullptr;
    rapidjson::Document loaded;
    loaded.SetObject();
    if (_writer) {
        readRecordsFile(&loaded);
    }
    // Uploads that came before the load are newer than the file.
    for (auto& member : _document->json.GetObject()) {
        // AddMember does not look for an existing name, so the file's record is removed first:
        // with "a.lua" at "5" in the file and "9" in memory, "9" remains. The strings are copied
        // because the old document's memory is freed after the swap.
        loaded.RemoveMember(member.name);
        loaded.AddMember(rapidjson::Value(member.name, loaded.GetAllocator()),
                         rapidjson::Value(member.value, loaded.GetAllocator()), loaded.GetAllocator());
    }
    _document->json.Swap(loaded);
}

// On every failure the target is left as it was, an empty object that load() can still merge into.
void FileInfoRecords::readRecordsFile(rapidjson::Document* into) const
{
    std::string text;
    const RootConfinedWriter::Result result = _writer->read(kFileName, kMaxFileSize, &text);
    if (!result.ok()) {
        if (result.error != ENOENT) {
            brim::log("runtime: %s/%s cannot be read (%s); the upload records start empty",
                      _writer->canonicalRoot().c_str(), kFileName, std::strerror(result.error));
        }
        return;
    }
    rapidjson::Document read;
    const brim::JsonParseResult parsed = brim::parseJsonBounded(read, text.data(), text.size());
    if (!parsed) {
        brim::log("runtime: %s/%s is not JSON (%s); the upload records start empty",
                  _writer->canonicalRoot().c_str(), kFileName, parsed.describe().c_str());
        return;
    }
    if (!read.IsObject()) {
        brim::log("runtime: %s/%s is not a JSON object; the upload records start empty",
                  _writer->canonicalRoot().c_str(), kFileName);
        return;
    }
    // Only string records are ours; anything else would be written back
    // as something the tool never stored.
    for (auto& member : read.GetObject()) {
        if (member.value.IsString()) {
            into->AddMember(rapidjson::Value(member.name, into->GetAllocator()),
                            rapidjson::Value(member.value, into->GetAllocator()), into->GetAllocator());
        }
    }
}

std::string FileInfoRecords::toJson() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    _document->json.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

bool FileInfoRecords::write() const
{
    const RootConfinedWriter* writer = nullptr;
    {
        // The lock is let go before toJson(), which takes it again. The file is also written
        // without it, so set() on the write thread does not wait for the disk.
        std::lock_guard<std::mutex> lock(_mutex);
        writer = _writer;
    }
    if (!writer) {
        return false;
    }
    // Replaced whole: records cut by a full disk or a killed process would
    // read back empty, losing every one of them.
    const RootConfinedWriter::Result result = writer->write(kFileName, RootConfinedWriter::Mode::Replace, toJson());
    std::lock_guard<std::mutex> lock(_mutex);
    // A repeated errno stays quiet: three saves in a row failing with ENOSPC log once. A success
    // stores 0, so the next failure is logged again.
    if (!result.ok() && result.error != _lastWriteError) {
        brim::log("runtime: %s/%s cannot be written: %s", writer->canonicalRoot().c_str(), kFileName,
                  std::strerror(result.error));
    }
    _lastWriteError = result.ok() ? 0 : result.error;
    return result.ok();
}

void FileInfoRecords::set(const std::string& path, std::uint64_t stamp)
{
    std::lock_guard<std::mutex> lock(_mutex);
    rapidjson::Document& json = _document->json;
    // Removing first keeps one record per path. The key only borrows the path's bytes for the
    // lookup, while the new member below copies both strings, which do not outlive this call.
    json.RemoveMember(rapidjson::StringRef(path.data(), path.size()));
    const std::string text = std::to_string(stamp);
    json.AddMember(rapidjson::Value(path.data(), static_cast<rapidjson::SizeType>(path.size()), json.GetAllocator()),
                   rapidjson::Value(text.data(), static_cast<rapidjson::SizeType>(text.size()), json.GetAllocator()),
                   json.GetAllocator());
}

void FileInfoRecords::remove(const std::string& path)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _document->json.RemoveMember(rapidjson::StringRef(path.data(), path.size()));
}

void FileInfoRecords::forEachRecord(
    const std::function<void(const std::string& path, const std::string& stamp)>& visit) const
{
    // The lock is held during the visits, so the visitor must not call back into this object.
    std::lock_guard<std::mutex> lock(_mutex);
    for (const auto& member : _document->json.GetObject()) {
        visit(std::string(member.name.GetString(), member.name.GetStringLength()),
              std::string(member.value.GetString(), member.value.GetStringLength()));
    }
}

}  // namespace runtime
