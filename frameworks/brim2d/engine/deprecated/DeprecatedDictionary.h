#pragma once

#include <string>

#include <uthash.h>

#include "foundation/Ref.h"
#include "foundation/Value.h"

namespace brim {

class DataVisitor;
class __Array;
class __String;

/** One entry of a __Dictionary: its key and the object it holds a reference to. */
class DictElement {
public:
    DictElement(const DictElement&) = delete;
    DictElement& operator=(const DictElement&) = delete;

    /** Empty for an integer key. */
    const std::string& getStrKey() const { return _strKey; }
    /** 0 for a string key. */
    int getIntKey() const { return _intKey; }
    Ref* getObject() const { return _object; }
    /** The element added after this one, or null. */
    DictElement* next() const { return static_cast<DictElement*>(_handle.next); }

private:
    friend class __Dictionary;
    DictElement(std::string key, Ref* object);
    DictElement(int key, Ref* object);
    ~DictElement();

    std::string _strKey;
    int _intKey = 0;
    Ref* _object;
    UT_hash_handle _handle;
};

/**
 * The dictionary of the older interface: engine objects under string keys
 * or under integer keys, one kind per dictionary, fixed by the first
 * setObject and kept when the dictionary empties. Keys are kept whole.
 * Elements stay in insertion order; replacing an object moves its key to
 * the end. Out of memory in the hash table ends the process.
 */
class __Dictionary : public Ref, public Clonable {
public:
    enum class KeyType { UNDEFINED = 0, STRING = 1, INT = 2 };

    /** New, autoreleased. */
    static __Dictionary* create();
    /** A clone of the other. */
    static __Dictionary* createWithDictionary(__Dictionary* other);
    /** The property-list dictionary of the file, autoreleased; empty when it cannot be read. */
    static __Dictionary* createWithContentsOfFile(const std::string& filename);
    /** The same, not autoreleased, so a loader thread can make it: the caller owns it. */
    static __Dictionary* createWithContentsOfFileThreadSafe(const std::string& filename);

    __Dictionary() = default;
    ~__Dictionary() override;

    bool init() { return true; }

    int count() const;
    KeyType getKeyType() const { return _keyType; }
    /** Every key in insertion order (__String or __Integer); null when empty. */
    __Array* allKeys() const;
    /** The keys whose element holds this object; null when the dictionary is empty. */
    __Array* allKeysForObject(Ref* object) const;

    /** Null for a key of the other kind or a missing key. */
    Ref* objectForKey(const std::string& key) const;
    Ref* objectForKey(int key) const;
    /** The object when it is a __String, else a new empty one (autoreleased). */
    const __String* valueForKey(const std::string& key) const;
    const __String* valueForKey(int key) const;

    /**
     * Stores and retains the object, releasing what the key held before.
     * A null object, or a key of the other kind than the dictionary's, is
     * refused with a log line.
     */
    void setObject(Ref* object, const std::string& key);
    void setObject(Ref* object, int key);

    void removeObjectForKey(const std::string& key);
    void removeObjectForKey(int key);
    /** The element must be one of this dictionary's; null does nothing. */
    void removeObjectForElement(DictElement* element);
    /** The keys (__String or __Integer) of the array, up to its first null. */
    void removeObjectsForKeys(__Array* keys);
    void removeAllObjects();

    /** Null when empty; otherwise the object under a key drawn with __Array::randomObject. */
    Ref* randomObject() const;

    /** The string-keyed elements as a property list; false when the file cannot be written. */
    bool writeToFile(const std::string& fullPath) const;

    /** The first element in insertion order, or null; walk on with DictElement::next. */
    DictElement* firstElement() const { return _elements; }

    virtual void acceptVisitor(DataVisitor& visitor);
    /** Clones of the clonable objects under the same keys; the others are left out. */
    __Dictionary* clone() const override;

private:
    /** Fixes the kind on first use; false (with a log line) for the other kind. */
    bool acceptKeyType(KeyType type, const std::string& keyText);
    DictElement* findElement(const std::string& key) const;
    DictElement* findElement(int key) const;
    void addElement(DictElement* element);
    template <class Key>
    void storeObject(Ref* object, const Key& key);
    /** The keys of the elements the predicate accepts, in order; null when the dictionary is empty. */
    template <class Predicate>
    __Array* keysWhere(Predicate matches) const;

    DictElement* _elements = nullptr;
    KeyType _keyType = KeyType::UNDEFINED;
};

// The property-list form of the containers. Strings become string values,
// the boxed numbers numbers, nested containers nested values; any other
// object the null value. A dictionary gives its non-empty string keys only;
// an array its elements up to the first null.
ValueMap dictionaryToValueMap(const __Dictionary* dictionary);
ValueVector arrayToValueVector(const __Array* array);
// And back: nested maps and vectors become nested containers, every other
// value the __String of its text. The results are new, not autoreleased:
// the caller owns them.
__Dictionary* valueMapToDictionary(const ValueMap& map);
__Array* valueVectorToArray(const ValueVector& vector);

}  // namespace brim
