/*
 * Turns the SAX events of a property list into nested Values with a stack of open containers. A
 * start tag pushes a container or selects where text goes, textHandler collects the text, and the
 * end tag converts it and stores it in the innermost container. A closing container moves into its
 * parent, or into the root result when it is the outermost. Each read method sets the requested
 * kind before parsing, and closeAll must run before the root is handed out.
 */
#include "platform/DictMaker.h"

#include <cstdlib>
#include <cstring>

#include "foundation/Utils.h"

namespace brim {

DictMaker::DictMaker()
    : _resultType(ResultType::NONE), _state(State::NONE) {}

ValueMap DictMaker::readMapFromFile(const std::string& fullPath) {
    // Has to be set before parsing, since openContainer compares the outermost container with it
    // to decide whether anything is kept.
    _resultType = ResultType::MAP;
    parse(fullPath);
    return std::move(_rootDict);
}

ValueVector DictMaker::readVectorFromFile(const std::string& fullPath) {
    _resultType = ResultType::ARRAY;
    parse(fullPath);
    return std::move(_rootArray);
}

ValueMap DictMaker::readMapFromText(const char* xml, size_t length) {
    _resultType = ResultType::MAP;
    SAXParser parser;
    parser.setDelegator(this);
    parser.parse(xml, length);
    closeAll();
    return std::move(_rootDict);
}

void DictMaker::parse(const std::string& fullPath) {
    SAXParser parser;
    parser.setDelegator(this);
    // Whether the parse succeeded is not looked at: what was built is the result.
    parser.parse(fullPath.c_str());
    closeAll();
}

void DictMaker::startElement(void* /*ctx*/, const char* name, const char** /*atts*/) {
    if (std::strcmp(name, "dict") == 0) {
        openContainer(State::DICT);
    } else if (std::strcmp(name, "array") == 0) {
        openContainer(State::ARRAY);
    } else if (std::strcmp(name, "key") == 0) {
        _state = State::KEY;
        // An empty <key/> sends no text: it must not reuse the previous key.
        _curKey.clear();
    } else if (std::strcmp(name, "integer") == 0) {
        _state = State::INTEGER;
        _curValue.clear();
    } else if (std::strcmp(name, "real") == 0) {
        _state = State::REAL;
        _curValue.clear();
    } else if (std::strcmp(name, "string") == 0) {
        _state = State::STRING;
        _curValue.clear();
    } else {
        // This includes true and false, whose value comes from the tag name alone, so text inside
        // them is ignored.
        _state = State::NONE;
    }
}

void DictMaker::endElement(void* /*ctx*/, const char* name) {
    if (std::strcmp(name, "dict") == 0) {
        closeContainer(State::DICT);
    } else if (std::strcmp(name, "array") == 0) {
        closeContainer(State::ARRAY);
    } else if (std::strcmp(name, "true") == 0) {
        addValue(Value(true));
    } else if (std::strcmp(name, "false") == 0) {
        addValue(Value(false));
    } else if (std::strcmp(name, "string") == 0) {
        addValue(Value(_curValue));
        _curValue.clear();
    } else if (std::strcmp(name, "integer") == 0) {
        // atoi stops at the first character that is not a digit: "12px" gives 12 and "px" gives 0.
        addValue(Value(std::atoi(_curValue.c_str())));
        _curValue.clear();
    } else if (std::strcmp(name, "real") == 0) {
        addValue(Value(utils::atof(_curValue.c_str())));
        _curValue.clear();
    }
    // Text between elements, such as indentation, is dropped because no target is selected after
    // an end tag. _curKey survives this reset, as the value that follows a key element still needs
    // it.
    _state = State::NONE;
}

void DictMaker::textHandler(void* /*ctx*/, const char* s, int len) {
    if (!s || len <= 0) {
        return;
    }
    switch (_state) {
    case State::KEY:
        _curKey.assign(s, size_t(len));
        break;
    case State::INTEGER:
    case State::REAL:
    case State::STRING:
        // Appended because a SAX parser may deliver the text of one element in several calls;
        // "a&amp;b" can arrive as "a", "&" and "b".
        _curValue.append(s, size_t(len));
        break;
    default:
        break;
    }
}

void DictMaker::openContainer(State kind) {
    _state = kind;
    bool kept;
    if (_containers.empty()) {
        kept = kind == State::DICT ? _resultType == ResultType::MAP
                                   : _resultType == ResultType::ARRAY;
    } else {
        // Nested containers inherit the decision. When a map is wanted but the root is an array, a
        // dict inside that array is dropped too, and the result stays empty.
        kept = _containers.back().kept;
    }
    // The key is copied now because keys inside the container will overwrite _curKey before it
    // closes.
    Container container{kind, kept, _curKey,
                        kind == State::DICT ? Value(ValueMap()) : Value(ValueVector())};
    _containers.push_back(std::move(container));
}

void DictMaker::closeContainer(State kind) {
    // An end tag that does not match the innermost container is ignored and leaves the stack as it
    // is.
    if (_containers.empty() || _containers.back().kind != kind) {
        return;
    }
    // Moved out before pop_back destroys the element; after the pop, back() is the parent.
    Container closed = std::move(_containers.back());
    _containers.pop_back();
    if (!closed.kept) {
        return;
    }
    if (!_containers.empty()) {
        // Under the key it was opened with, not the last key seen inside it.
        insertInto(_containers.back(), closed.key, std::move(closed.value));
        return;
    }
    // A top-level container of the requested kind: its content is the result.
    if (kind == State::DICT) {
        // Several top-level dicts merge into one result, where a later entry replaces an earlier
        // one with the same key. Top-level arrays are joined in document order.
        for (auto& entry : closed.value.asValueMap()) {
            _rootDict[entry.first] = std::move(entry.second);
        }
    } else {
        for (auto& item : closed.value.asValueVector()) {
            _rootArray.push_back(std::move(item));
        }
    }
}

void DictMaker::addValue(Value&& value) {
    if (_containers.empty() || !_containers.back().kept) {
        return;
    }
    insertInto(_containers.back(), _curKey, std::move(value));
}

void DictMaker::insertInto(Container& parent, const std::string& key, Value&& value) {
    if (parent.kind == State::ARRAY) {
        parent.value.asValueVector().push_back(std::move(value));
    } else {
        // A repeated key keeps the last value. Arrays ignore the key.
        parent.value.asValueMap()[key] = std::move(value);
    }
}

void DictMaker::closeAll() {
    while (!_containers.empty()) {
        // Passing the top container's own kind makes the match check succeed, so each call pops
        // one and the loop ends. If the text stops inside an array within a dict, the array goes
        // into the dict first and the dict then into the root.
        closeContainer(_containers.back().kind);
    }
}

namespace plist {

const ValueMap* findMap(const ValueMap& dict, const std::string& key) {
    auto it = dict.find(key);
    // The pointer refers into dict and is valid only while that entry exists.
    return it != dict.end() && it->second.getType() == Value::Type::MAP ? &it->second.asValueMap()
                                                                         : nullptr;
}

bool hasMetadata(const ValueMap& dict, const char* field, int expected) {
    // A missing metadata map or a missing field counts as no match, so an empty dictionary gives
    // false.
    const ValueMap* metadata = findMap(dict, "metadata");
    if (!metadata) {
        return false;
    }
    auto it = metadata->find(field);
    return it != metadata->end() && it->second.asInt() == expected;
}

}  // namespace plist
}  // namespace brim
