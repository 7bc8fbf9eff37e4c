/*
 * Empties the bundle records and gives bones their numbers by name. Both name lists are searched
 * linearly, and adding a name already in its list does nothing, so repeated mentions keep one
 * index.
 */
#include "3d/Bundle3DData.h"

#include <algorithm>

namespace brim {

namespace {

int indexOf(const std::vector<std::string>& names, const std::string& name) {
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : int(it - names.begin());
}

void addUnique(std::vector<std::string>* names, const std::string& name) {
    if (indexOf(*names, name) < 0) names->push_back(name);
}

}  // namespace

void MeshData::resetData() {
    vertex.clear();
    indices.clear();
    attribs.clear();
    vertexSizeInFloat = 0;
    numIndex = 0;
    attribCount = 0;
}

void SkinData::resetData() { *this = SkinData(); }

void SkinData::addSkinBoneNames(const std::string& name) { addUnique(&skinBoneNames, name); }

void SkinData::addNodeBoneNames(const std::string& name) { addUnique(&nodeBoneNames, name); }

int SkinData::getSkinBoneNameIndex(const std::string& name) const { return indexOf(skinBoneNames, name); }

int SkinData::getBoneNameIndex(const std::string& name) const {
    const int skin = indexOf(skinBoneNames, name);
    if (skin >= 0) return skin;
    const int node = indexOf(nodeBoneNames, name);
    // Node bones follow the skin bones: with 3 skin bones, the second node bone is 3 + 1 = 4.
    // Adding a skin bone later would shift it.
    return node < 0 ? -1 : int(skinBoneNames.size()) + node;
}

void Animation3DData::resetData() { *this = Animation3DData(); }

}  // namespace brim
