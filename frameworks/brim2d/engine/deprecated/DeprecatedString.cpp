/*
 * Implements the text object of the older interface around one std::string. The factories and
 * clone end in create, which hands out an autoreleased object, and the variadic functions end in
 * StringUtils::formatList. The number readers parse the text afresh on each call, so a change made
 * by append, by formatting or through the public member shows at once.
 */
#include "deprecated/DeprecatedString.h"

#include <cstdlib>
#include <cstring>

#include "deprecated/DataVisitor.h"
#include "deprecated/DeprecatedArray.h"
#include "foundation/StringUtils.h"
#include "foundation/Utils.h"
#include "platform/FileUtils.h"

namespace brim {

__String::__String(const char* text) : _string(text ? text : "") {}

__String::__String(const std::string& text) : _string(text) {}

__String::__String(const __String& other) : Ref(other), Clonable(other), _string(other.getCString()) {}

__String& __String::operator=(const __String& other) {
    if (this != &other) _string = other._string;
    return *this;
}

__String* __String::create(const std::string& text) {
    auto* string = new __String(text);
    string->autorelease();
    return string;
}

__String* __String::createWithData(const unsigned char* data, std::size_t length) {
    if (!data) return nullptr;
    const auto* bytes = reinterpret_cast<const char*>(data);
    // The search stops at length, so the data needs no terminator: the bytes 'a', 'b', 0, 'c' with
    // length 4 give "ab", and without a zero byte all of length is taken.
    const auto* end = static_cast<const char*>(std::memchr(bytes, '\0', length));
    return create(std::string(bytes, end ? std::size_t(end - bytes) : length));
}

__String* __String::createWithFormat(const char* format, ...) {
    auto* string = create(std::string());
    va_list args;
    va_start(args, format);
    string->initWithFormatAndValist(format, args);
    va_end(args);
    return string;
}

__String* __String::createWithContentsOfFile(const std::string& filename) {
    return create(FileUtils::getInstance()->getStringFromFile(filename));
}

bool __String::initWithFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const bool formatted = initWithFormatAndValist(format, args);
    va_end(args);
    return formatted;
}

// Uses up args, so a caller must not read from the list again and still has to call va_end itself.
bool __String::initWithFormatAndValist(const char* format, va_list args) {
    _string = StringUtils::formatList(format, args);
    return true;
}

void __String::appendWithFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    _string += StringUtils::formatList(format, args);
    va_end(args);
}

void __String::append(const std::string& text) { _string += text; }

int __String::intValue() const { return _string.empty() ? 0 : std::atoi(_string.c_str()); }

// A negative text wraps: "-1" gives 4294967295 where int has 32 bits.
unsigned int __String::uintValue() const { return static_cast<unsigned int>(intValue()); }

float __String::floatValue() const { return float(doubleValue()); }

double __String::doubleValue() const { return _string.empty() ? 0.0 : utils::atof(_string.c_str()); }

bool __String::boolValue() const { return !(_string.empty() || _string == "0" || _string == "false"); }

int __String::compare(const char* text) const { return std::strcmp(getCString(), text ? text : ""); }

bool __String::isEqual(const Ref* object) const {
    // The cast gives null for a null object as well as for one of another class, so both compare
    // as unequal.
    const auto* other = dynamic_cast<const __String*>(object);
    return other && other->_string == _string;
}

__Array* __String::componentsSeparatedByString(const char* delimiters) const {
    __Array* pieces = __Array::create();
    const std::string cuts = delimiters ? delimiters : "";
    std::size_t start = 0;
    while (start <= _string.size()) {
        // With "a,,b" cut at ",", the rounds start at 0, 2 and 3: "a" is added, the empty piece at
        // 2 is skipped, "b" runs to the end. Without delimiters nothing is found and a non-empty
        // text comes back as one piece.
        std::size_t end = _string.find_first_of(cuts, start);
        if (end == std::string::npos) end = _string.size();
        if (end > start) pieces->addObject(create(_string.substr(start, end - start)));
        start = end + 1;
    }
    return pieces;
}

void __String::acceptVisitor(DataVisitor& visitor) { visitor.visit(this); }

__String* __String::clone() const { return create(_string); }

}  // namespace brim
