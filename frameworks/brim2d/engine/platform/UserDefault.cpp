/*
 * Keeps settings as text in one XML file, converting to and from bool, number, string and base64
 * data at the edges. Typed getters end in getValueForKey and typed setters in setValueForKey; both
 * load a fresh SettingsFile, look the key up among the root's children, and the setter then writes
 * the whole document back through saveDocument. The only state held between calls is the file
 * path, filled in on first use, and the singleton pointer. A missing file is created with an empty
 * root before it is read, even by a getter.
 */
#include "platform/UserDefault.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <tinyxml2.h>

#include "foundation/Base64.h"
#include "foundation/Log.h"
#include "platform/FileUtils.h"
#include "platform/ReplaceFile.h"

namespace brim {

namespace {

const char* const kFileName = "UserDefault.xml";
const char* const kRootName = "userDefaultRoot";

// Empty until initXMLFilePath fills it. Being a local static, it is constructed on first call,
// whichever function asks first.
std::string& filePath() {
    static std::string path;
    return path;
}

/** Keys become element names; anything else would make the file unreadable. */
bool isValidElementName(const char* key) {
    // Read as unsigned so that UTF-8 bytes of 128 and above are not seen as negative. An empty key
    // fails here because its closing zero cannot start a name: "level1" passes, "1level" is
    // refused at once, and "a b" is refused at the space.
    const auto* p = reinterpret_cast<const unsigned char*>(key);
    if (!tinyxml2::XMLUtil::IsNameStartChar(*p)) {
        return false;
    }
    for (++p; *p; ++p) {
        if (!tinyxml2::XMLUtil::IsNameChar(*p)) {
            return false;
        }
    }
    return true;
}

// Gives an empty document its smallest usable content. The declaration has to go in first, since
// XML allows nothing before it.
void addDeclarationAndRoot(tinyxml2::XMLDocument& doc) {
    doc.InsertEndChild(doc.NewDeclaration("xml version=\"1.0\" encoding=\"UTF-8\""));
    doc.InsertEndChild(doc.NewElement(kRootName));
}

/**
 * Saves through a temporary file: rewriting the settings in place would lose
 * every one of them to a full disk or a process killed mid-save.
 */
bool saveDocument(const tinyxml2::XMLDocument& doc, const char* action) {
    tinyxml2::XMLPrinter printer(nullptr, false);
    doc.Print(&printer);
    std::string problem;
    // CStrSize counts the closing zero, which is no part of the file.
    if (!replaceFile(UserDefault::getXMLFilePath(), printer.CStr(),
                     std::size_t(printer.CStrSize() - 1), &problem)) {
        log("UserDefault: cannot %s %s (%s); the file on disk is unchanged", action,
            UserDefault::getXMLFilePath().c_str(), problem.c_str());
        return false;
    }
    return true;
}

/** The settings document as it is on disk; text is empty when there is no file. */
struct SettingsFile {
    // Owns every node, so root and whatever find returns are valid only while this SettingsFile
    // lives.
    tinyxml2::XMLDocument doc;
    std::string text;
    // Null when there is no file, when it does not parse, or when it holds no element at all.
    // Non-empty text together with a null root therefore means a damaged file, which is how
    // setValueForKey tells the cases apart.
    tinyxml2::XMLElement* root = nullptr;

    SettingsFile() {
        text = FileUtils::getInstance()->getStringFromFile(UserDefault::getXMLFilePath());
        if (!text.empty() && doc.Parse(text.c_str(), text.size()) == tinyxml2::XML_SUCCESS) {
            root = doc.FirstChildElement();
        }
    }

    // Takes the first element with exactly this name. If the file holds a key twice, reads and
    // writes both use the earlier one and the later one is left alone.
    tinyxml2::XMLElement* find(const char* key) const {
        if (!root) {
            return nullptr;
        }
        for (tinyxml2::XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
            if (std::strcmp(e->Name(), key) == 0) {
                return e;
            }
        }
        return nullptr;
    }
};

}  // namespace

UserDefault* UserDefault::s_userDefault = nullptr;

// A failed creation leaves the pointer null, so the next call tries again.
UserDefault* UserDefault::getInstance() {
    if (!s_userDefault) {
        initXMLFilePath();
        if (!isXMLFileExist() && !createXMLFile()) {
            return nullptr;
        }
        s_userDefault = new UserDefault();
    }
    return s_userDefault;
}

void UserDefault::destroyInstance() {
    delete s_userDefault;
    s_userDefault = nullptr;
}

void UserDefault::flush() {}

void UserDefault::initXMLFilePath() {
    std::string& path = filePath();
    if (path.empty()) {
        path = FileUtils::getInstance()->getWritablePath() + kFileName;
    }
}

const std::string& UserDefault::getXMLFilePath() {
    initXMLFilePath();
    return filePath();
}

// Tests by opening for reading, so a file that exists but cannot be read counts as absent.
bool UserDefault::isXMLFileExist() {
    FILE* file = std::fopen(getXMLFilePath().c_str(), "r");
    if (!file) {
        return false;
    }
    std::fclose(file);
    return true;
}

bool UserDefault::createXMLFile() {
    tinyxml2::XMLDocument doc;
    addDeclarationAndRoot(doc);
    return saveDocument(doc, "create");
}

// --- finding and storing ---------------------------------------------------

bool UserDefault::getValueForKey(const char* key, std::string* text) {
    if (!key || (!isXMLFileExist() && !createXMLFile())) {
        return false;
    }
    SettingsFile file;
    const tinyxml2::XMLElement* element = file.find(key);
    // Only the first child is looked at. An element with no child, or whose first child is not
    // text, counts as having no stored value, and the getters fall back to their default.
    const tinyxml2::XMLText* content =
        element && element->FirstChild() ? element->FirstChild()->ToText() : nullptr;
    if (!content) {
        return false;
    }
    *text = content->Value();
    return true;
}

// Reads the whole file, changes one element and writes everything back. Other keys survive because
// they are carried along in the parsed document.
void UserDefault::setValueForKey(const char* key, const std::string& text) {
    if (!key) {
        return;
    }
    // Checked before the file is touched, so a refused key neither creates nor rewrites it.
    if (!isValidElementName(key)) {
        log("UserDefault: \"%s\" is not a valid key (keys are XML element names); ignored", key);
        return;
    }
    if (!isXMLFileExist() && !createXMLFile()) {
        return;
    }
    SettingsFile file;
    if (!file.root) {
        // A damaged file is kept aside rather than silently overwritten.
        if (!file.text.empty()) {
            const std::string aside = getXMLFilePath() + ".corrupt";
            std::rename(getXMLFilePath().c_str(), aside.c_str());
            log("UserDefault: %s could not be parsed; moved to %s and started afresh",
                getXMLFilePath().c_str(), aside.c_str());
        }
        // Drops whatever a failed parse left behind, so that the new declaration and root are the
        // document's only nodes.
        file.doc.Clear();
        addDeclarationAndRoot(file.doc);
        file.root = file.doc.FirstChildElement();
    }

    tinyxml2::XMLElement* element = file.find(key);
    if (!element) {
        // The document allocates and owns the element; a node made by another document could not
        // be inserted here.
        element = file.doc.NewElement(key);
        file.root->InsertEndChild(element);
    }
    tinyxml2::XMLNode* first = element->FirstChild();
    // Existing text is replaced in place. Otherwise the new text goes in front of any other
    // children, because getValueForKey sees only the first child.
    if (first && first->ToText()) {
        first->SetValue(text.c_str());
    } else {
        element->InsertFirstChild(file.doc.NewText(text.c_str()));
    }
    // The result is dropped because setters return nothing; saveDocument has already logged a
    // failure.
    saveDocument(file.doc, "save");
}

// --- getters ---------------------------------------------------------------

bool UserDefault::getBoolForKey(const char* key) { return getBoolForKey(key, false); }

// The default applies only when no text is stored: a stored "1" or "TRUE" gives false even if the
// default is true.
bool UserDefault::getBoolForKey(const char* key, bool defaultValue) {
    std::string text;
    return getValueForKey(key, &text) ? text == "true" : defaultValue;
}

int UserDefault::getIntegerForKey(const char* key) { return getIntegerForKey(key, 0); }

// Stored text that is not a number gives 0, not the default, and "12abc" gives 12.
int UserDefault::getIntegerForKey(const char* key, int defaultValue) {
    std::string text;
    return getValueForKey(key, &text) ? std::atoi(text.c_str()) : defaultValue;
}

float UserDefault::getFloatForKey(const char* key) { return getFloatForKey(key, 0.0f); }

// Every float is exact as a double, so the default comes back unchanged.
float UserDefault::getFloatForKey(const char* key, float defaultValue) {
    return float(getDoubleForKey(key, double(defaultValue)));
}

double UserDefault::getDoubleForKey(const char* key) { return getDoubleForKey(key, 0.0); }

double UserDefault::getDoubleForKey(const char* key, double defaultValue) {
    std::string text;
    // strtod, not the engine's utils::atof: that one reads only 255 characters,
    // and "%f" of a large double is longer. The stored six decimals read the same.
    return getValueForKey(key, &text) ? std::strtod(text.c_str(), nullptr) : defaultValue;
}

std::string UserDefault::getStringForKey(const char* key) { return getStringForKey(key, ""); }

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue) {
    std::string text;
    return getValueForKey(key, &text) ? text : defaultValue;
}

Data UserDefault::getDataForKey(const char* key) { return getDataForKey(key, Data::Null); }

Data UserDefault::getDataForKey(const char* key, const Data& defaultValue) {
    std::string text;
    if (!getValueForKey(key, &text)) {
        return defaultValue;
    }
    unsigned char* bytes = nullptr;
    const int length = base64Decode(reinterpret_cast<const unsigned char*>(text.data()),
                                    unsigned(text.size()), &bytes);
    if (!bytes) {
        return defaultValue;
    }
    Data data;
    // Data that decodes to no bytes yields an empty Data rather than the default, and its buffer
    // is freed here since it is not handed over.
    if (length > 0) {
        data.fastSet(bytes, length);
    } else {
        std::free(bytes);
    }
    return data;
}

// --- setters ---------------------------------------------------------------

void UserDefault::setBoolForKey(const char* key, bool value) {
    setStringForKey(key, value ? "true" : "false");
}

void UserDefault::setIntegerForKey(const char* key, int value) {
    setValueForKey(key, std::to_string(value));
}

// Six decimals apply here too: 0.1f is stored as "0.100000" and reads back as the same float,
// while 0.0000001f is stored as "0.000000" and reads back as 0.
void UserDefault::setFloatForKey(const char* key, float value) {
    setDoubleForKey(key, double(value));
}

void UserDefault::setDoubleForKey(const char* key, double value) {
    // std::to_string is "%f" without a fixed buffer, so large values are not cut.
    setValueForKey(key, std::to_string(value));
}

void UserDefault::setStringForKey(const char* key, const std::string& value) {
    setValueForKey(key, value);
}

void UserDefault::setDataForKey(const char* key, const Data& value) {
    char* encoded = nullptr;
    base64Encode(value.getBytes(), unsigned(value.getSize()), &encoded);
    // When the encoder returns nothing, an empty text is stored; freeing the null pointer
    // afterwards does nothing.
    setValueForKey(key, encoded ? encoded : "");
    std::free(encoded);
}

}  // namespace brim
