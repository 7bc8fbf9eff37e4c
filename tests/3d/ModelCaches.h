#pragma once

// What a test of loaded 3D models leaves behind: the process-wide caches
// and the search paths it pointed at its temp folder.

#include <string>
#include <vector>

#include "3d/Animation3D.h"
#include "3d/Bundle3D.h"
#include "3d/MeshCache.h"
#include "3d/MeshSkin.h"
#include "3d/Sprite3D.h"
#include "platform/FileUtils.h"

namespace bundletest {

inline void destroyModelCaches() {
    brim::MeshCache::destroyInstance();
    brim::Sprite3DMaterialCache::destroyInstance();
    brim::MeshSkinDataCache::destroyInstance();
    brim::Animation3DCache::destroyInstance();
    brim::Bundle3D::destroyInstance();
}

// One folder as the only search path while it lives.
class ScopedSearchPath {
public:
    explicit ScopedSearchPath(const std::string& folder)
        : _saved(brim::FileUtils::getInstance()->getSearchPaths()) {
        brim::FileUtils::getInstance()->setSearchPaths({folder});
    }
    ~ScopedSearchPath() { brim::FileUtils::getInstance()->setSearchPaths(_saved); }
    ScopedSearchPath(const ScopedSearchPath&) = delete;
    ScopedSearchPath& operator=(const ScopedSearchPath&) = delete;

private:
    std::vector<std::string> _saved;
};

}  // namespace bundletest
