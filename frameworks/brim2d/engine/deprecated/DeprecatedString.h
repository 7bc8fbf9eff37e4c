#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

#include "foundation/Ref.h"

namespace brim {

class DataVisitor;
class __Array;

/**
 * A text held as an engine object, for code written against the older
 * interface (the notification centre, the old dictionary and array, scripts
 * using "CCString"). Formatting cuts its output at
 * StringUtils::kMaxFormattedLength characters.
 */
class __String : public Ref, public Clonable {
public:
    __String() = default;
    /** Null is the empty text. */
    explicit __String(const char* text);
    explicit __String(const std::string& text);
    __String(const __String& other);
    __String& operator=(const __String& other);

    /** New, autoreleased. */
    static __String* create(const std::string& text);
    /** The bytes up to the first zero byte within length; null for null bytes. */
    static __String* createWithData(const unsigned char* data, std::size_t length);
    static __String* createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
    /** The whole file's text; empty when it cannot be read. */
    static __String* createWithContentsOfFile(const std::string& filename);

    /** Replaces the text by the formatted one. */
    bool initWithFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool initWithFormatAndValist(const char* format, va_list args);
    void appendWithFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void append(const std::string& text);

    const char* getCString() const { return _string.c_str(); }
    int length() const { return int(_string.length()); }

    // Numbers read from the start of the text; 0 when nothing reads.
    int intValue() const;
    /** The bits of intValue. */
    unsigned int uintValue() const;
    /** Through the engine's decimal reader, which stops after seven decimals. */
    float floatValue() const;
    double doubleValue() const;
    /** False only for "", "0" and "false" (so "False" and "00" are true). */
    bool boolValue() const;

    /** strcmp's answer. */
    int compare(const char* text) const;
    /** A __String with the same text. */
    virtual bool isEqual(const Ref* object) const;

    /**
     * The pieces between the characters of delimiters (each character cuts,
     * not the string as a whole), empty pieces left out; a new autoreleased
     * array of __String.
     */
    __Array* componentsSeparatedByString(const char* delimiters) const;

    virtual void acceptVisitor(DataVisitor& visitor);
    __String* clone() const override;

    std::string _string;
};

}  // namespace brim
