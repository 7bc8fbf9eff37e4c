#include "platform/ImageLog.h"

#include <cstdarg>
#include <cstdio>

#include "foundation/Log.h"

namespace brim {

namespace {

// The texture cache decodes on its loader thread while the main thread
// decodes too: each thread names its own file.
thread_local const std::string* t_decodedFile = nullptr;

}  // namespace

ImageFileScope::ImageFileScope(const std::string& path) : _previous(t_decodedFile) { t_decodedFile = &path; }

ImageFileScope::~ImageFileScope() { t_decodedFile = _previous; }

void logImage(const char* format, ...) {
    char message[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    if (t_decodedFile && !t_decodedFile->empty()) {
        log("Image %s: %s", t_decodedFile->c_str(), message);
    } else {
        log("Image: %s", message);
    }
}

}  // namespace brim
