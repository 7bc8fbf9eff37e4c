#include "editors/brimstudio/DataReaderHelper.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "editors/brimstudio/ArmatureDataManager.h"
#include "foundation/Log.h"
#include "platform/FileUtils.h"

namespace brim {
namespace brimstudio {

namespace {

DataReaderHelper* s_sharedHelper = nullptr;

// Every path whose load has started, apart from the instance: purging the
// instance and forgetting files are separate acts. Main thread only.
std::vector<std::string>& loadedFiles()
{
    static std::vector<std::string> files;
    return files;
}

std::string basePathOf(const std::string& filePath)
{
    const size_t slash = filePath.rfind('/');
    return slash == std::string::npos ? std::string() : filePath.substr(0, slash + 1);
}

// From the last "." on; empty without one, which no reader claims.
std::string extensionOf(const std::string& filePath)
{
    const size_t dot = filePath.rfind('.');
    return dot == std::string::npos ? std::string() : filePath.substr(dot);
}

bool isJsonExtension(const std::string& extension)
{
    return extension == ".json" || extension == ".ExportJson";
}

struct FreeBytes {
    void operator()(unsigned char* bytes) const { std::free(bytes); }
};

}  // namespace

DataReaderHelper* DataReaderHelper::getInstance()
{
    if (!s_sharedHelper) {
        s_sharedHelper = new DataReaderHelper();
    }
    return s_sharedHelper;
}

void DataReaderHelper::purge()
{
    loadedFiles().clear();
    if (s_sharedHelper) {
        s_sharedHelper->release();
        s_sharedHelper = nullptr;
    }
}

bool DataReaderHelper::isFileLoaded(const std::string& filePath)
{
    const auto& files = loadedFiles();
    return std::find(files.begin(), files.end(), filePath) != files.end();
}

void DataReaderHelper::forgetFile(const std::string& filePath)
{
    auto& files = loadedFiles();
    const auto last = std::find(files.rbegin(), files.rend(), filePath);
    if (last != files.rend()) {
        files.erase(std::next(last).base());
    }
}

bool DataReaderHelper::loadFile(const std::string& filePath)
{
    if (isFileLoaded(filePath)) {
        return true;
    }
    const std::string extension = extensionOf(filePath);
    if (!isJsonExtension(extension)) {
        // Kept as loaded all the same: asking again changes nothing.
        loadedFiles().push_back(filePath);
        log("DataReaderHelper: %s: no armature reader for the extension \"%s\"", filePath.c_str(), extension.c_str());
        return false;
    }

    ssize_t size = 0;
    const std::unique_ptr<unsigned char, FreeBytes> bytes(
        FileUtils::getInstance()->getFileData(filePath, "r", &size));
    if (!bytes) {
        log("DataReaderHelper: cannot read armature file %s", filePath.c_str());
        return false;
    }
    loadedFiles().push_back(filePath);

    LoadContext context;
    context._fileName = filePath;
    context._basePath = basePathOf(filePath);
    context._autoLoadSpriteSheets = ArmatureDataManager::getInstance()->isAutoLoadSpriteFile();
    return readJsonExport(std::string(reinterpret_cast<const char*>(bytes.get()), size_t(size)), context);
}

}  // namespace brimstudio
}  // namespace brim
