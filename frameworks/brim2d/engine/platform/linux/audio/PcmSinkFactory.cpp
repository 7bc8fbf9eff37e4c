/*
 * Chooses and creates the sink for a PCM format. Settings stored by setPcmSinkSettings replace the
 * environment's as a whole; while none are stored, the environment is read anew on each call. An
 * invalid format gives null before any sink is tried, and after that only an explicit ALSA choice
 * can give null, since Auto falls back to the clock.
 */
#include "AlsaPcmSink.h"
#include "PcmSink.h"
#include "WavFilePcmSink.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

#include "foundation/Log.h"

namespace brim {
namespace {

// Guards s_settings, which is read and written only under this lock; readers get a copy.
std::mutex s_settingsMutex;
std::optional<PcmSinkSettings> s_settings;

bool validFormat(const PcmFormat& format)
{
    return (format.bitsPerSample == 8 || format.bitsPerSample == 16) && format.channels >= 1 &&
           format.channels <= 8 && format.sampleRate >= 1000 && format.sampleRate <= 384000;
}

// Every sound and track opens its own sink: one line tells the developer why
// all of them are silent, whatever else is played later.
void tellOnce(const std::string& whyNot, const char* consequence)
{
    if (whyNot.empty())
        return;  // the device is there; the format was not for it
    // Both callers share this flag, so only the first device failure in the process is logged,
    // with that caller's consequence.
    static std::once_flag told;
    std::call_once(told, [&] { log("no sound device: %s; %s", whyNot.c_str(), consequence); });
}

}  // namespace

PcmSinkSettings pcmSinkSettingsFromEnvironment()
{
    PcmSinkSettings settings;
    if (const char* sink = std::getenv("BRIM_PCM_SINK")) {
        if (std::strcmp(sink, "alsa") == 0)
            settings.kind = PcmSinkSettings::Kind::Alsa;
        else if (std::strcmp(sink, "clock") == 0)
            settings.kind = PcmSinkSettings::Kind::Clock;
        else if (std::strncmp(sink, "wav:", 4) == 0 && sink[4]) {
            settings.kind = PcmSinkSettings::Kind::WavFile;
            settings.wavPath = sink + 4;
        }
    }
    if (const char* speed = std::getenv("BRIM_PCM_SPEED")) {
        // strtod gives 0 for text that is not a number, so such a value leaves the speed at 1.0,
        // as do zero and negative factors.
        double value = std::strtod(speed, nullptr);
        if (value > 0)
            settings.speed = value;
    }
    return settings;
}

void setPcmSinkSettings(const PcmSinkSettings& settings)
{
    std::lock_guard<std::mutex> lock(s_settingsMutex);
    s_settings = settings;
}

void clearPcmSinkSettings()
{
    std::lock_guard<std::mutex> lock(s_settingsMutex);
    s_settings.reset();
}

PcmSinkSettings currentPcmSinkSettings()
{
    std::lock_guard<std::mutex> lock(s_settingsMutex);
    return s_settings ? *s_settings : pcmSinkSettingsFromEnvironment();
}

std::unique_ptr<PcmSink> openPcmSink(const PcmFormat& format) { return openPcmSink(format, currentPcmSinkSettings()); }

std::unique_ptr<PcmSink> openPcmSink(const PcmFormat& format, const PcmSinkSettings& settings)
{
    if (!validFormat(format))
        return nullptr;
    switch (settings.kind) {
    case PcmSinkSettings::Kind::Alsa: {
        std::string whyNot;
        std::unique_ptr<PcmSink> alsa = AlsaPcmSink::open(format, &whyNot);
        if (!alsa)
            tellOnce(whyNot, "BRIM_PCM_SINK=alsa asks for it, so nothing plays");
        return alsa;
    }
    case PcmSinkSettings::Kind::Clock:
        return std::make_unique<ClockPcmSink>(format, settings.speed);
    case PcmSinkSettings::Kind::WavFile:
        return std::make_unique<WavFilePcmSink>(format, settings.speed, settings.wavPath);
    case PcmSinkSettings::Kind::Auto:
        break;
    }
    std::string whyNot;
    if (std::unique_ptr<PcmSink> alsa = AlsaPcmSink::open(format, &whyNot))
        return alsa;
    // An 8-bit format arrives here with whyNot empty, because the ALSA sink takes only 16-bit, so
    // it gets the clock sink without a log line.
    tellOnce(whyNot, "sounds play silently, timed by a clock");
    return std::make_unique<ClockPcmSink>(format, settings.speed);
}

}  // namespace brim
