#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../platform/TempFolder.h"

namespace brim {
namespace testing {

/** The DejaVu fonts the tests draw with, as Debian installs them. */
inline std::string dejaVuPath(const std::string& file)
{
    return "/usr/share/fonts/truetype/dejavu/" + file;
}

inline std::string dejaVuSans() { return dejaVuPath("DejaVuSans.ttf"); }
inline std::string dejaVuSansMono() { return dejaVuPath("DejaVuSansMono.ttf"); }

/**
 * Makes fontconfig see only copies of DejaVu Sans and DejaVu Sans Mono,
 * with DejaVu Sans as the last resort of every request, so that no result
 * depends on the fonts this machine has. Must run before anything starts
 * fontconfig; the folder lives for the process.
 */
inline void useOnlyDejaVuFonts()
{
    static TempFolder* folder = [] {
        auto* made = new TempFolder();
        std::filesystem::create_directories(made->path() + "fonts");
        for (const char* file : {"DejaVuSans.ttf", "DejaVuSansMono.ttf"}) {
            std::filesystem::copy_file(dejaVuPath(file), made->path() + "fonts/" + file);
        }
        const std::string config = made->write(
            "fonts.conf",
            "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
            "  <dir>" + made->path() + "fonts</dir>\n"
            "  <cachedir>" + made->path() + "cache</cachedir>\n"
            "  <match target=\"pattern\"><edit name=\"family\" mode=\"append_last\">"
            "<string>DejaVu Sans</string></edit></match>\n"
            "</fontconfig>\n");
        setenv("FONTCONFIG_FILE", config.c_str(), 1);
        return made;
    }();
    (void)folder;
}

// Little-endian writers for the binary BMFont form.
inline void putU16(std::string& out, uint16_t v)
{
    out += char(v & 0xFF);
    out += char(v >> 8);
}

inline void putU32(std::string& out, uint32_t v)
{
    putU16(out, uint16_t(v & 0xFFFF));
    putU16(out, uint16_t(v >> 16));
}

/** A block of the binary form: its type, its size, then the data. */
inline void putBlock(std::string& out, int type, const std::string& data)
{
    out += char(type);
    putU32(out, uint32_t(data.size()));
    out += data;
}

}  // namespace testing
}  // namespace brim
