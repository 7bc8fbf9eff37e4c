#pragma once

// A temporary folder of script files, made the only search path of FileUtils
// while it lives.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/FileUtils.h"

namespace brimtest {

class TempScriptFolder {
public:
    TempScriptFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "brim-lua-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        _root = mkdtemp(buffer.data()) ? buffer.data() : "";
        brim::FileUtils::getInstance()->setSearchPaths({_root});
    }
    ~TempScriptFolder() {
        brim::FileUtils::getInstance()->setSearchPaths({});
        std::error_code ignored;
        if (!_root.empty()) std::filesystem::remove_all(_root, ignored);
    }
    TempScriptFolder(const TempScriptFolder&) = delete;
    TempScriptFolder& operator=(const TempScriptFolder&) = delete;

    /** The folder, without a trailing '/'. */
    const std::string& root() const { return _root; }
    std::string path(const std::string& relative) const { return _root + "/" + relative; }

    void write(const std::string& relative, const std::string& content) const {
        const std::filesystem::path file = path(relative);
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
        // A file rewritten under a name already resolved must be found again.
        brim::FileUtils::getInstance()->purgeCachedEntries();
    }

private:
    std::string _root;
};

}  // namespace brimtest
