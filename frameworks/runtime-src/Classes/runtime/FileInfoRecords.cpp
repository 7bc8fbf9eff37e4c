#include "FileInfoRecords.h"

#include "foundation/Log.h"
#include "platform/ReplaceFile.h"

#include <rapidjson/document.h>
#include <rapidjson/istreamwrapper.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <fstream>

namespace runtime {

struct FileInfoRecords::Document {
    rapidjson::Document json;
    Document() { json.SetObject(); }
};

FileInfoRecords::FileInfoRecords() : _document(std::make_unique<Document>()) {}

FileInfoRecords::~FileInfoRecords() = default;

std::string FileInfoRecords::filePath() const
{
    return _root + "/" + kFileName;
}

void FileInfoRecords::load(const std::string& root)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _root = root;
    rapidjson::Document loaded;
    loaded.SetObject();
    if (!_root.empty()) {
        readRecordsFile(&loaded);
    }
    // Uploads that came before the load are newer than the file.
    for (auto& member : _document->json.GetObject()) {
        loaded.RemoveMember(member.name);
        loaded.AddMember(rapidjson::Value(member.name, loaded.GetAllocator()),
                         rapidjson::Value(member.value, loaded.GetAllocator()), loaded.GetAllocator());
    }
    _document->json.Swap(loaded);
}

void FileInfoRecords::readRecordsFile(rapidjson::Document* into) const
{
    std::ifstream in(filePath());
    if (!in) {
        return;
    }
    rapidjson::IStreamWrapper stream(in);
    rapidjson::Document read;
    read.ParseStream(stream);
    if (read.HasParseError() || !read.IsObject()) {
        brim::log("runtime: %s is not a JSON object; the upload records start empty", filePath().c_str());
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
    std::string path;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_root.empty()) {
            return false;
        }
        path = filePath();
    }
    const std::string text = toJson();
    // Through a temporary file: records cut by a full disk or a killed
    // process would read back empty, losing every one of them.
    std::string problem;
    if (!brim::replaceFile(path, text.data(), text.size(), &problem)) {
        brim::log("runtime: cannot save %s (%s); the file on disk is unchanged", path.c_str(), problem.c_str());
        return false;
    }
    return true;
}

void FileInfoRecords::set(const std::string& path, std::uint64_t stamp)
{
    std::lock_guard<std::mutex> lock(_mutex);
    rapidjson::Document& json = _document->json;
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
    std::lock_guard<std::mutex> lock(_mutex);
    for (const auto& member : _document->json.GetObject()) {
        visit(std::string(member.name.GetString(), member.name.GetStringLength()),
              std::string(member.value.GetString(), member.value.GetStringLength()));
    }
}

}  // namespace runtime
