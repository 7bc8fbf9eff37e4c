#include "WavFilePcmSink.h"

#include <cstdint>
#include <cstring>
#include <mutex>
#include <set>

namespace brim {
namespace {

void putLe(uint8_t* out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[i] = uint8_t(value >> (8 * i));
}

std::mutex s_pathsMutex;
std::set<std::string> s_pathsInUse;

// "out.wav" as "out-2.wav": the suffix goes before the extension, if any.
std::string withSuffix(const std::string& path, int number)
{
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    const std::string suffix = "-" + std::to_string(number);
    return hasExtension ? path.substr(0, dot) + suffix + path.substr(dot) : path + suffix;
}

// The path itself while no other open output writes it, else the first
// free numbered one: two outputs writing one file would ruin both.
std::string claimPath(const std::string& wanted)
{
    std::lock_guard<std::mutex> lock(s_pathsMutex);
    std::string path = wanted;
    for (int number = 2; s_pathsInUse.count(path); ++number)
        path = withSuffix(wanted, number);
    s_pathsInUse.insert(path);
    return path;
}

// True the first time a path is handed out as another's stand-in: music that
// loops opens its output again for each pass, and one line says it all.
bool firstStandIn(const std::string& path)
{
    static std::set<std::string> named;
    std::lock_guard<std::mutex> lock(s_pathsMutex);
    return named.insert(path).second;
}

void releasePath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(s_pathsMutex);
    s_pathsInUse.erase(path);
}

}  // namespace

WavFilePcmSink::WavFilePcmSink(const PcmFormat& format, double speed, std::string path)
    : ClockPcmSink(format, speed), m_path(std::move(path))
{
}

WavFilePcmSink::~WavFilePcmSink() { close(); }

bool WavFilePcmSink::openOutput()
{
    m_openPath = claimPath(m_path);
    if (m_openPath != m_path && firstStandIn(m_openPath))
        std::printf("wav sink: another output writes %s; this one writes %s\n", m_path.c_str(), m_openPath.c_str());
    m_file = std::fopen(m_openPath.c_str(), "wb");
    if (!m_file) {
        std::printf("wav sink: cannot create %s\n", m_openPath.c_str());
        releasePath(m_openPath);
        return false;
    }
    m_dataBytes = 0;
    writeHeader(0);
    return true;
}

void WavFilePcmSink::closeOutput()
{
    if (!m_file)
        return;
    writeHeader(headerDataBytes());
    std::fclose(m_file);
    m_file = nullptr;
    releasePath(m_openPath);
}

void WavFilePcmSink::onPlayed(const PcmBuffer& buffer)
{
    if (m_file && !buffer.bytes.empty()) {
        std::fwrite(buffer.bytes.data(), 1, buffer.bytes.size(), m_file);
        m_dataBytes += buffer.bytes.size();
        // The sizes follow the data on disk, so a process killed while
        // playing still leaves a file that reads to its last buffer.
        writeHeader(headerDataBytes());
        std::fflush(m_file);
    }
}

uint32_t WavFilePcmSink::headerDataBytes() const
{
    // A RIFF size field holds 32 bits; longer recordings keep the largest.
    const uint64_t limit = UINT32_MAX - 36;
    return uint32_t(m_dataBytes < limit ? m_dataBytes : limit);
}

void WavFilePcmSink::writeHeader(uint32_t dataBytes)
{
    uint8_t header[44];
    std::memcpy(header, "RIFF", 4);
    putLe(header + 4, 36 + dataBytes, 4);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    putLe(header + 16, 16, 4);
    putLe(header + 20, 1, 2);  // PCM
    putLe(header + 22, uint32_t(format().channels), 2);
    putLe(header + 24, uint32_t(format().sampleRate), 4);
    putLe(header + 28, uint32_t(format().bytesPerSecond()), 4);
    putLe(header + 32, uint32_t(format().blockAlign()), 2);
    putLe(header + 34, uint32_t(format().bitsPerSample), 2);
    std::memcpy(header + 36, "data", 4);
    putLe(header + 40, dataBytes, 4);
    std::fseek(m_file, 0, SEEK_SET);
    std::fwrite(header, 1, sizeof header, m_file);
    std::fseek(m_file, 0, SEEK_END);
}

}  // namespace brim
