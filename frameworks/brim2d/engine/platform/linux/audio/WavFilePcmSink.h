#pragma once

#include "QueuedPcmSink.h"

#include <cstdio>
#include <string>

namespace brim {

// A clock sink that also writes every buffer it played to a WAV file, in
// playing order, so the samples that would have been heard can be checked.
// The header's sizes are rewritten after each buffer and the file flushed,
// so it is whole however the process ends. While another
// open output writes the same path, this one writes "<name>-2.wav" (then
// -3 and so on) and says so on the standard output.
class WavFilePcmSink : public ClockPcmSink {
public:
    WavFilePcmSink(const PcmFormat& format, double speed, std::string path);
    ~WavFilePcmSink() override;
    const char* name() const override { return "wav"; }

protected:
    bool openOutput() override;
    void closeOutput() override;
    void onPlayed(const PcmBuffer& buffer) override;

private:
    void writeHeader(uint32_t dataBytes);
    uint32_t headerDataBytes() const;

    std::string m_path;
    std::string m_openPath;  // what this output writes while open
    std::FILE* m_file = nullptr;
    uint64_t m_dataBytes = 0;
};

}  // namespace brim
