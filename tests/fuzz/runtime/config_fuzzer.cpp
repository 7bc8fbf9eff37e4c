// Arbitrary text as a game's "config.json", read at launch: the reader
// takes what members it can and keeps the defaults for the rest, refusing
// text that is no JSON object (nesting past the limit included) with a log
// line, never a crash or an over-read.

#include <cstddef>
#include <cstdint>
#include <string>

#include "ConfigReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ConfigReader* reader = ConfigReader::getInstance();
    reader->reset();
    reader->readConfigText(std::string(reinterpret_cast<const char*>(data), size), "fuzzed/config.json");
    volatile int presets = reader->getScreenSizeCount();
    (void)presets;
    return 0;
}
