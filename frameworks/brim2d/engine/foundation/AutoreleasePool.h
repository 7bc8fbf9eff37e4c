#pragma once

#include <string>
#include <vector>

namespace brim {

class Ref;

/**
 * A list of releases that are owed. The pool does not retain what it lists;
 * an object listed twice is released twice by one clear.
 *
 * Pools form a strict stack: a pool pushes itself on the PoolManager when it
 * is made and pops itself when it dies, so it must die in reverse order of
 * creation (typically as a local of the code that made it).
 */
class AutoreleasePool {
public:
    AutoreleasePool();
    explicit AutoreleasePool(const std::string& name);
    ~AutoreleasePool();

    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    void addObject(Ref* object);
    /** Releases each listed object once, first added first, then empties the list. */
    void clear();
    bool contains(Ref* object) const;
    const std::string& getName() const { return _name; }
    /** Number of releases still owed. */
    size_t size() const { return _managedObjects.size(); }

private:
    std::vector<Ref*> _managedObjects;
    std::string _name;
};

/** The process-wide stack of autorelease pools; the last one is current. */
class PoolManager {
public:
    /** Creates the manager and its first pool, "brim autorelease pool", on first use. */
    static PoolManager* getInstance();
    /** Deletes every pool from the top down, each releasing what it still lists. */
    static void destroyInstance();

    AutoreleasePool* getCurrentPool() const;
    bool isObjectInPools(Ref* object) const;

private:
    friend class AutoreleasePool;

    PoolManager();
    ~PoolManager();
    PoolManager(const PoolManager&) = delete;
    PoolManager& operator=(const PoolManager&) = delete;

    void push(AutoreleasePool* pool);
    void pop(AutoreleasePool* pool);

    std::vector<AutoreleasePool*> _releasePoolStack;
};

}  // namespace brim
