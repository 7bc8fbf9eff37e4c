/*
 * Keeps retained meshes by key in one shared cache, which is created on first use and again if
 * asked for after destroyInstance().
 */
#include "3d/MeshCache.h"


namespace brim {

namespace {
MeshCache* sharedCache = nullptr;
}

MeshCache* MeshCache::getInstance() {
    if (!sharedCache) sharedCache = new MeshCache();
    return sharedCache;
}

void MeshCache::destroyInstance() {
    delete sharedCache;
    sharedCache = nullptr;
}

MeshCache::~MeshCache() { removeAllMeshes(); }

Mesh* MeshCache::getMesh(const std::string& key) const { return _meshes.at(key); }

bool MeshCache::addMesh(const std::string& key, Mesh* mesh) {
    if (!mesh || _meshes.contains(key)) return false;
    _meshes.insert(key, mesh);
    return true;
}

void MeshCache::removeAllMeshes() { _meshes.clear(); }

void MeshCache::removeUnusedMesh() {
    for (auto it = _meshes.begin(); it != _meshes.end();) {
        // A count of 1 is the cache's own reference. erase() returns the following entry, so the
        // loop never advances an erased iterator.
        it = it->second->getReferenceCount() == 1 ? _meshes.erase(it) : std::next(it);
    }
}

}  // namespace brim
