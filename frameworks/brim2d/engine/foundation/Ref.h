#pragma once

#include <atomic>

namespace brim {

class Ref;

/** Objects that can produce a copy of themselves. The copy is autoreleased. */
class Clonable {
public:
    virtual ~Clonable() = default;
    virtual Clonable* clone() const = 0;
};

/**
 * Base of every engine object: an intrusive reference count, a process-wide
 * object id and the link to the script side.
 *
 * An object starts with a count of 1, owned by whoever created it. `create`
 * functions hand that ownership to the current autorelease pool. Objects
 * belong to the main thread, but a few (HTTP requests and responses) are
 * retained and released on a worker too, so the count is atomic: the object
 * is deleted on the thread that drops its last reference. Autorelease stays
 * main-thread only.
 */
class Ref {
public:
    void retain();
    /** Deletes the object when the count reaches 0. Every release must be owed. */
    void release();
    /** Owes one release to the current pool and returns this object. */
    Ref* autorelease();
    unsigned int getReferenceCount() const;

    virtual ~Ref();

protected:
    Ref();

    // Copies are new objects: they get their own count and id.
    Ref(const Ref&);
    Ref& operator=(const Ref&) { return *this; }

    std::atomic<unsigned int> _referenceCount;

public:
    // Public because the Lua binding layer writes them directly: it keys its
    // records by _ID and sets _luaID to _ID the first time it pushes the
    // object. A non-zero _luaID makes the destructor tell the script engine.
    unsigned int _ID;
    int _luaID;
    /** Reserved for a script engine that keeps one object of its own per engine object. */
    void* _scriptObject;
};

/** A member of an engine object that the scheduler calls with the time elapsed. */
using SEL_SCHEDULE = void (Ref::*)(float);
/** A member of an engine object called with another object (a sender, say). */
using SEL_CallFuncO = void (Ref::*)(Ref*);

/**
 * Points a holder's `slot` at `object`: the new object is retained before
 * the old one is released, so handing over the object already held changes
 * nothing. Either pointer may be null.
 */
template <typename T>
void assignRetained(T*& slot, T* object)
{
    if (object == slot) return;
    if (object) object->retain();
    if (slot) slot->release();
    slot = object;
}

}  // namespace brim
