/*
 * Builds a skeleton from a skin record and turns its current pose into a matrix palette. create()
 * takes the record from the shared data cache or from the bundle, and initFromSkinData() makes the
 * bones, checks their links and only then attaches them. After that, getMatrixPalette() updates
 * the world matrices from the root down and writes the rows of each skin bone. Bone indices run
 * through the skin bones first and then the node bones, in the record as well as in the lookups.
 */
#include "3d/MeshSkin.h"

#include "3d/Bundle3D.h"
#include "foundation/Log.h"
#include "platform/FileUtils.h"

namespace brim {

namespace {

MeshSkinDataCache* s_skinDataCache = nullptr;

// A record may hold fewer matrices than names: the rest are at rest.
const Mat4& matrixOrIdentity(const std::vector<Mat4>& matrices, size_t index) {
    return index < matrices.size() ? matrices[index] : Mat4::IDENTITY;
}

}  // namespace

bool MeshSkin::linksFormTree(const std::map<int, std::vector<int>>& boneChild) const {
    // Checked before any link is made, so a bad record leaves no half tree:
    // every index names a bone, a bone has one parent at most, and no chain
    // of parents comes back to where it started or is too long to walk.
    const size_t count = getBoneCount();
    std::vector<int> parentOf(count, -1);
    for (const auto& [parent, children] : boneChild) {
        // A negative index becomes a huge unsigned one, for which getBoneByIndex() returns null,
        // so it is refused too.
        if (!getBoneByIndex(unsigned(parent))) return false;
        for (int child : children) {
            if (!getBoneByIndex(unsigned(child)) || parentOf[size_t(child)] >= 0) return false;
            parentOf[size_t(child)] = parent;
        }
    }
    for (size_t bone = 0; bone < count; ++bone) {
        size_t steps = 0;
        for (int up = parentOf[bone]; up >= 0; up = parentOf[size_t(up)]) {
            // A chain without a loop has fewer steps than there are bones, so exceeding count
            // means a cycle: with three bones linked 0 to 1, 1 to 2 and 2 to 0, the fourth step
            // fails. The other limit bounds the depth: 512 steps pass, 513 do not.
            if (++steps > count || steps > size_t(kDeepestBoneChain)) return false;
        }
    }
    return true;
}

MeshSkin* MeshSkin::create(const std::string& fileName, const std::string& name) {
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(fileName);
    const std::string key = fullPath + "#" + name;
    MeshSkinDataCache* cache = MeshSkinDataCache::getInstance();
    // Declared outside the branch below because skinData may point to it until the end of the
    // call. That address later tells a fresh record from a cached one.
    SkinData loaded;
    const SkinData* skinData = cache->getMeshSkinData(key);
    if (!skinData) {
        Bundle3D* bundle = Bundle3D::getInstance();
        if (!bundle->load(fullPath) || !bundle->loadSkinData(name, &loaded)) return nullptr;
        skinData = &loaded;
    }
    auto* skin = new MeshSkin();
    if (!skin->initFromSkinData(*skinData)) {
        log("MeshSkin: the skin of %s has bone links that name no bone, form no tree or chain more than %d "
            "deep",
            fullPath.c_str(), kDeepestBoneChain);
        delete skin;
        return nullptr;
    }
    // Stored only after initFromSkinData() has accepted it, so a refused record never enters the
    // cache.
    if (skinData == &loaded) cache->addMeshSkinData(key, loaded);
    skin->autorelease();
    return skin;
}

MeshSkin::~MeshSkin() { removeAllBones(); }

bool MeshSkin::initFromSkinData(const SkinData& skinData) {
    removeAllBones();
    for (size_t i = 0; i < skinData.skinBoneNames.size(); ++i) {
        Bone3D* bone = Bone3D::create(skinData.skinBoneNames[i]);
        bone->setInverseBindPose(matrixOrIdentity(skinData.inverseBindPoseMatrices, i));
        bone->setOriPose(matrixOrIdentity(skinData.skinBoneOriginMatrices, i));
        addSkinBone(bone);
    }
    // Node bones get no inverse bind pose: the palette is written from the skin bones alone.
    for (size_t j = 0; j < skinData.nodeBoneNames.size(); ++j) {
        Bone3D* bone = Bone3D::create(skinData.nodeBoneNames[j]);
        bone->setOriPose(matrixOrIdentity(skinData.nodeBoneOriginMatrices, j));
        addNodeBone(bone);
    }
    Bone3D* root = getBoneByIndex(unsigned(skinData.rootBoneIndex));
    // Runs after both loops because links may name bones of either list. On failure the bones stay
    // unlinked and no root is set; create() then deletes the skin.
    if (!root || !linksFormTree(skinData.boneChild)) return false;
    for (const auto& [parent, children] : skinData.boneChild) {
        for (int child : children) getBoneByIndex(unsigned(parent))->attachChild(getBoneByIndex(unsigned(child)));
    }
    setRootBone(root);
    root->resetPose();
    return true;
}

Bone3D* MeshSkin::getBoneByIndex(unsigned int index) const {
    if (index < _skinBones.size()) return _skinBones.at(index);
    // With 3 skin bones and 2 node bones, index 4 becomes 1, the second node bone, and index 5
    // becomes 2, which gives null.
    index -= unsigned(_skinBones.size());
    return index < _nodeBones.size() ? _nodeBones.at(index) : nullptr;
}

Bone3D* MeshSkin::getBoneByName(const std::string& name) const {
    // Skin bones are searched first, so they win when a node bone has the same name.
    for (const Vector<Bone3D*>* bones : {&_skinBones, &_nodeBones}) {
        for (Bone3D* bone : *bones) {
            if (bone->getName() == name) return bone;
        }
    }
    return nullptr;
}

// The inverse of getBoneByIndex(): a node bone's position is shifted by the number of skin bones,
// and a bone in neither list gives -1.
int MeshSkin::getBoneIndex(Bone3D* bone) const {
    const ssize_t skin = _skinBones.getIndex(bone);
    if (skin >= 0) return int(skin);
    const ssize_t node = _nodeBones.getIndex(bone);
    return node >= 0 ? int(_skinBones.size() + size_t(node)) : -1;
}

void MeshSkin::updateBoneMatrix() {
    if (!_rootBone) return;
    _rootBone->setWorldMatDirty(true);
    _rootBone->updateWorldMat();
}

// The skin owns the returned array and overwrites it on the next call. The pointer goes stale when
// removeAllBones() runs or when a call follows a change in the number of skin bones.
const Vec4* MeshSkin::getMatrixPalette() {
    updateBoneMatrix();
    const size_t rows = size_t(getMatrixPaletteSize());
    if (!_matrixPalette || rows != _paletteRows) {
        _matrixPalette.reset(new Vec4[rows == 0 ? 1 : rows]);
        _paletteRows = rows;
    }
    for (size_t i = 0; i < _skinBones.size(); ++i) {
        Bone3D* bone = _skinBones.at(i);
        // Bones outside the root's tree never got a world update.
        bone->getWorldMat();
        // Skin bone 5 starts at row 15 and fills rows 15 to 17, so the order of the skin bones
        // must match the bone indices in the vertices.
        bone->updateJointMatrix(&_matrixPalette[i * kPaletteRowsPerBone]);
    }
    return _matrixPalette.get();
}

void MeshSkin::removeAllBones() {
    _skinBones.clear();
    _nodeBones.clear();
    _matrixPalette.reset();
    _paletteRows = 0;
    // The root is retained separately from the lists, so clearing them does not release this
    // reference.
    assignRetained(_rootBone, static_cast<Bone3D*>(nullptr));
}

MeshSkinDataCache* MeshSkinDataCache::getInstance() {
    if (!s_skinDataCache) s_skinDataCache = new MeshSkinDataCache();
    return s_skinDataCache;
}

void MeshSkinDataCache::destroyInstance() {
    delete s_skinDataCache;
    s_skinDataCache = nullptr;
}

// The pointer refers to the stored record. It survives later insertions, but not
// removeAllMeshSkinData() or destroyInstance().
const SkinData* MeshSkinDataCache::getMeshSkinData(const std::string& key) const {
    const auto found = _skinData.find(key);
    return found == _skinData.end() ? nullptr : &found->second;
}

bool MeshSkinDataCache::addMeshSkinData(const std::string& key, const SkinData& skinData) {
    // emplace() leaves an existing record as it is, so pointers handed out earlier keep seeing the
    // same data.
    return _skinData.emplace(key, skinData).second;
}

}  // namespace brim
