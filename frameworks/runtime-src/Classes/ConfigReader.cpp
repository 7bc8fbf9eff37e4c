#include "ConfigReader.h"

#include <rapidjson/document.h>

#include <limits>

#include "foundation/Log.h"
#include "platform/FileUtils.h"

namespace {

// Sizes and the port must be non-negative integers; anything else counts as
// missing.
bool readUnsigned(const rapidjson::Value& object, const char* name, unsigned* out) {
    const auto member = object.FindMember(name);
    if (member == object.MemberEnd() || !member->value.IsUint()) {
        return false;
    }
    *out = member->value.GetUint();
    return true;
}

// A window side: at or above 2^31 no window system takes it, and an int
// would read it as negative. Such an entry counts as missing, with a log line.
bool readSide(const rapidjson::Value& object, const char* name, unsigned* out) {
    unsigned side = 0;
    if (!readUnsigned(object, name, &side)) {
        return false;
    }
    if (side > static_cast<unsigned>(std::numeric_limits<int>::max())) {
        brim::log("config.json: %s %u is no window size; ignored", name, side);
        return false;
    }
    *out = side;
    return true;
}

bool readString(const rapidjson::Value& object, const char* name, std::string* out) {
    const auto member = object.FindMember(name);
    if (member == object.MemberEnd() || !member->value.IsString()) {
        return false;
    }
    *out = std::string(member->value.GetString(), member->value.GetStringLength());
    return true;
}

}  // namespace

ConfigReader::ConfigReader() : document_(std::make_unique<rapidjson::Document>()) {}

ConfigReader::~ConfigReader() = default;

ConfigReader* ConfigReader::getInstance() {
    static ConfigReader* reader = new ConfigReader();
    return reader;
}

void ConfigReader::reset() {
    screenSizes_.clear();
    initViewSize_ = brim::Size(640, 1136);
    initViewName_ = "TuneBrim";
    entryFile_ = "src/main.lua";
    landscape_ = true;
    configRead_ = false;
    consolePort_ = 6010;
    document_ = std::make_unique<rapidjson::Document>();
}

void ConfigReader::readConfig() {
    configRead_ = true;
    consolePort_ = 6010;
    brim::FileUtils* files = brim::FileUtils::getInstance();
    readConfigText(files->getStringFromFile(files->fullPathForFilename("config.json")));
}

void ConfigReader::readConfigText(const std::string& text) {
    configRead_ = true;
    if (text.empty()) {
        return;
    }
    document_->Parse(text.c_str(), text.size());
    if (document_->HasParseError() || !document_->IsObject()) {
        return;
    }

    const auto init = document_->FindMember("init_cfg");
    if (init != document_->MemberEnd() && init->value.IsObject()) {
        const rapidjson::Value& cfg = init->value;
        unsigned width = 0;
        unsigned height = 0;
        if (readSide(cfg, "width", &width) && readSide(cfg, "height", &height)) {
            initViewSize_ = brim::Size(static_cast<float>(width), static_cast<float>(height));
            if (initViewSize_.height > initViewSize_.width) {
                std::swap(initViewSize_.width, initViewSize_.height);
            }
        }
        readString(cfg, "name", &initViewName_);
        const auto landscape = cfg.FindMember("isLandscape");
        if (landscape != cfg.MemberEnd() && landscape->value.IsBool()) {
            landscape_ = landscape->value.GetBool();
        }
        readString(cfg, "entry", &entryFile_);
        unsigned port = 0;
        if (readUnsigned(cfg, "consolePort", &port)) {
            consolePort_ = static_cast<int>(port);
        }
    }

    const auto sizes = document_->FindMember("simulator_screen_size");
    if (sizes != document_->MemberEnd() && sizes->value.IsArray()) {
        for (const rapidjson::Value& entry : sizes->value.GetArray()) {
            SimulatorScreenSize size;
            unsigned width = 0;
            unsigned height = 0;
            if (entry.IsObject() && readString(entry, "title", &size.title) &&
                readSide(entry, "width", &width) && readSide(entry, "height", &height)) {
                size.width = static_cast<int>(width);
                size.height = static_cast<int>(height);
                screenSizes_.push_back(size);
            }
        }
    }
}
