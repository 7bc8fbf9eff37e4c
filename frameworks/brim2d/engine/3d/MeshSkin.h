#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "3d/Bone3D.h"
#include "3d/Bundle3DData.h"
#include "foundation/Ref.h"
#include "foundation/Vector.h"
#include "foundation/math/Vec4.h"

namespace brim {

/**
 * The skeleton of one skinned model: skin bones (those that deform vertices,
 * in palette order) and node bones (the rest of the hierarchy). Bone indices
 * count the skin bones first. Each frame it yields the matrix palette of the
 * skinning program: three rows per skin bone.
 */
class MeshSkin : public Ref {
public:
    /** Rows of the skinning program's palette: it has room for this many skin bones. */
    static constexpr int kPaletteRowsPerBone = 3;
    static constexpr int kMaxSkinBones = 60;
    /**
     * The longest chain of parents a bone may have: a bone poses its
     * children by recursion, and the text bundle reader stops there too.
     */
    static constexpr int kDeepestBoneChain = 512;

    /** From the skin of a bundle; the record is read once per file and name.
     *  Null when the bundle cannot be loaded, has no skin, or the record
     *  links bones that do not exist. */
    static MeshSkin* create(const std::string& fileName, const std::string& name);
    ~MeshSkin() override;

    /** False, with a log line, when a link or the root names no bone. */
    bool initFromSkinData(const SkinData& skinData);

    size_t getBoneCount() const { return _skinBones.size() + _nodeBones.size(); }
    Bone3D* getBoneByIndex(unsigned int index) const;
    Bone3D* getBoneByName(const std::string& name) const;
    int getBoneIndex(Bone3D* bone) const;
    size_t getSkinBoneCount() const { return _skinBones.size(); }

    Bone3D* getRootBone() const { return _rootBone; }
    void setRootBone(Bone3D* bone) { assignRetained(_rootBone, bone); }
    void addSkinBone(Bone3D* bone) { _skinBones.pushBack(bone); }
    void addNodeBone(Bone3D* bone) { _nodeBones.pushBack(bone); }

    void updateBoneMatrix();
    /** The palette of the current pose; it follows the skin bone count. */
    const Vec4* getMatrixPalette();
    int getMatrixPaletteSize() const { return int(_skinBones.size()) * kPaletteRowsPerBone; }
    void removeAllBones();

private:
    MeshSkin() = default;
    bool linksFormTree(const std::map<int, std::vector<int>>& boneChild) const;

    Vector<Bone3D*> _skinBones;
    Vector<Bone3D*> _nodeBones;
    Bone3D* _rootBone = nullptr;
    std::unique_ptr<Vec4[]> _matrixPalette;
    size_t _paletteRows = 0;
};

/** Skin records by file and skin name, so that a file is read once per run. */
class MeshSkinDataCache {
public:
    static MeshSkinDataCache* getInstance();
    static void destroyInstance();

    const SkinData* getMeshSkinData(const std::string& key) const;
    /** False, with the cache unchanged, when the key is taken. */
    bool addMeshSkinData(const std::string& key, const SkinData& skinData);
    void removeAllMeshSkinData() { _skinData.clear(); }

private:
    std::unordered_map<std::string, SkinData> _skinData;
};

}  // namespace brim
