/*
 * Turns the text of "config.json" into the window, script, port, log-level and preset values the
 * launch asks for. readConfig locates the file and passes its text to readConfigText, which parses
 * it into the kept document and then reads "init_cfg" and the preset list separately, so that
 * trouble in one does not stop the other. MemberReader checks the types and gathers the mismatches
 * for a single log line per section. A value of the wrong type leaves its field as it stood.
 */
#include "ConfigReader.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <limits>

#include "foundation/JsonDepth.h"
#include "foundation/Log.h"
#include "platform/FileUtils.h"

namespace {

// What a value is, for a message that says what was found instead: its
// type, and scalars with their JSON text.
std::string describe(const rapidjson::Value& value) {
    switch (value.GetType()) {
    case rapidjson::kNullType: return "null";
    case rapidjson::kObjectType: return "an object";
    case rapidjson::kArrayType: return "an array";
    default: break;
    }
    // The JSON writer quotes and escapes strings, so a width given as text is described as: the
    // string "960".
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    value.Accept(writer);
    const char* type = value.IsNumber() ? "the number " : value.IsString() ? "the string " : "the boolean ";
    return type + std::string(text.GetString(), text.GetSize());
}

// Reads the members of one object, noting those present with a wrong type.
class MemberReader {
public:
    // The object is held by reference, so a reader must not outlive the document it reads from.
    explicit MemberReader(const rapidjson::Value& object) : object_(object) {}

    // The member when present; a present member that fails the check is
    // noted and counts as missing.
    const rapidjson::Value* find(const char* name, bool (rapidjson::Value::*check)() const,
                                 const char* expected) {
        const auto member = object_.FindMember(name);
        if (member == object_.MemberEnd()) {
            return nullptr;
        }
        // check points to one of rapidjson's type tests; IsUint, for one, is false for -1, 1.5 and
        // "3".
        if (!(member->value.*check)()) {
            note(name, describe(member->value), expected);
            return nullptr;
        }
        return &member->value;
    }
    // Sizes and the port must be non-negative integers.
    bool readUnsigned(const char* name, unsigned* out) {
        const rapidjson::Value* value = find(name, &rapidjson::Value::IsUint, "a non-negative integer");
        if (value) *out = value->GetUint();
        return value != nullptr;
    }
    // A window side: at or above 2^31 no window system takes it, and an int
    // would read it as negative. Such an entry counts as missing, with a log line.
    bool readSide(const char* name, unsigned* out) {
        unsigned side = 0;
        if (!readUnsigned(name, &side)) {
            return false;
        }
        // The limit itself, 2147483647, still passes, and so does 0.
        if (side > static_cast<unsigned>(std::numeric_limits<int>::max())) {
            brim::log("config.json: %s %u is no window size; ignored", name, side);
            return false;
        }
        *out = side;
        return true;
    }
    bool readString(const char* name, std::string* out) {
        const rapidjson::Value* value = find(name, &rapidjson::Value::IsString, "a string");
        // out is written on success alone, so callers can pass a field that already holds its
        // default.
        if (value) *out = std::string(value->GetString(), value->GetStringLength());
        return value != nullptr;
    }
    void note(const char* name, const std::string& found, const char* expected) {
        // Entries are joined by semicolons, for instance: "width" is the string "960", not a
        // non-negative integer; "name" is null, not a string.
        text_ += (text_.empty() ? "\"" : "; \"") + std::string(name) + "\" is " + found + ", not " + expected;
    }
    // The members of a wrong type, for the log; empty when there were none.
    const std::string& problems() const { return text_; }

private:
    const rapidjson::Value& object_;
    std::string text_;
};

}  // namespace

ConfigReader::ConfigReader() : document_(std::make_unique<rapidjson::Document>()) {
    simulator::ScreenSizePresets::install(this);
}

ConfigReader::~ConfigReader() {
    // Another list may have been installed since, and that one must stay.
    if (simulator::ScreenSizePresets::installed() == this) {
        simulator::ScreenSizePresets::install(nullptr);
    }
}

ConfigReader* ConfigReader::getInstance() {
    // Created on first use and kept until the process ends, so other statics can still use it
    // during exit.
    static ConfigReader* reader = new ConfigReader();
    return reader;
}

void ConfigReader::reset() {
    screenSizes_.clear();
    // These values repeat the member initializers in the class and have to change together with
    // them.
    initViewSize_ = brim::Size(640, 1136);
    initViewName_ = "TuneBrim";
    entryFile_ = "src/main.lua";
    landscape_ = true;
    configRead_ = false;
    consolePort_ = 6010;
    logLevel_ = brim::LogLevel::kInfo;
    hasLogLevel_ = false;
    // Ends the life of the old document: references from getDocument and values found in it must
    // not be used after this.
    document_ = std::make_unique<rapidjson::Document>();
}

void ConfigReader::readConfig() {
    configRead_ = true;
    consolePort_ = 6010;
    brim::FileUtils* files = brim::FileUtils::getInstance();
    const std::string path = files->fullPathForFilename("config.json");
    readConfigText(files->getStringFromFile(path), path.empty() ? "config.json" : path);
}

void ConfigReader::readConfigText(const std::string& text, const std::string& source) {
    // Set before anything can fail, so a missing or broken file still counts as read and the
    // launch does not try it again.
    configRead_ = true;
    if (text.empty()) {
        return;
    }
    const brim::JsonParseResult parsed = brim::parseJsonBounded(*document_, text.c_str(), text.size());
    if (!parsed) {
        brim::log("%s is not valid JSON (%s); using the default configuration", source.c_str(),
                  parsed.describe().c_str());
        return;
    }
    // Valid JSON such as [] or 5 ends here, because the member lookups below need an object.
    if (!document_->IsObject()) {
        brim::log("%s holds %s, not an object; using the default configuration", source.c_str(),
                  describe(*document_).c_str());
        return;
    }
    MemberReader rootProblems(*document_);
    if (const rapidjson::Value* init = rootProblems.find("init_cfg", &rapidjson::Value::IsObject, "an object")) {
        readInitConfig(*init, source);
    }
    if (!rootProblems.problems().empty()) {
        brim::log("%s: %s; using the defaults", source.c_str(), rootProblems.problems().c_str());
    }
    // Runs even when "init_cfg" is missing or has the wrong type.
    readScreenSizes();
}

void ConfigReader::readInitConfig(const rapidjson::Value& cfg, const std::string& source) {
    MemberReader problems(cfg);
    unsigned width = 0;
    unsigned height = 0;
    const bool hasWidth = problems.readSide("width", &width);
    const bool hasHeight = problems.readSide("height", &height);
    // One side alone would mix a configured value with a default, so both are needed. 640 by 1136
    // in the file becomes 1136 by 640, whatever "isLandscape" says; the built-in default is not
    // swapped and stays taller than wide.
    if (hasWidth && hasHeight) {
        initViewSize_ = brim::Size(static_cast<float>(width), static_cast<float>(height));
        if (initViewSize_.height > initViewSize_.width) {
            std::swap(initViewSize_.width, initViewSize_.height);
        }
    }
    problems.readString("name", &initViewName_);
    if (const rapidjson::Value* landscape = problems.find("isLandscape", &rapidjson::Value::IsBool, "a boolean")) {
        landscape_ = landscape->GetBool();
    }
    problems.readString("entry", &entryFile_);
    unsigned port = 0;
    if (problems.readUnsigned("consolePort", &port)) {
        consolePort_ = static_cast<int>(port);
    }
    std::string level;
    if (problems.readString("logLevel", &level)) {
        // A string that names no level clears the flag, so getLogLevel returns false and the
        // launch sets no level. The lookup by name in the note cannot miss, since readString has
        // just found the member.
        hasLogLevel_ = brim::parseLogLevel(level.c_str(), &logLevel_);
        if (!hasLogLevel_) problems.note("logLevel", describe(cfg["logLevel"]), "error, warning, info or debug");
    }
    if (!problems.problems().empty()) {
        brim::log("%s: in \"init_cfg\", %s; using the defaults for these", source.c_str(), problems.problems().c_str());
    }
}

void ConfigReader::readScreenSizes() {
    const auto sizes = document_->FindMember("simulator_screen_size");
    if (sizes == document_->MemberEnd() || !sizes->value.IsArray()) {
        return;
    }
    for (const rapidjson::Value& entry : sizes->value.GetArray()) {
        if (!entry.IsObject()) {
            continue;
        }
        // Entries that do not fit are skipped without a word, as always.
        MemberReader reader(entry);
        SimulatorScreenSize size;
        unsigned width = 0;
        unsigned height = 0;
        // A preset enters the list only with all three values, as the chain stops at the first
        // miss. Its sides keep the file's order, without the swap made for the window. A side
        // above the int range still gets readSide's log line.
        if (reader.readString("title", &size.title) && reader.readSide("width", &width) &&
            reader.readSide("height", &height)) {
            // readSide has bounded both sides, so the casts cannot give a negative size.
            size.width = static_cast<int>(width);
            size.height = static_cast<int>(height);
            screenSizes_.push_back(size);
        }
    }
}
