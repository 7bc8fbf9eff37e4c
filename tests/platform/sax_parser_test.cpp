/*
 * Feeds short XML strings to the parser and compares the callbacks it makes with expected lines of
 * text. A recording delegate flattens start, end and text callbacks into strings, so one vector
 * comparison checks both order and content. The delegate is set before parsing and read after the
 * parse call returns. Further tests cover malformed input, the context pointer and documents read
 * from disk.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "platform/SAXParser.h"

using brim::SAXParser;

namespace {

// Records every event as one line, attributes and text lengths included.
class Recorder : public brim::SAXDelegator {
public:
    std::vector<std::string> events;
    void* lastContext = nullptr;

    void startElement(void* ctx, const char* name, const char** atts) override {
        lastContext = ctx;
        std::string event = std::string("start ") + name;
        // The attributes come as one flat array of alternating names and values, closed by a null
        // pointer, so x="1" y="2" adds " x 1 y 2". The first entry is read unconditionally, so an
        // element without attributes needs an empty array, not a null one.
        for (const char** a = atts; *a; ++a) {
            event += std::string(" ") + *a;
        }
        events.push_back(event);
    }
    void endElement(void* ctx, const char* name) override {
        lastContext = ctx;
        events.push_back(std::string("end ") + name);
    }
    void textHandler(void* ctx, const char* s, int len) override {
        lastContext = ctx;
        // The length decides where the text ends, not a terminator, and is also recorded: "hi"
        // becomes "text hi 2".
        events.push_back("text " + std::string(s, size_t(len)) + " " + std::to_string(len));
    }
};

std::vector<std::string> eventsOf(const std::string& xml) {
    Recorder recorder;
    SAXParser parser;
    parser.setDelegator(&recorder);
    // EXPECT rather than ASSERT, because ASSERT macros return without a value and do not compile
    // in a function that returns one.
    EXPECT_TRUE(parser.parse(xml.data(), xml.size()));
    return recorder.events;
}

using Events = std::vector<std::string>;

TEST(SAXParser, ElementsAttributesAndTextArriveInDocumentOrder) {
    struct Case {
        const char* xml;
        Events expected;
    } cases[] = {
        {"<a x=\"1\" y=\"2\">hi</a>", {"start a x 1 y 2", "text hi 2", "end a"}},
        {"<a><b/></a>", {"start a", "start b", "end b", "end a"}},
        // Entities are replaced before the length is counted.
        {"<a>x &amp; y</a>", {"start a", "text x & y 5", "end a"}},
        // Declarations and comments give no event; CDATA is text.
        {"<?xml version=\"1.0\"?><!-- note --><a><![CDATA[<raw>]]></a>",
         {"start a", "text <raw> 5", "end a"}},
        // Whitespace inside text is kept as it is.
        {"<a>  two  words </a>", {"start a", "text   two  words  13", "end a"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eventsOf(c.xml), c.expected) << c.xml;
    }
}

TEST(SAXParser, MalformedDocumentIsNotAnErrorAndGivesWhatWasBuilt) {
    // The receiver must cope with whatever stream comes; nothing may crash.
    for (const char* xml : {"<a><b>text", "<a></b>", "not xml at all", "<a x=>", "</a>"}) {
        Recorder recorder;
        SAXParser parser;
        parser.setDelegator(&recorder);
        EXPECT_TRUE(parser.parse(xml, std::strlen(xml))) << xml;
        int depth = 0;
        for (const std::string& e : recorder.events) {
            // rfind at position 0 is a prefix test. A start adds 1 and an end takes 1, so an end
            // without an open start would drive the depth to -1; elements left open are accepted.
            depth += e.rfind("start", 0) == 0 ? 1 : e.rfind("end", 0) == 0 ? -1 : 0;
            EXPECT_GE(depth, 0) << xml;
        }
    }
}

TEST(SAXParser, EventsCarryTheParserAsContext) {
    Recorder recorder;
    SAXParser parser;
    parser.setDelegator(&recorder);
    parser.parse("<a/>", 4);
    EXPECT_EQ(recorder.lastContext, &parser);
}

TEST(SAXParser, ParsesAFileAndRefusesOneThatCannotBeRead) {
    TempFolder folder;
    const std::string path = folder.write("doc.xml", "<a>file</a>");
    Recorder recorder;
    SAXParser parser;
    parser.setDelegator(&recorder);
    EXPECT_TRUE(parser.parse(path.c_str()));
    EXPECT_EQ(recorder.events, (Events{"start a", "text file 4", "end a"}));

    EXPECT_FALSE(parser.parse((folder.path() + "missing.xml").c_str()));
    EXPECT_FALSE(parser.parse(folder.write("empty.xml", "").c_str()));
}

}  // namespace
