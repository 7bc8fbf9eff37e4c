/*
 * Presents tinyxml2's document tree as a stream of SAX events. Parsing builds the whole tree in
 * memory first; a visitor then walks it in document order and calls the parser's static handlers,
 * which forward to the delegator. The delegator must therefore be set before parse, and without
 * one the events are dropped. Comments and declarations produce no events.
 */
#include "platform/SAXParser.h"

#include <cstring>
#include <vector>

#include <tinyxml2.h>

#include "foundation/Data.h"
#include "platform/FileUtils.h"

namespace brim {

namespace {

/** Walks a parsed document and reports each node to the parser as an event. */
class XmlSaxHander : public tinyxml2::XMLVisitor {
public:
    explicit XmlSaxHander(SAXParser* parser) : _parser(parser) {}

    // Flattens the attributes into name, value, name, value, null. An element without attributes
    // gets an array holding just the null, not a null array. The array dies when this returns, so
    // receivers must copy what they keep.
    bool VisitEnter(const tinyxml2::XMLElement& element,
                    const tinyxml2::XMLAttribute* firstAttribute) override {
        std::vector<const char*> attributes;
        for (const tinyxml2::XMLAttribute* a = firstAttribute; a; a = a->Next()) {
            attributes.push_back(a->Name());
            attributes.push_back(a->Value());
        }
        attributes.push_back(nullptr);
        SAXParser::startElement(_parser, element.Value(), attributes.data());
        return true;
    }

    // Also called for an element without children, so starts and ends stay paired.
    bool VisitExit(const tinyxml2::XMLElement& element) override {
        SAXParser::endElement(_parser, element.Value());
        return true;
    }

    // CDATA sections arrive here too, as tinyxml2 treats them as text.
    bool Visit(const tinyxml2::XMLText& text) override {
        const char* s = text.Value();
        SAXParser::textHandler(_parser, s, static_cast<int>(std::strlen(s)));
        return true;
    }

private:
    SAXParser* _parser;
};

}  // namespace

SAXParser::SAXParser() : _delegator(nullptr) {}

bool SAXParser::init(const char* /*encoding*/) { return true; }

void SAXParser::setDelegator(SAXDelegator* delegator) { _delegator = delegator; }

// A null name is looked up as an empty one. The bytes stay alive in data until the nested parse
// has finished.
bool SAXParser::parse(const char* fileName) {
    Data data = FileUtils::getInstance()->getDataFromFile(fileName ? fileName : "");
    if (data.isNull()) {
        return false;
    }
    return parse(reinterpret_cast<const char*>(data.getBytes()),
                 static_cast<size_t>(data.getSize()));
}

bool SAXParser::parse(const char* xmlData, size_t dataLength) {
    if (!xmlData || dataLength == 0) {
        return false;
    }
    // The first argument turns entities into characters; the second keeps whitespace in text as
    // written.
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    // Errors are deliberately not checked: whatever the library built is
    // walked, and receivers cope with a truncated stream.
    document.Parse(xmlData, dataLength);
    XmlSaxHander handler(this);
    document.Accept(&handler);
    return true;
}

// Static with an untyped context, which must be the SAXParser itself: it is cast back to reach the
// delegator and then passed on as the event's context.
void SAXParser::startElement(void* ctx, const char* name, const char** atts) {
    auto* parser = static_cast<SAXParser*>(ctx);
    if (parser && parser->_delegator) {
        parser->_delegator->startElement(ctx, name, atts);
    }
}

void SAXParser::endElement(void* ctx, const char* name) {
    auto* parser = static_cast<SAXParser*>(ctx);
    if (parser && parser->_delegator) {
        parser->_delegator->endElement(ctx, name);
    }
}

void SAXParser::textHandler(void* ctx, const char* s, int len) {
    auto* parser = static_cast<SAXParser*>(ctx);
    if (parser && parser->_delegator) {
        parser->_delegator->textHandler(ctx, s, len);
    }
}

}  // namespace brim
