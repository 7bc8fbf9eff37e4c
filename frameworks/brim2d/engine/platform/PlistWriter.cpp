/*
 * Turns a ValueMap into an XML property list and saves it. A recursive walk builds a tinyxml2
 * tree, with maps and vectors calling back into the function that picks an element for each value.
 * The tree is then printed to memory, and only the finished text is handed to replaceFile, so a
 * failure leaves the previous file in place.
 */
#include "platform/PlistWriter.h"

#include <tinyxml2.h>

#include "foundation/Log.h"
#include "platform/ReplaceFile.h"

namespace brim {

namespace {

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

// Declared ahead because maps and vectors recurse through it.
XMLElement* elementForValue(const Value& value, XMLDocument& doc);

// The document owns the new nodes, so callers never delete them. Characters such as ampersands are
// passed as they are, since tinyxml2 escapes them when printing.
XMLElement* textElement(XMLDocument& doc, const char* name, const std::string& text) {
    XMLElement* element = doc.NewElement(name);
    element->InsertEndChild(doc.NewText(text.c_str()));
    return element;
}

XMLElement* elementForMap(const ValueMap& map, XMLDocument& doc) {
    XMLElement* dict = doc.NewElement("dict");
    for (const auto& entry : map) {
        dict->InsertEndChild(textElement(doc, "key", entry.first));
        // The key is already in place, so a null here leaves it without a value.
        if (XMLElement* value = elementForValue(entry.second, doc)) {
            dict->InsertEndChild(value);
        }
    }
    return dict;
}

XMLElement* elementForVector(const ValueVector& vector, XMLDocument& doc) {
    XMLElement* array = doc.NewElement("array");
    for (const Value& item : vector) {
        // Items without a plist form are skipped and later ones move up: three items with a None
        // in the middle give an array of two.
        if (XMLElement* value = elementForValue(item, doc)) {
            array->InsertEndChild(value);
        }
    }
    return array;
}

/** The element of a value, or null for kinds a property list cannot hold. */
XMLElement* elementForValue(const Value& value, XMLDocument& doc) {
    switch (value.getType()) {
    case Value::Type::BYTE:
        // Written as a number so it reads back as one (as an integer).
        return textElement(doc, "integer", std::to_string(value.asInt()));
    case Value::Type::INTEGER:
        return textElement(doc, "integer", value.asString());
    case Value::Type::FLOAT:
    case Value::Type::DOUBLE:
        return textElement(doc, "real", value.asString());
    case Value::Type::BOOLEAN:
        // The text of the boolean is the element's name, not its content.
        return doc.NewElement(value.asString().c_str());
    case Value::Type::STRING:
        return textElement(doc, "string", value.asString());
    case Value::Type::VECTOR:
        return elementForVector(value.asValueVector(), doc);
    case Value::Type::MAP:
        return elementForMap(value.asValueMap(), doc);
    default:
        return nullptr;
    }
}

}  // namespace

bool PlistWriter::writeToFile(const ValueMap& dict, const std::string& fullPath) {
    XMLDocument doc;
    tinyxml2::XMLDeclaration* declaration =
        doc.NewDeclaration("xml version=\"1.0\" encoding=\"UTF-8\"");
    if (!declaration) {
        return false;
    }
    doc.InsertEndChild(declaration);
    // An unknown node prints its text as a markup declaration, which yields the DOCTYPE line.
    doc.InsertEndChild(doc.NewUnknown(
        "DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\""));
    XMLElement* plist = doc.NewElement("plist");
    plist->SetAttribute("version", "1.0");
    doc.InsertEndChild(plist);
    plist->InsertEndChild(elementForMap(dict, doc));

    // Through a temporary file: a game keeps its saves in plists, and
    // rewriting one in place loses it to a full disk or a killed process.
    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    std::string problem;
    // CStrSize counts the terminating null, which must not reach the file.
    if (!replaceFile(fullPath, printer.CStr(), std::size_t(printer.CStrSize() - 1), &problem)) {
        log("plist: cannot write %s (%s); the file on disk is unchanged", fullPath.c_str(),
            problem.c_str());
        return false;
    }
    return true;
}

}  // namespace brim
