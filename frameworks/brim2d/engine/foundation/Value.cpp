/*
 * Holds one value of a kind chosen at run time, in a union whose live member is named by _type.
 * Constructors start from the none state and assign; all assignments but the move from another
 * Value go through reset, which frees the old kind and allocates the new holder before the content
 * is written or swapped in. clear releases what is owned. Conversions switch on the tag, and the
 * dump walks nested containers through two functions that call each other.
 */
#include "foundation/Value.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>

#include "foundation/NumberConversion.h"
#include "foundation/Utils.h"
#include "foundation/math/MathConstants.h"

namespace brim {

const Value Value::Null;
const ValueVector ValueVectorNull;
const ValueMap ValueMapNull;
const ValueMapIntKey ValueMapIntKeyNull;

namespace {


// The classic locale keeps '.' as the decimal point and leaves out digit grouping, whatever global
// locale the program sets.
template <class T>
std::string formatFixed(T v, int precision) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::fixed << std::setprecision(precision) << v;
    return out.str();
}

// One direction is checked: {a:1} against {a:1, b:2} holds, the reverse does not. Entries compare
// with Value's own operator, so nested maps follow the same rule.
template <class Map>
bool mapIsSubsetOf(const Map& left, const Map& right) {
    for (const auto& entry : left) {
        auto it = right.find(entry.first);
        if (it == right.end() || it->second != entry.second) return false;
    }
    return true;
}

void describe(const Value& v, int depth, std::string& out);

// Elements need a key in first and a Value in second, which map entries have and describe builds
// for vectors. Below the top level the opening bracket moves to a new line, as the parent has just
// written the key and a colon.
template <class Container, class WriteKey>
void describeContainer(const Container& c, int depth, const char* open, const char* close,
                       WriteKey writeKey, std::string& out) {
    if (depth > 0) out += '\n';
    out.append(depth, '\t');
    out += open;
    out += '\n';
    for (const auto& element : c) {
        out.append(depth + 1, '\t');
        writeKey(element, out);
        out += ": ";
        describe(element.second, depth + 1, out);
    }
    out.append(depth, '\t');
    out += close;
    out += '\n';
}

void describe(const Value& v, int depth, std::string& out) {
    switch (v.getType()) {
        case Value::Type::VECTOR: {
            const ValueVector& vec = v.asValueVector();
            // Pairs each element with its index to give the shape describeContainer expects; the
            // reference avoids a deep copy of the elements.
            std::vector<std::pair<size_t, const Value&>> indexed;
            indexed.reserve(vec.size());
            for (size_t i = 0; i < vec.size(); ++i) indexed.emplace_back(i, vec[i]);
            describeContainer(indexed, depth, "[", "]",
                              [](const auto& e, std::string& o) { o += std::to_string(e.first); }, out);
            break;
        }
        case Value::Type::MAP:
            describeContainer(v.asValueMap(), depth, "{", "}",
                              [](const auto& e, std::string& o) { o += e.first; }, out);
            break;
        case Value::Type::INT_KEY_MAP:
            describeContainer(v.asIntKeyMap(), depth, "{", "}",
                              [](const auto& e, std::string& o) { o += std::to_string(e.first); }, out);
            break;
        default:
            out += v.asString();
            out += '\n';
            break;
    }
}

}  // namespace

Value::Value() : _type(Type::NONE) { std::memset(&_field, 0, sizeof(_field)); }

// Delegating to Value() first gives operator= a valid none tag. Without it, reset would read an
// unset _type and could delete a stray pointer. The constructors below rely on this as well.
Value::Value(unsigned char v) : Value() { *this = v; }
Value::Value(int v) : Value() { *this = v; }
Value::Value(float v) : Value() { *this = v; }
Value::Value(double v) : Value() { *this = v; }
Value::Value(bool v) : Value() { *this = v; }
Value::Value(const char* v) : Value() { *this = v; }
Value::Value(const std::string& v) : Value() { *this = v; }
Value::Value(std::string&& v) : Value() { *this = std::move(v); }
Value::Value(const ValueVector& v) : Value() { *this = v; }
Value::Value(ValueVector&& v) : Value() { *this = std::move(v); }
Value::Value(const ValueMap& v) : Value() { *this = v; }
Value::Value(ValueMap&& v) : Value() { *this = std::move(v); }
Value::Value(const ValueMapIntKey& v) : Value() { *this = v; }
Value::Value(ValueMapIntKey&& v) : Value() { *this = std::move(v); }
Value::Value(const Value& other) : Value() { *this = other; }
// Being noexcept lets std::vector move its elements when it grows; otherwise it would copy them,
// nested containers included.
Value::Value(Value&& other) noexcept : Value() { *this = std::move(other); }

Value::~Value() { clear(); }

// Assignments take their source apart before touching this value: the
// source may live inside it (value = value.asValueMap()["child"]), and
// switching kinds frees what this value held.

Value& Value::operator=(const Value& other) {
    if (this == &other) return *this;
    switch (other._type) {
        case Type::STRING: return *this = *other._field.strVal;
        case Type::VECTOR: return *this = ValueVector(*other._field.vectorVal);
        case Type::MAP: return *this = ValueMap(*other._field.mapVal);
        case Type::INT_KEY_MAP: return *this = ValueMapIntKey(*other._field.intKeyMapVal);
        default: {
            // The local copy survives reset, which may free the container that other sits in.
            // Scalars and none own no memory, so copying the union is enough.
            auto field = other._field;
            reset(other._type);
            _field = field;
            return *this;
        }
    }
}

Value& Value::operator=(Value&& other) noexcept {
    if (this == &other) return *this;
    auto field = other._field;
    Type type = other._type;
    // The source must be emptied before clear: if it lies in a container this value owns, clear
    // destroys it, and a source still tagged as owner would free the pointer just taken.
    std::memset(&other._field, 0, sizeof(other._field));
    other._type = Type::NONE;
    clear();
    _field = field;
    _type = type;
    return *this;
}

// Scalars arrive by value, so reset cannot invalidate them and no local copy is needed, unlike for
// strings and containers.
Value& Value::operator=(unsigned char v) {
    reset(Type::BYTE);
    _field.byteVal = v;
    return *this;
}

Value& Value::operator=(int v) {
    reset(Type::INTEGER);
    _field.intVal = v;
    return *this;
}

Value& Value::operator=(float v) {
    reset(Type::FLOAT);
    _field.floatVal = v;
    return *this;
}

Value& Value::operator=(double v) {
    reset(Type::DOUBLE);
    _field.doubleVal = v;
    return *this;
}

Value& Value::operator=(bool v) {
    reset(Type::BOOLEAN);
    _field.boolVal = v;
    return *this;
}

// Without this overload a string literal would pick the bool one, since pointer to bool is a
// built-in conversion and pointer to std::string is not.
Value& Value::operator=(const char* v) { return *this = std::string(v ? v : ""); }

Value& Value::operator=(const std::string& v) { return *this = std::string(v); }

Value& Value::operator=(std::string&& v) {
    std::string taken(std::move(v));
    reset(Type::STRING);
    // If a string was already held, reset kept it and the swap leaves the old text in taken, which
    // frees it on return. The vector and map overloads work alike.
    _field.strVal->swap(taken);
    return *this;
}

Value& Value::operator=(const ValueVector& v) { return *this = ValueVector(v); }

Value& Value::operator=(ValueVector&& v) {
    ValueVector taken(std::move(v));
    reset(Type::VECTOR);
    _field.vectorVal->swap(taken);
    return *this;
}

Value& Value::operator=(const ValueMap& v) { return *this = ValueMap(v); }

Value& Value::operator=(ValueMap&& v) {
    ValueMap taken(std::move(v));
    reset(Type::MAP);
    _field.mapVal->swap(taken);
    return *this;
}

Value& Value::operator=(const ValueMapIntKey& v) { return *this = ValueMapIntKey(v); }

Value& Value::operator=(ValueMapIntKey&& v) {
    ValueMapIntKey taken(std::move(v));
    reset(Type::INT_KEY_MAP);
    _field.intKeyMapVal->swap(taken);
    return *this;
}

bool Value::operator==(const Value& other) const {
    if (this == &other) return true;
    if (_type != other._type) return false;
    switch (_type) {
        case Type::NONE: return true;
        case Type::BYTE: return _field.byteVal == other._field.byteVal;
        case Type::INTEGER: return _field.intVal == other._field.intVal;
        case Type::BOOLEAN: return _field.boolVal == other._field.boolVal;
        case Type::STRING: return *_field.strVal == *other._field.strVal;
        // The tolerance is absolute and does not grow with the numbers. A NaN makes the test
        // false, so a NaN value equals only itself, through the address check at the top.
        case Type::FLOAT: return std::fabs(_field.floatVal - other._field.floatVal) <= math_detail::kFloatEpsilon;
        case Type::DOUBLE:
            return std::fabs(_field.doubleVal - other._field.doubleVal) <= static_cast<double>(math_detail::kFloatEpsilon);
        case Type::VECTOR: return *_field.vectorVal == *other._field.vectorVal;
        case Type::MAP: return mapIsSubsetOf(*_field.mapVal, *other._field.mapVal);
        case Type::INT_KEY_MAP: return mapIsSubsetOf(*_field.intKeyMapVal, *other._field.intKeyMapVal);
    }
    return false;
}

unsigned char Value::asByte() const {
    switch (_type) {
        case Type::BYTE: return _field.byteVal;
        // Keeps the low eight bits: 300 gives 44 and -1 gives 255.
        case Type::INTEGER: return static_cast<unsigned char>(_field.intVal);
        case Type::FLOAT: return static_cast<unsigned char>(truncateToInt(_field.floatVal));
        case Type::DOUBLE: return static_cast<unsigned char>(truncateToInt(_field.doubleVal));
        case Type::BOOLEAN: return _field.boolVal ? 1 : 0;
        case Type::STRING: return static_cast<unsigned char>(std::atoi(_field.strVal->c_str()));
        default: return 0;
    }
}

int Value::asInt() const {
    switch (_type) {
        case Type::BYTE: return _field.byteVal;
        case Type::INTEGER: return _field.intVal;
        case Type::FLOAT: return truncateToInt(_field.floatVal);
        case Type::DOUBLE: return truncateToInt(_field.doubleVal);
        case Type::BOOLEAN: return _field.boolVal ? 1 : 0;
        // atoi reads the leading integer: "12abc" gives 12, "3.9" gives 3 and "abc" gives 0.
        case Type::STRING: return std::atoi(_field.strVal->c_str());
        default: return 0;
    }
}

float Value::asFloat() const {
    switch (_type) {
        case Type::FLOAT: return _field.floatVal;
        case Type::STRING: return static_cast<float>(utils::atof(_field.strVal->c_str()));
        default: return static_cast<float>(asDouble());
    }
}

double Value::asDouble() const {
    switch (_type) {
        case Type::BYTE: return _field.byteVal;
        case Type::INTEGER: return _field.intVal;
        case Type::FLOAT: return _field.floatVal;
        case Type::DOUBLE: return _field.doubleVal;
        case Type::BOOLEAN: return _field.boolVal ? 1.0 : 0.0;
        // utils::atof stops at the seventh decimal, so "0.123456789" reads as 0.1234567, though
        // asString writes a double with 16 decimals.
        case Type::STRING: return utils::atof(_field.strVal->c_str());
        default: return 0.0;
    }
}

bool Value::asBool() const {
    switch (_type) {
        case Type::BYTE: return _field.byteVal != 0;
        case Type::INTEGER: return _field.intVal != 0;
        case Type::FLOAT: return _field.floatVal != 0.0f;
        case Type::DOUBLE: return _field.doubleVal != 0.0;
        case Type::BOOLEAN: return _field.boolVal;
        // Just these two spellings are false; "", "0.0" and "False" are true.
        case Type::STRING: return *_field.strVal != "0" && *_field.strVal != "false";
        default: return false;
    }
}

std::string Value::asString() const {
    switch (_type) {
        // A byte becomes one character, not digits: 65 gives "A".
        case Type::BYTE: return std::string(1, static_cast<char>(_field.byteVal));
        case Type::INTEGER: return std::to_string(_field.intVal);
        case Type::FLOAT: return formatFixed(_field.floatVal, 7);
        case Type::DOUBLE: return formatFixed(_field.doubleVal, 16);
        case Type::BOOLEAN: return _field.boolVal ? "true" : "false";
        case Type::STRING: return *_field.strVal;
        default: return std::string();
    }
}

// These accessors do not check the tag. A caller must test getType first, as describe does,
// because otherwise the union holds another kind's bits, or null after clear.
ValueVector& Value::asValueVector() { return *_field.vectorVal; }
const ValueVector& Value::asValueVector() const { return *_field.vectorVal; }
ValueMap& Value::asValueMap() { return *_field.mapVal; }
const ValueMap& Value::asValueMap() const { return *_field.mapVal; }
ValueMapIntKey& Value::asIntKeyMap() { return *_field.intKeyMapVal; }
const ValueMapIntKey& Value::asIntKeyMap() const { return *_field.intKeyMapVal; }

std::string Value::getDescription() const {
    std::string out = "\n";
    describe(*this, 0, out);
    return out;
}

void Value::clear() {
    switch (_type) {
        case Type::STRING: delete _field.strVal; break;
        case Type::VECTOR: delete _field.vectorVal; break;
        case Type::MAP: delete _field.mapVal; break;
        case Type::INT_KEY_MAP: delete _field.intKeyMapVal; break;
        default: break;
    }
    // The zeroed field and none tag make a second clear, such as the destructor's, do nothing.
    std::memset(&_field, 0, sizeof(_field));
    _type = Type::NONE;
}

void Value::reset(Type type) {
    // Content survives when the kind stays the same, so each caller must overwrite or swap what is
    // held.
    if (_type == type) return;
    clear();
    switch (type) {
        case Type::STRING: _field.strVal = new std::string(); break;
        case Type::VECTOR: _field.vectorVal = new ValueVector(); break;
        case Type::MAP: _field.mapVal = new ValueMap(); break;
        case Type::INT_KEY_MAP: _field.intKeyMapVal = new ValueMapIntKey(); break;
        default: break;
    }
    // The tag is set last: if new throws, the value is still a valid none value.
    _type = type;
}

}  // namespace brim
