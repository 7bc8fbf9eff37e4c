#pragma once

#include "PlayerInterfaces.h"

#include "musicplayer/net/File.h"

namespace musicplayer {

// Reads a medium from a local file.
class LocalFileProvider : public BaseMediaProvider {
public:
    explicit LocalFileProvider(const std::string& filePath);
    ~LocalFileProvider() override;

    bool open() override;
    int read(void* buffer, int count) override;
    int seek(int offset, int whence) override;
    void close() override;

private:
    File _file;
};

}  // namespace musicplayer
