/*
 * Loads a model into a scene node and queues it for drawing, and keeps a cache of one texture per
 * model file. initWithFile chooses a loader by extension; the loader first asks MeshCache and
 * Sprite3DMaterialCache under a common key and reads the model's geometry just when the mesh is
 * not there. Mesh and skin must be in place before genGLProgramState, which picks the program from
 * them, lays out the vertex attributes and ends with genMaterialID. draw then refills the sprite's
 * own mesh command from these members and hands it to the renderer.
 */
#include "3d/Sprite3D.h"

#include <algorithm>
#include <cctype>

#include "3d/Bundle3D.h"
#include "3d/Mesh.h"
#include "3d/MeshCache.h"
#include "3d/MeshSkin.h"
#include "3d/ObjLoader.h"
#include "director/Director.h"
#include "foundation/Constants.h"
#include "foundation/Log.h"
#include "platform/FileUtils.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace brim {

namespace {

Sprite3DMaterialCache* s_materialCache = nullptr;

// Takes the last four characters, dot included, so "hero.C3B" gives ".c3b". The path must have at
// least four: with fewer, size() - 4 wraps round and substr throws, which is why initWithFile
// tests the length first.
std::string lowerExtension(const std::string& path) {
    std::string extension = path.substr(path.size() - 4);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension;
}

std::string modelKey(const std::string& fullPath) { return fullPath + "#"; }

std::string folderOf(const std::string& fullPath) {
    const size_t slash = fullPath.rfind('/');
    return slash == std::string::npos ? std::string() : fullPath.substr(0, slash + 1);
}

template <class T>
void releaseAndClear(T*& slot) {
    assignRetained(slot, static_cast<T*>(nullptr));
}

}  // namespace

Sprite3D* Sprite3D::create(const std::string& modelPath) {
    auto* sprite = new Sprite3D();
    if (!sprite->initWithFile(modelPath)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

Sprite3D* Sprite3D::create(const std::string& modelPath, const std::string& texturePath) {
    Sprite3D* sprite = create(modelPath);
    // The override comes after the load, so the material cache has already been offered the
    // model's own texture, and later sprites of the file are not affected.
    if (sprite) sprite->setTexture(texturePath);
    return sprite;
}

Sprite3D::~Sprite3D() {
    releaseAndClear(_texture);
    releaseAndClear(_mesh);
    releaseAndClear(_skin);
}

bool Sprite3D::initWithFile(const std::string& path) {
    releaseAndClear(_mesh);
    releaseAndClear(_skin);
    releaseAndClear(_texture);
    if (path.size() < 4) {
        log("Sprite3D: \"%s\" has no model extension", path.c_str());
        return false;
    }
    const std::string extension = lowerExtension(path);
    if (extension == ".obj") return loadFromObj(path);
    if (extension == ".c3b" || extension == ".c3t") return loadFromBundle(path);
    log("Sprite3D: \"%s\" is not an .obj, .c3t or .c3b model", path.c_str());
    return false;
}

// On a hit takes the mesh and the texture stored under the same key; a model without a stored
// texture gets none. The skin is not part of this, so loadFromBundle builds one afterwards.
bool Sprite3D::takeCachedMesh(const std::string& key) {
    Mesh* cached = MeshCache::getInstance()->getMesh(key);
    if (!cached) return false;
    assignRetained(_mesh, cached);
    setTexture(Sprite3DMaterialCache::getInstance()->getSprite3DMaterial(key));
    return true;
}

bool Sprite3D::loadFromObj(const std::string& path) {
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    const std::string key = modelKey(fullPath);
    if (takeCachedMesh(key)) {
        genGLProgramState();
        return true;
    }
    ObjShapes shapes;
    const std::string folder = folderOf(fullPath);
    const std::string error = ObjLoader::loadObj(&shapes, fullPath, folder);
    if (!error.empty()) {
        log("Sprite3D: %s", error.substr(0, error.find_last_not_of('\n') + 1).c_str());
        return false;
    }
    std::vector<uint16_t> indices;
    // The groups index one common pool, so their lists can be joined without shifting any index.
    for (const ObjShape& shape : shapes.shapes) indices.insert(indices.end(), shape.indices.begin(), shape.indices.end());
    Mesh* mesh = Mesh::create(shapes.positions, shapes.normals, shapes.texcoords, indices);
    if (!mesh) {
        log("Sprite3D: %s gives no usable mesh", fullPath.c_str());
        return false;
    }
    assignRetained(_mesh, mesh);
    // The first group's diffuse texture names the model's texture.
    if (!shapes.shapes.empty()) setTexture(folder + shapes.shapes.front().material.diffuseTexname);
    genGLProgramState();
    if (_texture) Sprite3DMaterialCache::getInstance()->addSprite3DMaterial(key, _texture);
    // Comes last, so a load that failed on the way leaves no entry for takeCachedMesh to find.
    MeshCache::getInstance()->addMesh(key, _mesh);
    return true;
}

void Sprite3D::setSkinFrom(const std::string& fullPath) {
    assignRetained(_skin, MeshSkin::create(fullPath, ""));
}

bool Sprite3D::loadFromBundle(const std::string& path) {
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    const std::string key = modelKey(fullPath);
    if (takeCachedMesh(key)) {
        // Needed before genGLProgramState, because isSkinned reads the skin when the program is
        // chosen.
        setSkinFrom(fullPath);
        genGLProgramState();
        return true;
    }
    Bundle3D* bundle = Bundle3D::getInstance();
    MeshData meshData;
    if (!bundle->load(fullPath) || !bundle->loadMeshData("", &meshData)) return false;
    Mesh* mesh = Mesh::create(meshData.vertex, meshData.vertexSizeInFloat, meshData.indices, meshData.attribs);
    if (!mesh) {
        log("Sprite3D: %s gives no usable mesh", fullPath.c_str());
        return false;
    }
    assignRetained(_mesh, mesh);
    setSkinFrom(fullPath);
    // The skin load may have read another file: the material comes from this one.
    std::string texturePath;
    if (bundle->load(fullPath) && bundle->loadMaterialData("", &texturePath)) setTexture(texturePath);
    genGLProgramState();
    Texture2D* texture =
        texturePath.empty() ? nullptr : Director::getInstance()->getTextureCache()->addImage(texturePath);
    if (texture) Sprite3DMaterialCache::getInstance()->addSprite3DMaterial(key, texture);
    MeshCache::getInstance()->addMesh(key, _mesh);
    return true;
}

void Sprite3D::setTexture(const std::string& texturePath) {
    setTexture(texturePath.empty() ? nullptr : Director::getInstance()->getTextureCache()->addImage(texturePath));
}

void Sprite3D::setTexture(Texture2D* texture) {
    if (texture == _texture) return;
    assignRetained(_texture, texture);
    // While no program state is set the ID has to wait, and genGLProgramState makes it at its end.
    // A later change of texture has to renew it here.
    if (getGLProgramState() && _mesh) genMaterialID();
}

void Sprite3D::setBlendFunc(const BlendFunc& blendFunc) {
    if (_blend.src != blendFunc.src || _blend.dst != blendFunc.dst) _blend = blendFunc;
}

// Skinning needs a skin, both blend attributes in the mesh and a bone count within the limit; a
// skin of exactly kMaxSkinBones still fits.
bool Sprite3D::isSkinned() const {
    if (!_skin || !_mesh || !_mesh->hasVertexAttrib(kAttribBlendIndex) || !_mesh->hasVertexAttrib(kAttribBlendWeight)) {
        return false;
    }
    return _skin->getSkinBoneCount() <= size_t(MeshSkin::kMaxSkinBones);
}

GLProgram* Sprite3D::getDefaultGLProgram(bool textured) {
    const char* key = GLProgramCache::SHADER_3D_POSITION;
    if (textured) {
        key = isSkinned() ? GLProgramCache::SHADER_3D_SKINPOSITION_TEXTURE : GLProgramCache::SHADER_3D_POSITION_TEXTURE;
    }
    return GLProgramCache::getInstance()->getGLProgram(key);
}

// Needs _mesh to be set. An oversized skin is just reported here; isSkinned applies the same limit
// and so steers the choice to an unskinned program.
void Sprite3D::genGLProgramState() {
    if (_skin && _skin->getSkinBoneCount() > size_t(MeshSkin::kMaxSkinBones)) {
        log("Sprite3D: a skin of %zu bones exceeds the %d the skinning program holds; drawn unskinned",
            _skin->getSkinBoneCount(), MeshSkin::kMaxSkinBones);
    }
    // The choice depends on whether the mesh has texture coordinates, not on whether a texture is
    // set, so a later setTexture needs no new state.
    GLProgram* program = getDefaultGLProgram(_mesh->hasVertexAttrib(kAttribTexCoord));
    // A state of its own: the attribute pointers below describe this mesh's
    // layout, and a state shared by every sprite of the program would draw
    // them all with the layout of the last one built.
    GLProgramState* state = program ? GLProgramState::create(program) : nullptr;
    if (!state) {
        log("Sprite3D: no 3D program to draw with");
        return;
    }
    // Attributes lie one after another in a vertex, so the running sum of their sizes is where the
    // next one starts: sizes of 12, 12 and 8 bytes give offsets 0, 12 and 24.
    size_t offset = 0;
    for (int i = 0; i < _mesh->getMeshVertexAttribCount(); ++i) {
        const MeshVertexAttrib attrib = _mesh->getMeshVertexAttribute(i);
        if (attrib.vertexAttrib >= 0 && attrib.vertexAttrib < kVertexAttribNameCount) {
            state->setVertexAttribPointer(kVertexAttribNames[attrib.vertexAttrib], attrib.size, attrib.type, false,
                                          _mesh->getVertexSizeInBytes(), reinterpret_cast<const void*>(offset));
        }
        // Added for skipped attributes too, as their bytes are still in the vertex and the ones
        // behind them would otherwise be read from the wrong place.
        offset += size_t(attrib.attribSizeBytes);
    }
    setGLProgramState(state);
    genMaterialID();
}

void Sprite3D::genMaterialID() {
    _meshCommand.genMaterialID(_texture ? _texture->getName() : 0, getGLProgramState(), _mesh->getVertexBuffer(),
                               _mesh->getIndexBuffer(), _blend);
}

void Sprite3D::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    GLProgramState* state = getGLProgramState();
    if (!_mesh || !state) return;
    const Color3B& colour = getDisplayedColor();
    // Scales 0..255 to 0..1. The float divisor matters: 128 / 255 in integers is 0, not about 0.5.
    const Vec4 displayColour(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, getDisplayedOpacity() / 255.0f);
    _meshCommand.init(getGlobalZOrder(), _texture ? _texture->getName() : 0, state, _blend, _mesh->getVertexBuffer(),
                      _mesh->getIndexBuffer(), _mesh->getPrimitiveType(), _mesh->getIndexFormat(),
                      _mesh->getIndexCount(), transform);
    _meshCommand.setCullFaceEnabled(true);
    _meshCommand.setDepthTestEnabled(true);
    if (isSkinned()) {
        _meshCommand.setMatrixPaletteSize(_skin->getMatrixPaletteSize());
        _meshCommand.setMatrixPalette(&_skin->getMatrixPalette()->x);
    } else {
        // The command is reused from one draw to the next, so a palette set earlier has to be
        // cleared.
        _meshCommand.setMatrixPaletteSize(0);
        _meshCommand.setMatrixPalette(nullptr);
    }
    _meshCommand.setDisplayColor(displayColour);
    (renderer ? renderer : Director::getInstance()->getRenderer())->addCommand(&_meshCommand);
}

Sprite3DMaterialCache* Sprite3DMaterialCache::getInstance() {
    if (!s_materialCache) s_materialCache = new Sprite3DMaterialCache();
    return s_materialCache;
}

// Resets the pointer after the delete, so a later getInstance() starts a new, empty cache.
void Sprite3DMaterialCache::destroyInstance() {
    delete s_materialCache;
    s_materialCache = nullptr;
}

Sprite3DMaterialCache::~Sprite3DMaterialCache() { removeAllSprite3DMaterial(); }

// Null stands both for an unknown key and for a stored null. No reference is added for the caller,
// who must retain a texture it means to keep.
Texture2D* Sprite3DMaterialCache::getSprite3DMaterial(const std::string& key) const {
    const auto found = _materials.find(key);
    return found == _materials.end() ? nullptr : found->second;
}

bool Sprite3DMaterialCache::addSprite3DMaterial(const std::string& key, Texture2D* texture) {
    // Tested before retain(), so a refused call leaves the reference count as it was.
    if (_materials.count(key)) return false;
    if (texture) texture->retain();
    _materials.emplace(key, texture);
    return true;
}

void Sprite3DMaterialCache::removeAllSprite3DMaterial() {
    for (auto& entry : _materials) {
        if (entry.second) entry.second->release();
    }
    _materials.clear();
}

// A count of 1 means the cache's own reference is the last one. Null entries stay.
void Sprite3DMaterialCache::removeUnusedSprite3DMaterial() {
    for (auto it = _materials.begin(); it != _materials.end();) {
        if (it->second && it->second->getReferenceCount() == 1) {
            it->second->release();
            it = _materials.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace brim
