/*
 * Implements a tagged union in which the type tag decides which member is live and who frees it.
 * The static factories start from the default integer 0, set the tag and fill the matching member.
 * Copying and assignment go through copyFrom, and assignment and destruction through release, so
 * those two switches must agree on which kinds own something.
 */
#include "scripting/lua/LuaValue.h"

#include "foundation/Ref.h"

namespace brim {

LuaValue LuaValue::intValue(int value) {
    LuaValue result;
    result._type = LuaValueType::INTEGER;
    result._value.intValue = value;
    return result;
}

LuaValue LuaValue::floatValue(float value) {
    LuaValue result;
    result._type = LuaValueType::FLOAT;
    result._value.floatValue = value;
    return result;
}

LuaValue LuaValue::booleanValue(bool value) {
    LuaValue result;
    result._type = LuaValueType::BOOLEAN;
    result._value.booleanValue = value;
    return result;
}

LuaValue LuaValue::stringValue(const char* value) {
    // A null pointer becomes an empty string here, because constructing a std::string from null is
    // undefined.
    return stringValue(std::string(value ? value : ""));
}

LuaValue LuaValue::stringValue(const std::string& value) {
    LuaValue result;
    result._type = LuaValueType::STRING;
    result._value.stringValue = new std::string(value);
    return result;
}

LuaValue LuaValue::dictValue(const LuaValueDict& value) {
    LuaValue result;
    result._type = LuaValueType::DICT;
    result._value.dictValue = new LuaValueDict(value);
    return result;
}

LuaValue LuaValue::arrayValue(const LuaValueArray& value) {
    LuaValue result;
    result._type = LuaValueType::ARRAY;
    result._value.arrayValue = new LuaValueArray(value);
    return result;
}

LuaValue LuaValue::ccobjectValue(Ref* object, const char* className) {
    return ccobjectValue(object, std::string(className ? className : ""));
}

LuaValue LuaValue::ccobjectValue(Ref* object, const std::string& className) {
    LuaValue result;
    result._type = LuaValueType::OBJECT;
    result._value.ccobjectValue = object;
    // This reference is given back by release(), so the object lives at least as long as the
    // value.
    if (object) object->retain();
    result._objectTypename = new std::string(className);
    return result;
}

LuaValue::LuaValue(const LuaValue& other) {
    copyFrom(other);
}

LuaValue& LuaValue::operator=(const LuaValue& other) {
    // Without this check a self-assignment would free the string or container and then copy from
    // the freed memory.
    if (this != &other) {
        release();
        copyFrom(other);
    }
    return *this;
}

LuaValue::~LuaValue() {
    release();
}

const std::string& LuaValue::getObjectTypename() const {
    // Gives the returned reference something to refer to when the value has no class name.
    static const std::string none;
    return _objectTypename ? *_objectTypename : none;
}

void LuaValue::copyFrom(const LuaValue& other) {
    _type = other._type;
    switch (_type) {
    case LuaValueType::STRING:
        _value.stringValue = new std::string(*other._value.stringValue);
        break;
    case LuaValueType::DICT:
        _value.dictValue = new LuaValueDict(*other._value.dictValue);
        break;
    case LuaValueType::ARRAY:
        _value.arrayValue = new LuaValueArray(*other._value.arrayValue);
        break;
    case LuaValueType::OBJECT:
        _value.ccobjectValue = other._value.ccobjectValue;
        if (_value.ccobjectValue) _value.ccobjectValue->retain();
        _objectTypename = new std::string(other.getObjectTypename());
        break;
    default:
        // Integers, floats and booleans own nothing, so copying the whole union is enough.
        _value = other._value;
    }
}

void LuaValue::release() {
    switch (_type) {
    case LuaValueType::STRING:
        delete _value.stringValue;
        break;
    case LuaValueType::DICT:
        delete _value.dictValue;
        break;
    case LuaValueType::ARRAY:
        delete _value.arrayValue;
        break;
    case LuaValueType::OBJECT:
        if (_value.ccobjectValue) _value.ccobjectValue->release();
        delete _objectTypename;
        _objectTypename = nullptr;
        break;
    default:
        break;
    }
    // Back to a kind that owns nothing, so a further release frees nothing twice and copyFrom can
    // fill the value afresh.
    _type = LuaValueType::INTEGER;
    _value.intValue = 0;
}

}  // namespace brim
