#pragma once

#include <map>
#include <string>
#include <vector>

namespace brim {

class Ref;
class LuaValue;

/** Ordered by key, so a pushed table is filled in a fixed order. */
using LuaValueDict = std::map<std::string, LuaValue>;
using LuaValueArray = std::vector<LuaValue>;

enum class LuaValueType : int {
    INTEGER = 0,
    FLOAT = 1,
    BOOLEAN = 2,
    STRING = 3,
    DICT = 4,
    ARRAY = 5,
    OBJECT = 6,
};

/**
 * A value handed from native code to Lua (see LuaStack::pushLuaValue). It
 * owns its string, dictionary or array and holds one reference on its
 * object; copies are deep.
 */
class LuaValue {
public:
    static LuaValue intValue(int value);
    static LuaValue floatValue(float value);
    static LuaValue booleanValue(bool value);
    static LuaValue stringValue(const char* value);
    static LuaValue stringValue(const std::string& value);
    static LuaValue dictValue(const LuaValueDict& value);
    static LuaValue arrayValue(const LuaValueArray& value);
    /** Retains the object; the class name is what Lua sees when the object's
     *  own class is not registered. */
    static LuaValue ccobjectValue(Ref* object, const char* className);
    static LuaValue ccobjectValue(Ref* object, const std::string& className);

    /** The integer 0. */
    LuaValue() = default;
    LuaValue(const LuaValue& other);
    LuaValue& operator=(const LuaValue& other);
    ~LuaValue();

    LuaValueType getType() const { return _type; }
    /** The class name of an object value; empty for other kinds. */
    const std::string& getObjectTypename() const;

    int intValue() const { return _value.intValue; }
    float floatValue() const { return _value.floatValue; }
    bool booleanValue() const { return _value.booleanValue; }
    const std::string& stringValue() const { return *_value.stringValue; }
    const LuaValueDict& dictValue() const { return *_value.dictValue; }
    const LuaValueArray& arrayValue() const { return *_value.arrayValue; }
    Ref* ccobjectValue() const { return _value.ccobjectValue; }

private:
    void copyFrom(const LuaValue& other);
    void release();

    union {
        int intValue;
        float floatValue;
        bool booleanValue;
        std::string* stringValue;
        LuaValueDict* dictValue;
        LuaValueArray* arrayValue;
        Ref* ccobjectValue;
    } _value{0};
    LuaValueType _type = LuaValueType::INTEGER;
    std::string* _objectTypename = nullptr;
};

}  // namespace brim
