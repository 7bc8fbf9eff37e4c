#pragma once

// The common part of the seed writers: each is given the folder to fill and
// writes one file per seed, in a subfolder named as the target it serves.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace brimfuzz {

class SeedFolder {
public:
    explicit SeedFolder(std::filesystem::path root) : _root(std::move(root)) {}

    void write(const std::string& target, const std::string& name, const std::string& bytes) const
    {
        const std::filesystem::path folder = _root / target;
        std::filesystem::create_directories(folder);
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }

    template <class Bytes>
    void writeBytes(const std::string& target, const std::string& name, const Bytes& bytes) const
    {
        write(target, name, std::string(bytes.begin(), bytes.end()));
    }

private:
    std::filesystem::path _root;
};

/** main's body: checks the one argument and hands its folder to fill. */
inline int writeSeeds(int argc, char** argv, const std::function<void(const SeedFolder&)>& fill)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    fill(SeedFolder(argv[1]));
    return 0;
}

}  // namespace brimfuzz
