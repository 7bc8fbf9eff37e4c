#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/FileUtils.h"

namespace brim::brimstudio {

/** The whole file through FileUtils::getFileData in the mode; false, content untouched, when it cannot be read. */
inline bool readWholeFile(const std::string& fullPath, const char* mode, std::string& content)
{
    ssize_t size = 0;
    unsigned char* bytes = FileUtils::getInstance()->getFileData(fullPath, mode, &size);
    if (!bytes) return false;
    content.assign(reinterpret_cast<const char*>(bytes), size_t(std::max<ssize_t>(size, 0)));
    std::free(bytes);
    return true;
}

}  // namespace brim::brimstudio
