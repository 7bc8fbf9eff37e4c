#pragma once

#include <cstddef>

namespace brim {

/**
 * Receives the events of a SAXParser. The context is the parser that
 * delivers the event. Names, texts and the attribute array are valid only
 * during the call. The attribute array holds name/value pairs in document
 * order followed by a null.
 */
class SAXDelegator {
public:
    virtual ~SAXDelegator() = default;
    virtual void startElement(void* ctx, const char* name, const char** atts) = 0;
    virtual void endElement(void* ctx, const char* name) = 0;
    virtual void textHandler(void* ctx, const char* s, int len) = 0;
};

/**
 * Turns an XML document into start-element, end-element and text events.
 * Malformed XML is not an error: the receiver gets the events of the part
 * the XML library could build, so receivers must accept a truncated stream.
 */
class SAXParser {
public:
    SAXParser();

    /** The encoding is not used: documents are read as UTF-8. */
    bool init(const char* encoding);
    void setDelegator(SAXDelegator* delegator);

    /** Reads the file through FileUtils; false when it cannot be read. */
    bool parse(const char* fileName);
    bool parse(const char* xmlData, size_t dataLength);

    static void startElement(void* ctx, const char* name, const char** atts);
    static void endElement(void* ctx, const char* name);
    static void textHandler(void* ctx, const char* s, int len);

private:
    SAXDelegator* _delegator;
};

}  // namespace brim
