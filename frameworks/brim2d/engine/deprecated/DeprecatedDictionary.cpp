/*
 * Maps string or integer keys to reference-counted objects in a uthash table, and converts between
 * such dictionaries, arrays and Value trees. The first accepted key fixes the kind of keys, and
 * lookups, key lists and clones rely on it to choose the key field to read. Each element holds one
 * reference to its object; storing goes through storeObject, and removal through
 * removeObjectForElement, which unlinks and deletes. The conversions call each other for nested
 * containers, and those that build objects return them owned by the caller.
 */
#include "deprecated/DeprecatedDictionary.h"

#include "deprecated/DataVisitor.h"
#include "deprecated/DeprecatedArray.h"
#include "deprecated/DeprecatedBoxes.h"
#include "deprecated/DeprecatedString.h"
#include "foundation/Log.h"
#include "platform/FileUtils.h"

namespace brim {

namespace {

const char* keyTypeName(__Dictionary::KeyType type) {
    return type == __Dictionary::KeyType::STRING ? "string" : "integer";
}

// These overloads, with keyTypeOf below, let the storeObject template serve both key kinds. The
// quotes tell the string key "7" from the integer 7 in the log.
std::string keyText(const std::string& key) { return '"' + key + '"'; }
std::string keyText(int key) { return std::to_string(key); }

__Dictionary::KeyType keyTypeOf(const std::string&) { return __Dictionary::KeyType::STRING; }
__Dictionary::KeyType keyTypeOf(int) { return __Dictionary::KeyType::INT; }

/** Gives the container the object to hold, then lets go of the caller's reference. */
template <class Container, class... Where>
void handOver(Container* container, Ref* object, const Where&... where) {
    if (!object) return;
    // An array takes the object alone, a dictionary also takes the key.
    if constexpr (sizeof...(Where) == 0) {
        container->addObject(object);
    } else {
        container->setObject(object, where...);
    }
    // The container has its own reference by now and is left as the only owner. Had the dictionary
    // refused the object, this release would free it.
    object->release();
}

/** A value as a new object of the caller's (nested containers, else text). */
Ref* objectFromValue(const Value& value) {
    // Only containers keep their type. A number or flag becomes its text, so converting it back
    // with valueFromObject gives a string value, not a number.
    switch (value.getType()) {
    case Value::Type::MAP: return valueMapToDictionary(value.asValueMap());
    case Value::Type::VECTOR: return valueVectorToArray(value.asValueVector());
    default: return new __String(value.asString());
    }
}

// Tries each known class in turn. An object of another class, or null, ends up as the null value.
Value valueFromObject(const Ref* object) {
    if (auto* text = dynamic_cast<const __String*>(object)) return Value(text->_string);
    if (auto* dictionary = dynamic_cast<const __Dictionary*>(object)) return Value(dictionaryToValueMap(dictionary));
    if (auto* array = dynamic_cast<const __Array*>(object)) return Value(arrayToValueVector(array));
    if (auto* number = dynamic_cast<const __Double*>(object)) return Value(number->getValue());
    if (auto* number = dynamic_cast<const __Float*>(object)) return Value(number->getValue());
    if (auto* number = dynamic_cast<const __Integer*>(object)) return Value(number->getValue());
    if (auto* flag = dynamic_cast<const __Bool*>(object)) return Value(flag->getValue());
    return Value::Null;
}

}  // namespace

// The object must not be null, which storeObject checks before it creates an element.
DictElement::DictElement(std::string key, Ref* object) : _strKey(std::move(key)), _object(object) {
    _object->retain();
}

DictElement::DictElement(int key, Ref* object) : _intKey(key), _object(object) { _object->retain(); }

// Gives back the element's reference, which deletes the object if nothing else holds it.
DictElement::~DictElement() { _object->release(); }

__Dictionary* __Dictionary::create() {
    auto* dictionary = new __Dictionary();
    dictionary->autorelease();
    return dictionary;
}

__Dictionary* __Dictionary::createWithDictionary(__Dictionary* other) { return other ? other->clone() : nullptr; }

__Dictionary* __Dictionary::createWithContentsOfFile(const std::string& filename) {
    __Dictionary* dictionary = createWithContentsOfFileThreadSafe(filename);
    // Needs no null check, because the function above returns a new dictionary even when the file
    // is missing.
    dictionary->autorelease();
    return dictionary;
}

__Dictionary* __Dictionary::createWithContentsOfFileThreadSafe(const std::string& filename) {
    FileUtils* files = FileUtils::getInstance();
    if (!files->isFileExist(filename)) {
        log("__Dictionary: no file \"%s\" to read, the dictionary is empty", filename.c_str());
    }
    return valueMapToDictionary(files->getValueMapFromFile(filename));
}

__Dictionary::~__Dictionary() { removeAllObjects(); }

int __Dictionary::count() const { return int(HASH_CNT(_handle, _elements)); }

template <class Predicate>
__Array* __Dictionary::keysWhere(Predicate matches) const {
    // An empty dictionary answers null, but one with entries of which none match answers an empty
    // array. Callers have to allow for both.
    if (count() == 0) return nullptr;
    __Array* keys = __Array::createWithCapacity(count());
    for (const DictElement* element = _elements; element; element = element->next()) {
        if (!matches(element)) continue;
        if (_keyType == KeyType::STRING) {
            keys->addObject(__String::create(element->_strKey));
        } else {
            keys->addObject(__Integer::create(element->_intKey));
        }
    }
    return keys;
}

__Array* __Dictionary::allKeys() const { return keysWhere([](const DictElement*) { return true; }); }

__Array* __Dictionary::allKeysForObject(Ref* object) const {
    return keysWhere([object](const DictElement* element) { return element->_object == object; });
}

DictElement* __Dictionary::findElement(const std::string& key) const {
    // A key of the other kind, or a dictionary with no kind yet, finds nothing without touching
    // the table.
    if (_keyType != KeyType::STRING) return nullptr;
    DictElement* found = nullptr;
    // Compares by length and bytes, with no reliance on a terminating zero, just as addElement
    // stores the key.
    HASH_FIND(_handle, _elements, key.data(), unsigned(key.size()), found);
    return found;
}

DictElement* __Dictionary::findElement(int key) const {
    if (_keyType != KeyType::INT) return nullptr;
    DictElement* found = nullptr;
    // The key is the bytes of the int itself, so the size here must match the one in addElement.
    HASH_FIND(_handle, _elements, &key, unsigned(sizeof(key)), found);
    return found;
}

Ref* __Dictionary::objectForKey(const std::string& key) const {
    const DictElement* element = findElement(key);
    return element ? element->_object : nullptr;
}

Ref* __Dictionary::objectForKey(int key) const {
    const DictElement* element = findElement(key);
    return element ? element->_object : nullptr;
}

// Never answers the stored object unless it is a __String: a boxed 5 gives an empty string, as a
// missing key does. Use objectForKey to tell these cases apart.
const __String* __Dictionary::valueForKey(const std::string& key) const {
    const auto* text = dynamic_cast<const __String*>(objectForKey(key));
    return text ? text : __String::create(std::string());
}

const __String* __Dictionary::valueForKey(int key) const {
    const auto* text = dynamic_cast<const __String*>(objectForKey(key));
    return text ? text : __String::create(std::string());
}

bool __Dictionary::acceptKeyType(KeyType type, const std::string& keyText) {
    // The first key decides the kind. Removing the entries, even all of them, does not set it
    // back.
    if (_keyType == KeyType::UNDEFINED) _keyType = type;
    if (_keyType == type) return true;
    // Mixed kinds would share one table that keys, clones and conversions
    // read by the dictionary's kind alone: refuse rather than lose the entry there.
    log("__Dictionary: refused the %s key %s in a dictionary of %s keys", keyTypeName(type), keyText.c_str(),
        keyTypeName(_keyType));
    return false;
}

void __Dictionary::addElement(DictElement* element) {
    if (_keyType == KeyType::STRING) {
        // uthash keeps a pointer to the key, not a copy. It points into the element, so the
        // element's key must not change while it is in the table.
        HASH_ADD_KEYPTR(_handle, _elements, element->_strKey.data(), unsigned(element->_strKey.size()), element);
    } else {
        HASH_ADD_KEYPTR(_handle, _elements, &element->_intKey, unsigned(sizeof(element->_intKey)), element);
    }
}

template <class Key>
void __Dictionary::storeObject(Ref* object, const Key& key) {
    // Tested before the key, so a refused null does not fix the dictionary's kind.
    if (!object) {
        log("__Dictionary: refused a null object under the key %s", keyText(key).c_str());
        return;
    }
    if (!acceptKeyType(keyTypeOf(key), keyText(key))) return;
    DictElement* existing = findElement(key);
    // The same object is already under this key, so its reference and its place in the order stay
    // as they are.
    if (existing && existing->_object == object) return;
    // The old object may be held by nothing else: keep it alive until the
    // new one is in, in case it owns the new one.
    Ref* old = existing ? existing->_object : nullptr;
    if (old) old->retain();
    // The old element goes before the new one is added, so a key never has two. uthash appends new
    // elements, so replacing b in the order a, b, c gives a, c, b.
    removeObjectForElement(existing);
    addElement(new DictElement(key, object));
    if (old) old->release();
}

void __Dictionary::setObject(Ref* object, const std::string& key) { storeObject(object, key); }

void __Dictionary::setObject(Ref* object, int key) { storeObject(object, key); }

void __Dictionary::removeObjectForKey(const std::string& key) { removeObjectForElement(findElement(key)); }

void __Dictionary::removeObjectForKey(int key) { removeObjectForElement(findElement(key)); }

void __Dictionary::removeObjectForElement(DictElement* element) {
    // Lets the callers pass a failed lookup straight in, so removing an absent key does nothing.
    if (!element) return;
    // Unlinks first, because the macro reads the links stored in the element that the next line
    // deletes.
    HASH_DELETE(_handle, _elements, element);
    delete element;
}

// Stops at the first null. Keys that are neither strings nor integers are skipped, and those of
// the kind this dictionary does not use find nothing.
void __Dictionary::removeObjectsForKeys(__Array* keys) {
    if (!keys) return;
    for (Ref* key : *keys) {
        if (!key) break;
        if (auto* text = dynamic_cast<__String*>(key)) {
            removeObjectForKey(text->_string);
        } else if (auto* number = dynamic_cast<__Integer*>(key)) {
            removeObjectForKey(number->getValue());
        }
    }
}

void __Dictionary::removeAllObjects() {
    // The table itself goes with its last element.
    while (_elements) removeObjectForElement(_elements);
}

Ref* __Dictionary::randomObject() const {
    __Array* keys = allKeys();
    if (!keys) return nullptr;
    // Never null: allKeys gave an array, so there is at least one key, and keysWhere makes only
    // __String and __Integer keys. The static cast below rests on that.
    Ref* key = keys->randomObject();
    if (auto* text = dynamic_cast<__String*>(key)) return objectForKey(text->_string);
    return objectForKey(static_cast<__Integer*>(key)->getValue());
}

bool __Dictionary::writeToFile(const std::string& fullPath) const {
    return FileUtils::getInstance()->writeToFile(dictionaryToValueMap(this), fullPath);
}

void __Dictionary::acceptVisitor(DataVisitor& visitor) { visitor.visit(this); }

// Clones the objects as well as the table. Entries whose object cannot be cloned are left out, and
// the copy gets its key kind from the first entry stored, so an empty copy has none yet.
__Dictionary* __Dictionary::clone() const {
    __Dictionary* copy = create();
    for (const DictElement* element = _elements; element; element = element->next()) {
        const auto* clonable = dynamic_cast<const Clonable*>(element->_object);
        Ref* cloned = clonable ? dynamic_cast<Ref*>(clonable->clone()) : nullptr;
        if (!cloned) continue;
        if (_keyType == KeyType::STRING) {
            copy->setObject(cloned, element->_strKey);
        } else {
            copy->setObject(cloned, element->_intKey);
        }
    }
    return copy;
}

ValueMap dictionaryToValueMap(const __Dictionary* dictionary) {
    ValueMap map;
    if (!dictionary) return map;
    for (const DictElement* element = dictionary->firstElement(); element; element = element->next()) {
        // Elements with integer keys have an empty string key, so a dictionary of integer keys
        // converts to an empty map. writeToFile goes through here as well.
        if (!element->getStrKey().empty()) map[element->getStrKey()] = valueFromObject(element->getObject());
    }
    return map;
}

ValueVector arrayToValueVector(const __Array* array) {
    ValueVector vector;
    if (!array) return vector;
    for (const Ref* element : *array) {
        // Ends at the first null: [a, null, b] gives a vector of one value.
        if (!element) break;
        vector.push_back(valueFromObject(element));
    }
    return vector;
}

// Not autoreleased: the caller owns the result. An empty map gives a dictionary whose key kind is
// still open.
__Dictionary* valueMapToDictionary(const ValueMap& map) {
    auto* dictionary = new __Dictionary();
    for (const auto& entry : map) handOver(dictionary, objectFromValue(entry.second), entry.first);
    return dictionary;
}

__Array* valueVectorToArray(const ValueVector& vector) {
    auto* array = new __Array();
    // The constructor allocates no storage, so this comes before the first object is added.
    array->initWithCapacity(int(vector.size()));
    for (const Value& value : vector) handOver(array, objectFromValue(value));
    return array;
}

}  // namespace brim
