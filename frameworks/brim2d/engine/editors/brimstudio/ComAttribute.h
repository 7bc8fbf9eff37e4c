#pragma once

#include <memory>
#include <string>

#include <rapidjson/fwd.h>

#include "2d/Component.h"
#include "foundation/ObjectFactory.h"
#include "foundation/Value.h"

namespace brim::brimstudio {

/**
 * A game object's typed key-value store: values set in code first, then the
 * members of the JSON file the scene names ("CCComAttribute"), then the
 * caller's default. Getters never fail.
 */
class ComAttribute : public Component {
public:
    static constexpr const char* kDefaultName = "CCComAttribute";

    static ComAttribute* create();
    /** The object factory's creator ("ComAttribute"). */
    static Ref* createInstance();

    ~ComAttribute() override;

    /** Reads the attribute file the entry names; ComponentLoadData is the data. */
    bool serialize(void* data) override;

    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setBool(const std::string& key, bool value);
    void setString(const std::string& key, const std::string& value);

    // A file member whose value is null (or of another kind) reads as 0,
    // 0.0, false or "": the file holds the key, so the default is not used.
    int getInt(const std::string& key, int defaultValue = 0) const;
    float getFloat(const std::string& key, float defaultValue = 0.0f) const;
    bool getBool(const std::string& key, bool defaultValue = false) const;
    std::string getString(const std::string& key, const std::string& defaultValue = "") const;

    /** Reads and parses the file into the document; false when it is no JSON. */
    bool parse(const std::string& jsonFile);

private:
    ComAttribute();

    /** The value set in code under the key, or null. */
    const Value* attribute(const std::string& key) const;
    /** The document's root when it is an object holding the key (even as null), else null. */
    const rapidjson::Value* fileRootWith(const std::string& key) const;

    static ObjectFactory::TypeInfo s_type;
    ValueMap _attributes;
    std::unique_ptr<rapidjson::Document> _document;
};

}  // namespace brim::brimstudio
