#include "3d/Bundle3D.h"

#include <algorithm>
#include <cctype>

#include <rapidjson/document.h>

#include "foundation/Log.h"
#include "platform/FileUtils.h"

namespace brim {

namespace {

Bundle3D* sharedBundle = nullptr;

// The lower-cased last four characters; empty for a shorter path, which has
// no extension to test.
std::string extensionOf(const std::string& path) {
    if (path.size() < 4) return std::string();
    std::string extension = path.substr(path.size() - 4);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension;
}

}  // namespace

Bundle3D* Bundle3D::getInstance() {
    if (!sharedBundle) sharedBundle = new Bundle3D();
    return sharedBundle;
}

void Bundle3D::destroyInstance() {
    delete sharedBundle;
    sharedBundle = nullptr;
}

Bundle3D::Bundle3D() = default;

Bundle3D::~Bundle3D() = default;

void Bundle3D::clear() {
    if (_isBinary) {
        _binaryReader.init(nullptr, 0);
        _binaryBuffer.clear();
        _references.clear();
    } else {
        _document.reset();
        _jsonBuffer.reset();
    }
}

bool Bundle3D::failed(const char* problem) const {
    log("Bundle3D: %s: %s", _loadingPath.c_str(), problem);
    return false;
}

bool Bundle3D::load(const std::string& path) {
    if (!_path.empty() && path == _path) return true;
    _loadingPath = path;
    computeModelRelativePath(path);
    const std::string extension = extensionOf(path);
    bool loaded = false;
    if (extension == ".c3t") {
        // Either buffer of the previous file goes, whichever form it had.
        clear();
        _isBinary = false;
        loaded = loadJson(path);
    } else if (extension == ".c3b") {
        clear();
        _isBinary = true;
        loaded = loadBinary(path);
    } else {
        failed("not a 3D bundle (.c3t or .c3b)");
    }
    _path = loaded ? path : std::string();
    return loaded;
}

// Texture names in a bundle are relative to the model's folder; the folder
// is kept relative to the search path it lies in, so that the texture is
// looked up the way the model was.
void Bundle3D::computeModelRelativePath(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    _modelRelativePath = folder;
    for (const std::string& searchPath : FileUtils::getInstance()->getSearchPaths()) {
        if (!searchPath.empty() && folder.compare(0, searchPath.size(), searchPath) == 0) {
            _modelRelativePath = folder.substr(searchPath.size());
            return;
        }
    }
}

bool Bundle3D::loadMeshData(const std::string& /*id*/, MeshData* meshdata) {
    if (_path.empty()) return false;
    return _isBinary ? loadMeshDataBinary(meshdata) : loadMeshDataJson(meshdata);
}

bool Bundle3D::loadMaterialData(const std::string& /*id*/, std::string* texturePath) {
    if (_path.empty()) return false;
    return _isBinary ? loadMaterialDataBinary(texturePath) : loadMaterialDataJson(texturePath);
}

bool Bundle3D::loadSkinData(const std::string& /*id*/, SkinData* skindata) {
    if (_path.empty()) return false;
    return _isBinary ? loadSkinDataBinary(skindata) : loadSkinDataJson(skindata);
}

bool Bundle3D::loadAnimationData(const std::string& /*id*/, Animation3DData* animationdata) {
    if (_path.empty()) return false;
    return _isBinary ? loadAnimationDataBinary(animationdata) : loadAnimationDataJson(animationdata);
}

}  // namespace brim
