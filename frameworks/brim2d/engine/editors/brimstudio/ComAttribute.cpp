/*
 * Answers typed lookups from two stores: a map filled by the setters and a JSON document filled by
 * parse. Each getter asks the map first, then the document, then falls back on the caller's
 * default. Loading a scene entry goes through serialize, which takes the component's name from the
 * entry and parses the file it points to.
 */
#include "editors/brimstudio/ComAttribute.h"

#include <rapidjson/document.h>

#include "2d/AutoreleasedIfInitialised.h"
#include "editors/brimstudio/JsonValueAccess.h"
#include "editors/brimstudio/SceneComponentEntry.h"
#include "platform/FileUtils.h"
#include "editors/brimstudio/JsonAccess.h"

namespace brim::brimstudio {

ObjectFactory::TypeInfo ComAttribute::s_type("ComAttribute", &ComAttribute::createInstance);

// The document exists from the start, so getters can be called before a file is parsed.
ComAttribute::ComAttribute() : _document(std::make_unique<rapidjson::Document>()) { _name = kDefaultName; }

// Defined here because the header only forward-declares the document, and unique_ptr needs the
// complete type to delete it.
ComAttribute::~ComAttribute() = default;

ComAttribute* ComAttribute::create()
{
    auto* component = new ComAttribute();
    return autoreleasedIfInitialised(component, component->init());
}

Ref* ComAttribute::createInstance() { return create(); }

bool ComAttribute::serialize(void* data)
{
    SceneComponentEntry entry;
    if (!entry.read(static_cast<ComponentLoadData*>(data), SceneComponentEntry::FileDataAt::kChild3,
                    SceneComponentEntry::Needs::kPath)) {
        return false;
    }
    // Set before the file is tried, so the name stays even when serialize returns false.
    setName(entry.componentName);
    return entry.resourceType == 0 && parse(entry.fullPath);
}

// Each setter replaces what the key held, whatever its type was.
void ComAttribute::setInt(const std::string& key, int value) { _attributes[key] = Value(value); }
void ComAttribute::setFloat(const std::string& key, float value) { _attributes[key] = Value(value); }
void ComAttribute::setBool(const std::string& key, bool value) { _attributes[key] = Value(value); }
void ComAttribute::setString(const std::string& key, const std::string& value) { _attributes[key] = Value(value); }

const Value* ComAttribute::attribute(const std::string& key) const
{
    const auto found = _attributes.find(key);
    return found == _attributes.end() ? nullptr : &found->second;
}

const rapidjson::Value* ComAttribute::fileRootWith(const std::string& key) const
{
    return json().hasMember(*_document, key.c_str()) ? _document.get() : nullptr;
}

// With "hp" as 5 in the file and a default of 7, the result is 5; after setInt("hp", 9) it is 9;
// without either store holding the key it is 7.
int ComAttribute::getInt(const std::string& key, int defaultValue) const
{
    if (const Value* value = attribute(key)) return value->asInt();
    if (const rapidjson::Value* root = fileRootWith(key)) return json().getIntValue(*root, key.c_str(), 0);
    return defaultValue;
}

float ComAttribute::getFloat(const std::string& key, float defaultValue) const
{
    if (const Value* value = attribute(key)) return value->asFloat();
    if (const rapidjson::Value* root = fileRootWith(key)) return json().getFloatValue(*root, key.c_str(), 0.0f);
    return defaultValue;
}

bool ComAttribute::getBool(const std::string& key, bool defaultValue) const
{
    if (const Value* value = attribute(key)) return value->asBool();
    if (const rapidjson::Value* root = fileRootWith(key)) return json().getBoolValue(*root, key.c_str(), false);
    return defaultValue;
}

std::string ComAttribute::getString(const std::string& key, const std::string& defaultValue) const
{
    if (const Value* value = attribute(key)) return value->asString();
    if (const rapidjson::Value* root = fileRootWith(key)) {
        const char* text = json().getStringValue(*root, key.c_str());
        // The text may be null, from which a std::string must not be built.
        return text ? text : "";
    }
    return defaultValue;
}

// Leaves the values set in code alone, so they still hide file members of the same key.
bool ComAttribute::parse(const std::string& jsonFile)
{
    const std::string text = FileUtils::getInstance()->getStringFromFile(jsonFile);
    return json().parseDocument(_document.get(), text.c_str(), text.size(), jsonFile);
}

}  // namespace brim::brimstudio
