#pragma once

#include <string>

#include "3d/Mesh.h"
#include "foundation/Map.h"

namespace brim {

/**
 * One mesh per loaded model file (key: the file's full path + "#"), so that
 * further sprites of a file share its geometry. Main thread only.
 */
class MeshCache {
public:
    static MeshCache* getInstance();
    static void destroyInstance();

    /** The mesh under key, or null. */
    Mesh* getMesh(const std::string& key) const;
    /** False, with the cache unchanged, when the key is taken; otherwise the
     *  cache retains the mesh. */
    bool addMesh(const std::string& key, Mesh* mesh);
    void removeAllMeshes();
    /** Drops every mesh that only the cache still holds. */
    void removeUnusedMesh();

private:
    MeshCache() = default;
    ~MeshCache();

    Map<std::string, Mesh*> _meshes;
};

}  // namespace brim
