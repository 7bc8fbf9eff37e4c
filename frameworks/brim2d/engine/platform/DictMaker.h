#pragma once

#include <string>
#include <vector>

#include "foundation/Value.h"
#include "platform/SAXParser.h"

namespace brim {

/**
 * Builds a ValueMap or ValueVector from the SAX events of a property list
 * (dict, array, key, string, integer, real, true, false; other elements are
 * skipped). Whatever was built is returned, also from a truncated document;
 * a document whose root is not the requested kind yields an empty result.
 */
class DictMaker : public SAXDelegator {
public:
    DictMaker();

    ValueMap readMapFromFile(const std::string& fullPath);
    ValueVector readVectorFromFile(const std::string& fullPath);
    /** As readMapFromFile on text already in memory. */
    ValueMap readMapFromText(const char* xml, size_t length);

    void startElement(void* ctx, const char* name, const char** atts) override;
    void endElement(void* ctx, const char* name) override;
    void textHandler(void* ctx, const char* s, int len) override;

private:
    enum class ResultType { NONE, MAP, ARRAY };
    enum class State { NONE, KEY, DICT, INTEGER, REAL, STRING, ARRAY };

    /** An open dict or array; its content moves into its parent when it closes. */
    struct Container {
        State kind;
        bool kept;        // false when its parent is not being built: the content is dropped
        std::string key;  // the key it goes under when its parent is a dict
        Value value;      // a map or a vector
    };

    void openContainer(State kind);
    void closeContainer(State kind);
    /** Stores a finished value in the innermost open container, if that is being built. */
    void addValue(Value&& value);
    static void insertInto(Container& parent, const std::string& key, Value&& value);
    /** Folds containers left open by a truncated document into their parents. */
    void closeAll();
    void parse(const std::string& fullPath);

    ResultType _resultType;
    ValueMap _rootDict;
    ValueVector _rootArray;
    std::string _curKey;
    std::string _curValue;
    State _state;
    std::vector<Container> _containers;
};

namespace plist {

/** The map stored under the key, or null when the entry is missing or not a map. */
const ValueMap* findMap(const ValueMap& dict, const std::string& key);
/** Whether dict["metadata"][field] is the given integer. */
bool hasMetadata(const ValueMap& dict, const char* field, int expected);

}  // namespace plist
}  // namespace brim
