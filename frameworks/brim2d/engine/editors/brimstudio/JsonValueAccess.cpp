/*
 * Looks up values in a RapidJSON tree and tolerates absent keys, wrong types and bad indexes. The
 * typed getters find a member or element, treat a JSON null as absent, then convert the value or
 * fall back on the caller's default. The sub-object getters return a shared null value instead, so
 * lookups can be chained without checks in between. Strings and sub-objects found in the tree are
 * not copied, so they last only as long as the document they came from.
 */
#include "editors/brimstudio/JsonValueAccess.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <climits>
#include <cmath>

#include "foundation/JsonDepth.h"
#include "foundation/Log.h"

namespace brim {

namespace {

JsonValueAccess* s_sharedAccess = nullptr;

const rapidjson::Value& sharedNull()
{
    // Static, because callers receive it by reference and may hold it after the call returns.
    static const rapidjson::Value kNull;
    return kNull;
}

// The member named key, null ones included; null when root is no object.
const rapidjson::Value* findMember(const rapidjson::Value& root, const char* key)
{
    if (!key || !root.IsObject()) {
        return nullptr;
    }
    // FindMember reports a missing key through MemberEnd(), where operator[] would assert.
    const auto member = root.FindMember(key);
    return member == root.MemberEnd() ? nullptr : &member->value;
}

const rapidjson::Value* findElement(const rapidjson::Value* array, int index)
{
    // A negative index is refused before the cast to unsigned, which would turn -1 into
    // 4294967295. The array test comes first because Size() requires an array.
    if (!array || !array->IsArray() || index < 0 || rapidjson::SizeType(index) >= array->Size()) {
        return nullptr;
    }
    return &(*array)[rapidjson::SizeType(index)];
}

const rapidjson::Value* presentOrNull(const rapidjson::Value* value)
{
    // Makes a member written as null count as missing, so that the typed getters give their
    // default for it.
    return value && !value->IsNull() ? value : nullptr;
}

const rapidjson::Value* presentMember(const rapidjson::Value& root, const char* key)
{
    return presentOrNull(findMember(root, key));
}

const rapidjson::Value* presentElement(const rapidjson::Value& root, const char* key, int index)
{
    return presentOrNull(findElement(findMember(root, key), index));
}

int toInt(const rapidjson::Value* value, int defaultValue)
{
    if (!value) {
        return defaultValue;
    }
    if (value->IsInt()) {
        return value->GetInt();
    }
    // Fractions are cut toward zero: 3.9 gives 3 and -2.7 gives -2. A double outside the int range
    // gives the default, as casting it would be undefined. So does an integer such as 3000000000,
    // which RapidJSON reports as neither int nor double.
    if (value->IsDouble()) {
        const double number = std::trunc(value->GetDouble());
        if (number >= double(INT_MIN) && number <= double(INT_MAX)) {
            return int(number);
        }
    }
    return defaultValue;
}

float toFloat(const rapidjson::Value* value, float defaultValue)
{
    // Integers are accepted too, so 2 gives 2.0f, but the string "2" gives the default.
    return value && value->IsNumber() ? float(value->GetDouble()) : defaultValue;
}

bool toBool(const rapidjson::Value* value, bool defaultValue)
{
    // Nothing is converted: the number 1 and the string "true" both give the default.
    return value && value->IsBool() ? value->GetBool() : defaultValue;
}

const char* toString(const rapidjson::Value* value, const char* defaultValue)
{
    // The text stays in the document's storage and must not be used after the document is gone.
    // The default is handed back as it is, null included.
    return value && value->IsString() ? value->GetString() : defaultValue;
}

}  // namespace

JsonValueAccess* JsonValueAccess::getInstance()
{
    if (!s_sharedAccess) {
        s_sharedAccess = new JsonValueAccess();
    }
    return s_sharedAccess;
}

void JsonValueAccess::destroyInstance()
{
    // Deleting null does nothing, so this may be called before the first getInstance() or twice in
    // a row. Pointers obtained earlier dangle afterwards.
    delete s_sharedAccess;
    s_sharedAccess = nullptr;
}

bool JsonValueAccess::parseDocument(rapidjson::Document* document, const char* text, std::size_t length,
                                    const std::string& fileName) const
{
    // Bounded nesting: the readers walk the tree recursively.
    const JsonParseResult parsed = parseJsonBounded(*document, text, length);
    if (parsed) {
        return true;
    }
    log("JsonValueAccess: %s is no JSON document: %s", fileName.c_str(), parsed.describe().c_str());
    return false;
}

bool JsonValueAccess::hasValue(const rapidjson::Value& root) const
{
    return !root.IsNull();
}

bool JsonValueAccess::hasMember(const rapidjson::Value& root, const char* key) const
{
    // True for a member whose value is null as well, although the typed getters treat that one as
    // absent.
    return findMember(root, key) != nullptr;
}

bool JsonValueAccess::hasIndex(const rapidjson::Value& root, int index) const
{
    return findElement(&root, index) != nullptr;
}

int JsonValueAccess::getIntValue(const rapidjson::Value& root, const char* key, int defaultValue) const
{
    return toInt(presentMember(root, key), defaultValue);
}

float JsonValueAccess::getFloatValue(const rapidjson::Value& root, const char* key, float defaultValue) const
{
    return toFloat(presentMember(root, key), defaultValue);
}

bool JsonValueAccess::getBoolValue(const rapidjson::Value& root, const char* key, bool defaultValue) const
{
    return toBool(presentMember(root, key), defaultValue);
}

const char* JsonValueAccess::getStringValue(const rapidjson::Value& root, const char* key,
                                            const char* defaultValue) const
{
    return toString(presentMember(root, key), defaultValue);
}

int JsonValueAccess::getArrayCount(const rapidjson::Value& root, const char* key, int defaultValue) const
{
    const rapidjson::Value* array = presentMember(root, key);
    // An empty array gives 0, not the default, which stands for a member that is missing, null or
    // no array.
    return array && array->IsArray() ? int(array->Size()) : defaultValue;
}

int JsonValueAccess::getIntValueAt(const rapidjson::Value& root, const char* arrayKey, int index,
                                   int defaultValue) const
{
    // With [5, null] under arrayKey, index 0 gives 5, while index 1 (null) and index 2 (past the
    // end) give the default.
    return toInt(presentElement(root, arrayKey, index), defaultValue);
}

float JsonValueAccess::getFloatValueAt(const rapidjson::Value& root, const char* arrayKey, int index,
                                       float defaultValue) const
{
    return toFloat(presentElement(root, arrayKey, index), defaultValue);
}

bool JsonValueAccess::getBoolValueAt(const rapidjson::Value& root, const char* arrayKey, int index,
                                     bool defaultValue) const
{
    return toBool(presentElement(root, arrayKey, index), defaultValue);
}

const char* JsonValueAccess::getStringValueAt(const rapidjson::Value& root, const char* arrayKey, int index,
                                              const char* defaultValue) const
{
    return toString(presentElement(root, arrayKey, index), defaultValue);
}

const rapidjson::Value& JsonValueAccess::getSubObject(const rapidjson::Value& root, const char* key) const
{
    const rapidjson::Value* member = findMember(root, key);
    // The null value can itself be the root of the next lookup, because findMember accepts a root
    // that is no object.
    return member ? *member : sharedNull();
}

const rapidjson::Value& JsonValueAccess::getSubObjectAt(const rapidjson::Value& root, const char* key,
                                                        int index) const
{
    const rapidjson::Value* element = findElement(findMember(root, key), index);
    return element ? *element : sharedNull();
}

const rapidjson::Value& JsonValueAccess::getElement(const rapidjson::Value& root, int index) const
{
    // Here root is the array itself, with no key to look up first; a root of another type gives
    // the shared null.
    const rapidjson::Value* element = findElement(&root, index);
    return element ? *element : sharedNull();
}

}  // namespace brim
