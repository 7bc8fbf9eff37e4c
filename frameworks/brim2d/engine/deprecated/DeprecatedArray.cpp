/*
 * An ordered list of object pointers kept in a RefArray that the init methods allocate; until one
 * has run, the data pointer is null. The create methods construct, initialise and then autorelease
 * through one helper, while the thread-safe file loader leaves the new array to its caller.
 * Counting, searching and iterating accept an array without data, but indexed access does not
 * check, so initialise first and keep indices in range.
 */
#include "deprecated/DeprecatedArray.h"

#include <algorithm>

#include "deprecated/DataVisitor.h"
#include "deprecated/DeprecatedString.h"
#include "foundation/Log.h"
#include "foundation/Random.h"
#include "foundation/Value.h"
#include "platform/FileUtils.h"

namespace brim {

namespace {

constexpr int kDefaultCapacity = 7;

}  // namespace

// Only the creating function knows the array at this point, so a failed one can be deleted
// outright. On success the pool takes over the creation reference, and a caller that wants to keep
// the array must retain it.
__Array* __Array::autoreleasedIf(__Array* array, bool initialised) {
    if (!initialised) {
        delete array;
        return nullptr;
    }
    array->autorelease();
    return array;
}

__Array* __Array::create() {
    auto* array = new __Array();
    return autoreleasedIf(array, array->init());
}

__Array* __Array::createWithObject(Ref* object) {
    auto* array = new __Array();
    return autoreleasedIf(array, array->initWithObject(object));
}

__Array* __Array::createWithObjectList(std::initializer_list<Ref*> objects) {
    auto* array = new __Array();
    return autoreleasedIf(array, array->initWithObjectList(objects));
}

__Array* __Array::createWithCapacity(int capacity) {
    auto* array = new __Array();
    return autoreleasedIf(array, array->initWithCapacity(capacity));
}

// The elements are cloned, not shared; initWithArray is the one that stores the same objects.
__Array* __Array::createWithArray(__Array* other) { return other ? other->clone() : nullptr; }

__Array* __Array::createWithContentsOfFile(const std::string& filename) {
    __Array* array = createWithContentsOfFileThreadSafe(filename);
    if (array) array->autorelease();
    return array;
}

__Array* __Array::createWithContentsOfFileThreadSafe(const std::string& filename) {
    FileUtils* files = FileUtils::getInstance();
    // A missing file is only logged: the function goes on and still returns an array, never null.
    if (!files->isFileExist(filename)) {
        log("__Array: no file \"%s\" to read, the array is empty", filename.c_str());
    }
    const ValueVector values = files->getValueVectorFromFile(filename);
    auto* array = new __Array();
    array->initWithCapacity(int(values.size()));
    for (const Value& value : values) {
        // Made by hand, not with create: this may run where no pool drains.
        auto* text = new __String(value.asString());
        array->addObject(text);
        // The array holds its own reference by now, so dropping the creation reference leaves it
        // the text's only owner.
        text->release();
    }
    return array;
}

__Array::~__Array() { refArrayFree(&_data); }

bool __Array::init() { return initWithCapacity(kDefaultCapacity); }

// A null object still succeeds and leaves the array empty, whereas initWithObjectList fails on a
// null first object.
bool __Array::initWithObject(Ref* object) {
    if (!initWithCapacity(1)) return false;
    if (object) addObject(object);
    return true;
}

bool __Array::initWithObjectList(std::initializer_list<Ref*> objects) {
    // Checked before anything is freed, so a refused list leaves the present contents alone. A
    // list of a, b, null, c stores a and b.
    if (objects.size() == 0 || !*objects.begin()) return false;
    if (!initWithCapacity(1)) return false;
    for (Ref* object : objects) {
        if (!object) break;
        addObject(object);
    }
    return true;
}

// May be called on an array already in use: the old storage is freed before the new is allocated.
// A negative capacity is refused before that and changes nothing.
bool __Array::initWithCapacity(int capacity) {
    if (capacity < 0) return false;
    refArrayFree(&_data);
    _data = refArrayNew(capacity);
    return _data != nullptr;
}

bool __Array::initWithArray(__Array* other) {
    if (!other || !initWithCapacity(other->count())) return false;
    addObjectsFromArray(other);
    return true;
}

int __Array::indexOfObject(Ref* object) const { return _data ? refArrayGetIndexOfObject(_data, object) : -1; }

bool __Array::containsObject(Ref* object) const { return indexOfObject(object) != -1; }

Ref* __Array::randomObject() const {
    const int size = count();
    if (size == 0) return nullptr;
    float ratio = float(random15()) / float(kRandom15Max);
    // A ratio of exactly 1 would give an index equal to the size, so the top draw picks the first
    // element instead. With 4 elements a ratio of 0.6 gives 2.4, hence index 2.
    if (ratio == 1.0f) ratio = 0.0f;
    // Float rounding of size * ratio must not reach size itself.
    const int index = std::min(int(float(size) * ratio), size - 1);
    return _data->elements[index];
}

bool __Array::isEqualToArray(__Array* other) const {
    if (!other || other->count() < count()) return false;
    // Only this array's length is compared: [a, b] matches [a, b, c], but not the other way round.
    return std::equal(begin(), end(), other->begin());
}

void __Array::addObject(Ref* object) { refArrayAppendObjectWithResize(_data, object); }

void __Array::addObjectsFromArray(__Array* other) {
    if (other && other->_data) refArrayAppendArrayWithResize(_data, other->_data);
}

void __Array::insertObject(Ref* object, int index) { refArrayInsertObjectAtIndex(_data, object, index); }

void __Array::setObject(Ref* object, int index) {
    assignRetained(_data->elements[index], object);
}

// Inserting first moves the old element up by one, which is why the removal is at index + 1: for
// index 2 the new object sits at 2 and the old one leaves from 3. The new object is also stored
// before the old one is released, which matters when both are the same.
void __Array::replaceObjectAtIndex(int index, Ref* object, bool /*releaseObject*/) {
    refArrayInsertObjectAtIndex(_data, object, index);
    refArrayRemoveObjectAtIndex(_data, index + 1, true);
}

void __Array::removeLastObject(bool releaseObject) {
    if (count() > 0) refArrayRemoveObjectAtIndex(_data, count() - 1, releaseObject);
}

void __Array::removeObject(Ref* object, bool releaseObject) { refArrayRemoveObject(_data, object, releaseObject); }

void __Array::removeObjectAtIndex(int index, bool releaseObject) {
    refArrayRemoveObjectAtIndex(_data, index, releaseObject);
}

void __Array::fastRemoveObject(Ref* object) { refArrayFastRemoveObject(_data, object); }

void __Array::fastRemoveObjectAtIndex(int index) { refArrayFastRemoveObjectAtIndex(_data, index); }

void __Array::removeObjectsInArray(__Array* other) {
    if (other && other->_data) refArrayRemoveArray(_data, other->_data);
}

void __Array::removeAllObjects() {
    if (_data) refArrayRemoveAllObjects(_data);
}

void __Array::exchangeObject(Ref* object1, Ref* object2) {
    const int index1 = indexOfObject(object1);
    const int index2 = indexOfObject(object2);
    if (index1 == -1 || index2 == -1) return;
    refArraySwapObjectsAtIndexes(_data, index1, index2);
}

void __Array::exchangeObjectAtIndex(int index1, int index2) { refArraySwapObjectsAtIndexes(_data, index1, index2); }

void __Array::reverseObjects() {
    // Swaps the stored pointers in place, so no reference count changes.
    if (count() > 1) std::reverse(begin(), end());
}

void __Array::reduceMemoryFootprint() {
    if (_data) refArrayShrink(_data);
}

void __Array::acceptVisitor(DataVisitor& visitor) { visitor.visit(this); }

// The copy is autoreleased. Capacity is kept at 1 or more, even for an empty array.
__Array* __Array::clone() const {
    __Array* copy = createWithCapacity(std::max(count(), 1));
    for (Ref* element : *this) {
        if (!element) break;
        // Ref itself says nothing about cloning, hence the cast. Elements that cannot be cloned
        // close up rather than leave gaps: [a, x, b] with x not clonable becomes two clones, so
        // indices may differ from the source.
        if (auto* clonable = dynamic_cast<const Clonable*>(element)) {
            if (auto* cloned = dynamic_cast<Ref*>(clonable->clone())) copy->addObject(cloned);
        }
    }
    return copy;
}

}  // namespace brim
