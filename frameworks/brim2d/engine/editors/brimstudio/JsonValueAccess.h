#pragma once

#include <cstddef>
#include <string>

#include <rapidjson/fwd.h>

namespace brim {

/**
 * How every editor JSON reader reads a parsed document: a member by key, or
 * an element of an array member by index, with the default decided at the
 * call site.
 *
 * A member is "present" when the root is an object that holds it and its
 * value is not null (the first of duplicate keys counts). Anything else
 * gives the default: a missing or null member, a member of another kind
 * than the one asked for, an index outside the array, a root that is null
 * or not an object. So a whole missing sub-object reads as all defaults,
 * and no file content can trip one of RapidJSON's assertions.
 */
class JsonValueAccess {
public:
    static JsonValueAccess* getInstance();
    static void destroyInstance();

    /**
     * Parses the text into the document. On failure logs the file name, the
     * error and its offset, leaves the document null (which reads as all
     * defaults) and returns false.
     */
    bool parseDocument(rapidjson::Document* document, const char* text, std::size_t length,
                       const std::string& fileName) const;

    bool hasValue(const rapidjson::Value& root) const;
    /** True also for a member whose value is null. */
    bool hasMember(const rapidjson::Value& root, const char* key) const;
    bool hasIndex(const rapidjson::Value& root, int index) const;

    /**
     * An integer number, or a number with a fraction truncated toward zero
     * (editors write 255.0 for a colour byte) when it fits an int.
     */
    int getIntValue(const rapidjson::Value& root, const char* key, int defaultValue = 0) const;
    /** Any number, narrowed to float. */
    float getFloatValue(const rapidjson::Value& root, const char* key, float defaultValue = 0.0f) const;
    /** JSON true or false only; other kinds give the default. */
    bool getBoolValue(const rapidjson::Value& root, const char* key, bool defaultValue = false) const;
    /** The text belongs to the document. */
    const char* getStringValue(const rapidjson::Value& root, const char* key,
                               const char* defaultValue = nullptr) const;
    /** The element count of an array member. */
    int getArrayCount(const rapidjson::Value& root, const char* key, int defaultValue = 0) const;

    int getIntValueAt(const rapidjson::Value& root, const char* arrayKey, int index, int defaultValue = 0) const;
    float getFloatValueAt(const rapidjson::Value& root, const char* arrayKey, int index,
                          float defaultValue = 0.0f) const;
    bool getBoolValueAt(const rapidjson::Value& root, const char* arrayKey, int index,
                        bool defaultValue = false) const;
    const char* getStringValueAt(const rapidjson::Value& root, const char* arrayKey, int index,
                                 const char* defaultValue = nullptr) const;

    /**
     * The member itself; a shared null value when it is missing. Reading
     * from that null value gives defaults, so callers need no test.
     */
    const rapidjson::Value& getSubObject(const rapidjson::Value& root, const char* key) const;
    /** Element index of the array member key, or the shared null value. */
    const rapidjson::Value& getSubObjectAt(const rapidjson::Value& root, const char* key, int index) const;
    /** Element index of root, or the shared null value. */
    const rapidjson::Value& getElement(const rapidjson::Value& root, int index) const;

private:
    JsonValueAccess() = default;
};

}  // namespace brim
