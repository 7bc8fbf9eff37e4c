#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "3d/MeshVertexAttrib.h"
#include "foundation/math/Mat4.h"
#include "foundation/math/Quaternion.h"
#include "foundation/math/Vec3.h"

namespace brim {

/** One mesh as a bundle stores it. */
struct MeshData {
    std::vector<float> vertex;  // interleaved
    int vertexSizeInFloat = 0;  // floats in the whole array, not per vertex
    std::vector<uint16_t> indices;
    int numIndex = 0;
    std::vector<MeshVertexAttrib> attribs;
    int attribCount = 0;

    void resetData();
};

/**
 * One skin as a bundle stores it. Bone indices count the skin bones (those
 * with a place in the matrix palette) first: index n + j is node bone j,
 * where n is the number of skin bones.
 */
struct SkinData {
    std::vector<std::string> skinBoneNames;
    std::vector<std::string> nodeBoneNames;
    std::vector<Mat4> inverseBindPoseMatrices;  // one per skin bone
    std::vector<Mat4> skinBoneOriginMatrices;   // one per skin bone
    std::vector<Mat4> nodeBoneOriginMatrices;   // in the order node bones get a transform
    std::map<int, std::vector<int>> boneChild;  // parent index -> child indices
    int rootBoneIndex = -1;

    void resetData();
    void addSkinBoneNames(const std::string& name);
    void addNodeBoneNames(const std::string& name);
    /** The name's position among the skin bones, or -1. */
    int getSkinBoneNameIndex(const std::string& name) const;
    /** The name's bone index (skin bones first), or -1. */
    int getBoneNameIndex(const std::string& name) const;
};

/** One skeletal animation as a bundle stores it; key times are fractions of
 *  the animation, and each bone's keys keep file order. */
struct Animation3DData {
    struct Vec3Key {
        float time = 0.0f;
        Vec3 key;
    };
    struct QuatKey {
        float time = 0.0f;
        Quaternion key;
    };

    std::map<std::string, std::vector<Vec3Key>> translationKeys;
    std::map<std::string, std::vector<QuatKey>> rotationKeys;
    std::map<std::string, std::vector<Vec3Key>> scaleKeys;
    float totalTime = 0.0f;

    void resetData();
};

}  // namespace brim
