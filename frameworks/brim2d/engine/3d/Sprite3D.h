#pragma once

#include <string>
#include <unordered_map>

#include "2d/BlendProtocol.h"
#include "2d/Node.h"
#include "renderer/MeshCommand.h"

namespace brim {

class GLProgram;
class Mesh;
class MeshSkin;
class Texture2D;

/**
 * A node showing one 3D model: an ".obj" file or a ".c3t"/".c3b" bundle.
 * Meshes and textures are cached per model file, so further sprites of a
 * file share them; each sprite has its own skeleton.
 */
class Sprite3D : public Node, public BlendProtocol {
public:
    /** Null when the model cannot be loaded. */
    static Sprite3D* create(const std::string& modelPath);
    /** The model, then the texture instead of the model's own. */
    static Sprite3D* create(const std::string& modelPath, const std::string& texturePath);

    ~Sprite3D() override;

    bool initWithFile(const std::string& path);

    /** Through the Director's texture cache; a file that does not load clears the texture. */
    void setTexture(const std::string& texturePath);
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture; }
    void setBlendFunc(const BlendFunc& blendFunc) override;
    BlendFunc getBlendFunc() const override { return _blend; }
    Mesh* getMesh() const { return _mesh; }
    /** Null for models without a usable skin. */
    MeshSkin* getSkin() const { return _skin; }
    /** Whether the mesh is drawn through the skin's bones. */
    bool isSkinned() const;

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    virtual GLProgram* getDefaultGLProgram(bool textured);

protected:
    Sprite3D() = default;

private:
    bool loadFromObj(const std::string& path);
    bool loadFromBundle(const std::string& path);
    bool takeCachedMesh(const std::string& key);
    void setSkinFrom(const std::string& fullPath);
    void genGLProgramState();
    void genMaterialID();

    Mesh* _mesh = nullptr;
    MeshSkin* _skin = nullptr;
    MeshCommand _meshCommand;
    Texture2D* _texture = nullptr;
    BlendFunc _blend{0x0302, 0x0303};  // GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA
};

/** The texture of each model file (same keys as the MeshCache). Main thread only. */
class Sprite3DMaterialCache {
public:
    static Sprite3DMaterialCache* getInstance();
    static void destroyInstance();

    Texture2D* getSprite3DMaterial(const std::string& key) const;
    /** False when the key is taken; otherwise retains the texture (which may be null). */
    bool addSprite3DMaterial(const std::string& key, Texture2D* texture);
    void removeAllSprite3DMaterial();
    void removeUnusedSprite3DMaterial();

private:
    Sprite3DMaterialCache() = default;
    ~Sprite3DMaterialCache();

    std::unordered_map<std::string, Texture2D*> _materials;
};

}  // namespace brim
