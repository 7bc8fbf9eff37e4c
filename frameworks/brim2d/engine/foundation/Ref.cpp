#include "foundation/Ref.h"

#include <atomic>

#include "foundation/AutoreleasePool.h"
#include "foundation/ScriptSupport.h"

namespace brim {

namespace {
// Objects belong to the main thread, but some are built on loader threads
// before they are handed over; an atomic keeps ids unique either way.
std::atomic<unsigned int> s_objectCount{0};
}  // namespace

Ref::Ref() : _referenceCount(1), _ID(++s_objectCount), _luaID(0), _scriptObject(nullptr) {}

Ref::Ref(const Ref&) : Ref() {}

Ref::~Ref() {
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstalledScriptEngine();
    if (!engine) return;
    if (_luaID != 0 || engine->getScriptType() == kScriptTypeJavascript)
        engine->removeScriptObjectByObject(this);
}

// Taking a reference needs no ordering: whoever hands the object over
// already synchronised with the receiver. Dropping one publishes this
// thread's writes to the thread that ends up deleting the object.
void Ref::retain() { _referenceCount.fetch_add(1, std::memory_order_relaxed); }

void Ref::release() {
    if (_referenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

Ref* Ref::autorelease() {
    PoolManager::getInstance()->getCurrentPool()->addObject(this);
    return this;
}

unsigned int Ref::getReferenceCount() const { return _referenceCount.load(std::memory_order_relaxed); }

}  // namespace brim
