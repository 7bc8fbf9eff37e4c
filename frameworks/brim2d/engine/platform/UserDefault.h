#pragma once

#include <string>

#include "foundation/Data.h"

namespace brim {

/**
 * Persistent settings in "UserDefault.xml" in the writable folder, one
 * element per key under the root "userDefaultRoot". Nothing is cached:
 * every getter reads the file and every setter rewrites it at once, through
 * a temporary file renamed over the old one, so a failed save loses nothing.
 *
 * Keys are element names, so a key that is not a valid XML name is refused
 * with a log line rather than written into a file no reader could parse.
 */
class UserDefault {
public:
    /** Null when the settings file neither exists nor can be created. */
    static UserDefault* getInstance();
    static void destroyInstance();

    /** True only for the text "true". */
    bool getBoolForKey(const char* key);
    bool getBoolForKey(const char* key, bool defaultValue);
    int getIntegerForKey(const char* key);
    int getIntegerForKey(const char* key, int defaultValue);
    float getFloatForKey(const char* key);
    float getFloatForKey(const char* key, float defaultValue);
    double getDoubleForKey(const char* key);
    double getDoubleForKey(const char* key, double defaultValue);
    std::string getStringForKey(const char* key);
    std::string getStringForKey(const char* key, const std::string& defaultValue);
    Data getDataForKey(const char* key);
    Data getDataForKey(const char* key, const Data& defaultValue);

    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setFloatForKey(const char* key, float value);
    /** Stored with six decimals ("%f"). */
    void setDoubleForKey(const char* key, double value);
    void setStringForKey(const char* key, const std::string& value);
    /** Stored as base64. */
    void setDataForKey(const char* key, const Data& value);

    /** Nothing to do: every setter has already written the file. */
    void flush();

    static const std::string& getXMLFilePath();
    static bool isXMLFileExist();

private:
    UserDefault() = default;

    static bool createXMLFile();
    static void initXMLFilePath();
    /** The text stored under the key; false when the key has no text. */
    static bool getValueForKey(const char* key, std::string* text);
    static void setValueForKey(const char* key, const std::string& text);

    static UserDefault* s_userDefault;
};

}  // namespace brim
