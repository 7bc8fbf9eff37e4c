#pragma once

#include <string>

namespace brim {

/**
 * Logs one line about the image this thread is decoding, starting with its
 * file when it came from one, so that a refusal says which picture it was.
 */
void logImage(const char* format, ...) __attribute__((format(printf, 1, 2)));

/** While it lives, the images this thread decodes came from `path`. */
class ImageFileScope {
public:
    explicit ImageFileScope(const std::string& path);
    ~ImageFileScope();
    ImageFileScope(const ImageFileScope&) = delete;
    ImageFileScope& operator=(const ImageFileScope&) = delete;

private:
    const std::string* _previous;
};

}  // namespace brim
