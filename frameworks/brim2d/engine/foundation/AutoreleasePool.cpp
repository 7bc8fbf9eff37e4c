#include "foundation/AutoreleasePool.h"

#include <algorithm>

#include "foundation/Ref.h"

namespace brim {

namespace {
constexpr size_t kPoolReserve = 150;
constexpr size_t kStackReserve = 10;
PoolManager* s_poolManager = nullptr;
}  // namespace

AutoreleasePool::AutoreleasePool() : AutoreleasePool(std::string()) {}

AutoreleasePool::AutoreleasePool(const std::string& name) : _name(name) {
    _managedObjects.reserve(kPoolReserve);
    PoolManager::getInstance()->push(this);
}

AutoreleasePool::~AutoreleasePool() {
    // Destructors run by the clear may autorelease into this pool again;
    // it must owe nothing when it goes.
    while (!_managedObjects.empty()) clear();
    PoolManager::getInstance()->pop(this);
}

void AutoreleasePool::addObject(Ref* object) { _managedObjects.push_back(object); }

void AutoreleasePool::clear() {
    // Objects autoreleased by the destructors this clear sets off land in the
    // fresh list and wait for the next clear; the list being walked stays intact.
    std::vector<Ref*> releasing;
    releasing.swap(_managedObjects);
    for (Ref* object : releasing) object->release();
    if (_managedObjects.empty()) {
        releasing.clear();
        _managedObjects.swap(releasing);  // keeps the reserved room
    }
}

bool AutoreleasePool::contains(Ref* object) const {
    return std::find(_managedObjects.begin(), _managedObjects.end(), object) != _managedObjects.end();
}

PoolManager* PoolManager::getInstance() {
    if (!s_poolManager) {
        // Stored before the first pool exists: its constructor looks the manager up.
        s_poolManager = new PoolManager();
        new AutoreleasePool("brim autorelease pool");
    }
    return s_poolManager;
}

void PoolManager::destroyInstance() {
    // The pools find the manager while they die, so the pointer is cleared last.
    delete s_poolManager;
    s_poolManager = nullptr;
}

PoolManager::PoolManager() { _releasePoolStack.reserve(kStackReserve); }

PoolManager::~PoolManager() {
    while (!_releasePoolStack.empty()) delete _releasePoolStack.back();
}

AutoreleasePool* PoolManager::getCurrentPool() const { return _releasePoolStack.back(); }

bool PoolManager::isObjectInPools(Ref* object) const {
    return std::any_of(_releasePoolStack.begin(), _releasePoolStack.end(),
                       [object](const AutoreleasePool* pool) { return pool->contains(object); });
}

void PoolManager::push(AutoreleasePool* pool) { _releasePoolStack.push_back(pool); }

void PoolManager::pop(AutoreleasePool* pool) {
    // A pool dies on top of the stack; should one die out of order, it still
    // must not stay listed as a dangling pointer.
    auto it = std::find(_releasePoolStack.rbegin(), _releasePoolStack.rend(), pool);
    if (it != _releasePoolStack.rend()) _releasePoolStack.erase(std::next(it).base());
}

}  // namespace brim
