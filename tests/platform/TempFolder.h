#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// A fresh folder under the system temp folder, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "brim-files-XXXXXX").string();
        _path = mkdtemp(pattern.data());
        _path += '/';
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    /** The folder, ending in '/'. */
    const std::string& path() const { return _path; }

    /** Writes a file (creating its folders) and returns its full path. */
    std::string write(const std::string& relative, const std::string& bytes) const {
        const std::filesystem::path full = _path + relative;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << bytes;
        return full.string();
    }

    /** Writes bytes to a full path, replacing what is there. */
    static void writeTo(const std::string& fullPath, const std::string& bytes) {
        std::ofstream(fullPath, std::ios::binary | std::ios::trunc) << bytes;
    }

    std::string read(const std::string& relative) const {
        std::ifstream in(_path + relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string _path;
};
