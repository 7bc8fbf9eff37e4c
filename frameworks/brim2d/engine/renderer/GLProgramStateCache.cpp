/*
 * Makes a GLProgramState for a program on the first request and returns that same state on later
 * ones, so its users share one set of values. The map holds one reference per state, which the two
 * remove methods give back; the destructor goes through the full removal.
 */
#include "renderer/GLProgramStateCache.h"

#include "renderer/GLProgramState.h"

#include <new>

namespace brim {

namespace {
GLProgramStateCache* s_sharedStateCache = nullptr;
}

GLProgramStateCache* GLProgramStateCache::getInstance()
{
    if (!s_sharedStateCache) {
        s_sharedStateCache = new (std::nothrow) GLProgramStateCache();
    }
    return s_sharedStateCache;
}

void GLProgramStateCache::destroyInstance()
{
    delete s_sharedStateCache;
    s_sharedStateCache = nullptr;
}

GLProgramStateCache::~GLProgramStateCache()
{
    removeAllGLProgramState();
}

GLProgramState* GLProgramStateCache::getGLProgramState(GLProgram* program)
{
    if (!program) {
        return nullptr;
    }
    auto found = _states.find(program);
    if (found != _states.end()) {
        return found->second;
    }
    auto* state = new (std::nothrow) GLProgramState();
    // A state that fails init is deleted before it reaches the map, so the next request tries
    // again.
    if (!state || !state->init(program)) {
        delete state;
        return nullptr;
    }
    _states.emplace(program, state);  // the creation reference becomes the cache's
    return state;
}

void GLProgramStateCache::removeAllGLProgramState()
{
    for (auto& entry : _states) {
        entry.second->release();
    }
    _states.clear();
}

void GLProgramStateCache::removeUnusedGLProgramState()
{
    for (auto entry = _states.begin(); entry != _states.end();) {
        // A count of 1 is the cache's own reference. erase returns the following entry, which
        // keeps the walk valid.
        if (entry->second->getReferenceCount() == 1) {
            entry->second->release();
            entry = _states.erase(entry);
        } else {
            ++entry;
        }
    }
}

}  // namespace brim
