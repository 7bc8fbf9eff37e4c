#pragma once

#include <initializer_list>
#include <string>

#include "foundation/CArray.h"
#include "foundation/Ref.h"

namespace brim {

class DataVisitor;

/**
 * The ordered list of engine objects of the older interface: it holds one
 * reference to each element. Indices are the caller's to keep in range, as
 * with the object array underneath. A null element may be stored; clones
 * and conversions end at the first one. Iterating with range-for yields
 * the elements in order.
 */
class __Array : public Ref, public Clonable {
public:
    /** Empty, capacity 7, autoreleased; every create answers null when its init fails. */
    static __Array* create();
    static __Array* createWithObject(Ref* object);
    /** The objects up to the first null (createWithObjects(a, b, nullptr)); null when the first is null. */
    template <class... Objects>
    static __Array* createWithObjects(Ref* first, Objects... rest) {
        return createWithObjectList({first, static_cast<Ref*>(rest)...});
    }
    static __Array* createWithCapacity(int capacity);
    /** A clone of the other array. */
    static __Array* createWithArray(__Array* other);
    /** The values of a plist array file, each as the __String of its text; autoreleased. */
    static __Array* createWithContentsOfFile(const std::string& filename);
    /** The same, not autoreleased, so a loader thread can make it: the caller owns it. */
    static __Array* createWithContentsOfFileThreadSafe(const std::string& filename);

    __Array() = default;
    ~__Array() override;

    bool init();
    bool initWithObject(Ref* object);
    template <class... Objects>
    bool initWithObjects(Ref* first, Objects... rest) {
        return initWithObjectList({first, static_cast<Ref*>(rest)...});
    }
    bool initWithCapacity(int capacity);
    bool initWithArray(__Array* other);

    int count() const { return _data ? _data->count : 0; }
    int capacity() const { return _data ? _data->capacity : 0; }
    Ref* objectAtIndex(int index) const { return _data->elements[index]; }
    Ref* getObjectAtIndex(int index) const { return objectAtIndex(index); }
    /** Null when empty. */
    Ref* getLastObject() const { return count() > 0 ? _data->elements[count() - 1] : nullptr; }
    /** By address; -1 when absent. */
    int indexOfObject(Ref* object) const;
    bool containsObject(Ref* object) const;
    /** Null when empty; otherwise an element drawn with random15. */
    Ref* randomObject() const;
    /** The same element addresses at every index of this array; false when the other holds fewer. */
    bool isEqualToArray(__Array* other) const;

    void addObject(Ref* object);
    void addObjectsFromArray(__Array* other);
    void insertObject(Ref* object, int index);
    /** Stores the object at the index in place of the element there. */
    void setObject(Ref* object, int index);
    /** The element at the index is released whatever the flag says. */
    void replaceObjectAtIndex(int index, Ref* object, bool releaseObject = true);

    void removeLastObject(bool releaseObject = true);
    void removeObject(Ref* object, bool releaseObject = true);
    void removeObjectAtIndex(int index, bool releaseObject = true);
    /** Removal that moves the last element into the gap. */
    void fastRemoveObject(Ref* object);
    void fastRemoveObjectAtIndex(int index);
    /** The first occurrence of each element of the other array. */
    void removeObjectsInArray(__Array* other);
    void removeAllObjects();

    /** Nothing when either is absent. */
    void exchangeObject(Ref* object1, Ref* object2);
    void exchangeObjectAtIndex(int index1, int index2);
    void reverseObjects();
    void reduceMemoryFootprint();

    virtual void acceptVisitor(DataVisitor& visitor);
    /** Clones of the clonable elements up to the first null; the others are left out. */
    __Array* clone() const override;

    Ref** begin() const { return _data ? _data->elements : nullptr; }
    Ref** end() const { return _data ? _data->elements + _data->count : nullptr; }

private:
    static __Array* createWithObjectList(std::initializer_list<Ref*> objects);
    bool initWithObjectList(std::initializer_list<Ref*> objects);
    /** Autoreleases a created array, or deletes it when its init failed. */
    static __Array* autoreleasedIf(__Array* array, bool initialised);

    RefArray* _data = nullptr;
};

}  // namespace brim
