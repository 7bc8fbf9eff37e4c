#pragma once
// The process-wide reader of "config.json": the window's size, title and
// orientation, the entry script, the development console's port, the log
// level and the simulator's screen-size presets.

#include <memory>
#include <string>
#include <vector>

#include <rapidjson/fwd.h>

#include "ScreenSizePresets.h"
#include "foundation/Log.h"
#include "foundation/math/Geometry.h"

// The simulator shell's presets are the ones read here: the reader installs
// itself as the shell's list when it is made.
class ConfigReader : public simulator::ScreenSizePresets {
public:
    static ConfigReader* getInstance();

    // Reads "config.json" through the search paths. Values that are missing
    // or of the wrong type keep their defaults; the presets are appended, so
    // a second call lists them twice. A file that does not parse, and values
    // of the wrong type in "init_cfg", are logged naming the file.
    void readConfig();
    // Reads a configuration text as readConfig reads the file; source names
    // it in the log.
    void readConfigText(const std::string& text, const std::string& source = "config.json");

    bool isInit() const { return configRead_; }
    // After a successful read of both sides the larger is the width.
    brim::Size getInitViewSize() const { return initViewSize_; }
    std::string getInitViewName() const { return initViewName_; }
    std::string getEntryFile() const { return entryFile_; }
    bool isLandscape() const { return landscape_; }
    int getConsolePort() const { return consolePort_; }
    // The level "init_cfg.logLevel" names; false when it names none.
    bool getLogLevel(brim::LogLevel* out) const {
        if (hasLogLevel_) *out = logLevel_;
        return hasLogLevel_;
    }
    int getScreenSizeCount() const override { return static_cast<int>(screenSizes_.size()); }
    // An index outside the list throws std::out_of_range.
    SimulatorScreenSize getScreenSize(int index) const override {
        return screenSizes_.at(static_cast<size_t>(index));
    }

    // The parsed file, kept for the parts that look up further members.
    const rapidjson::Document& getDocument() const { return *document_; }

    // Back to the state before any read; for tests.
    void reset();

private:
    ConfigReader();
    ~ConfigReader();

    void readInitConfig(const rapidjson::Value& cfg, const std::string& source);
    void readScreenSizes();

    std::vector<SimulatorScreenSize> screenSizes_;
    brim::Size initViewSize_{640, 1136};
    std::string initViewName_ = "TuneBrim";
    std::string entryFile_ = "src/main.lua";
    bool landscape_ = true;
    bool configRead_ = false;
    int consolePort_ = 6010;
    brim::LogLevel logLevel_ = brim::LogLevel::kInfo;
    bool hasLogLevel_ = false;
    std::unique_ptr<rapidjson::Document> document_;
};
