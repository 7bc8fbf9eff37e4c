// The binary bundle form: a header, a table of sections by type and offset,
// then the sections. Every count is compared with the bytes that remain
// before anything is sized from it.
#include <cstring>
#include <string>

#include "3d/Bundle3D.h"
#include "foundation/Log.h"
#include "platform/FileUtils.h"

namespace brim {

namespace {

// The closing zero byte is part of the signature, so it is compared with memcmp over four bytes
// rather than as a string.
constexpr char kSignature[4] = {'C', '3', 'B', '\0'};
// Section types as the reference table stores them; seekToFirstType looks them up.
constexpr uint32_t kAnimationSection = 3;
constexpr uint32_t kMaterialSection = 16;
constexpr uint32_t kMeshSection = 34;
constexpr uint32_t kSkinSection = 36;

// The fewest bytes each repeated element can take, to bound counts.
constexpr uint32_t kReferenceBytes = 4 + 1 + 4 + 4;  // a non-empty id, type, offset
constexpr uint32_t kAttributeBytes = 4 + 4;
constexpr uint32_t kMatrixBytes = 16 * 4;
// A name takes at least 4 bytes even when empty, so a skin bone needs 4 + 64 = 68.
constexpr uint32_t kSkinBoneBytes = 4 + kMatrixBytes;
constexpr uint32_t kLinkBytes = 4 + 4 + kMatrixBytes;
constexpr uint32_t kAnimatedBoneBytes = 4 + 4;
// Eleven floats, 44 bytes: time, rotation, scale and translation, in the order
// loadAnimationDataBinary unpacks them.
constexpr uint32_t kKeyframeBytes = 4 * (1 + 4 + 3 + 3);

// Whether count elements of at least elementBytes each can still be there.
bool fits(const BundleReader& reader, uint32_t count, uint32_t elementBytes) {
    // The product is taken in 64 bits: 1073741824 elements of 4 bytes would wrap to 0 in 32 bits
    // and pass.
    return uint64_t(count) * elementBytes <= uint64_t(reader.remaining());
}

bool readMat4(BundleReader& reader, Mat4* out) { return reader.readMatrix(out->m); }

}  // namespace

// Expects load() to have set _isBinary already, because clear() picks what to release by that
// flag. Once the file is read, each failure clears the buffer and the table, so no half-read
// bundle stays behind.
bool Bundle3D::loadBinary(const std::string& path) {
    _binaryBuffer = FileUtils::getInstance()->getDataFromFile(path);
    if (_binaryBuffer.isNull()) return failed("cannot be read");
    _binaryReader.init(reinterpret_cast<const char*>(_binaryBuffer.getBytes()), _binaryBuffer.getSize());

    char signature[4] = {};
    uint8_t version[2] = {};
    if (!_binaryReader.readExactly(signature, 1, 4) || std::memcmp(signature, kSignature, 4) != 0) {
        clear();
        return failed("not a binary bundle (no C3B signature)");
    }
    // Accepts a first byte of 0 with a second of 1 or 2; both versions are read with the same
    // layout from here on.
    if (!_binaryReader.readExactly(version, 1, 2) || version[0] != 0 || (version[1] != 1 && version[1] != 2)) {
        clear();
        return failed("unsupported version");
    }
    if (!readReferences()) {
        clear();
        return false;
    }
    return true;
}

bool Bundle3D::readReferences() {
    uint32_t count = 0;
    if (!_binaryReader.read(&count)) return failed("no reference count");
    // Tested before the table is allocated. With 100 bytes left, 7 references (91 bytes) pass and
    // 8 (104 bytes) do not.
    if (!fits(_binaryReader, count, kReferenceBytes)) return failed("more references than the file holds");
    _references.assign(count, Reference());
    for (Reference& reference : _references) {
        reference.id = _binaryReader.readString();
        if (reference.id.empty() || !_binaryReader.read(&reference.type) || !_binaryReader.read(&reference.offset)) {
            return failed("a reference is empty or cut short");
        }
        // Checked here for the whole table, so a bad offset refuses the file at load time, even
        // for a section that is never asked for.
        if (reference.offset > uint64_t(_binaryReader.length())) return failed("a reference points past the end");
    }
    return true;
}

// Returns null both for an absent section and for a failed seek, and logs neither; the loaders
// pass that on as a plain false. On success the reader stands at the section's first byte, so the
// caller must read its fields in file order.
const Bundle3D::Reference* Bundle3D::seekToFirstType(uint32_t type) {
    for (const Reference& reference : _references) {
        if (reference.type == type) {
            return _binaryReader.seek(long(reference.offset), 0) ? &reference : nullptr;
        }
    }
    return nullptr;
}

// Reads attributes, vertex floats and indices in that order. Without a mesh section meshdata is
// left as it was; a failure after the reset can leave it partly filled, so its content counts only
// when the answer is true.
bool Bundle3D::loadMeshDataBinary(MeshData* meshdata) {
    if (!seekToFirstType(kMeshSection)) return false;
    meshdata->resetData();
    BundleReader& reader = _binaryReader;

    uint32_t attribCount = 0;
    if (!reader.read(&attribCount) || attribCount == 0 || !fits(reader, attribCount, kAttributeBytes)) {
        return failed("the mesh's attribute count is missing, zero or too large");
    }
    meshdata->attribs.resize(attribCount);
    meshdata->attribCount = int(attribCount);
    for (MeshVertexAttrib& attrib : meshdata->attribs) {
        uint32_t usage = 0, size = 0;
        if (!reader.read(&usage) || !reader.read(&size)) return failed("a mesh attribute is cut short");
        // The slot and the component count are small numbers in any real
        // file; checked before the byte size is worked out, which a hostile
        // count would overflow.
        if (size > 64 || usage > 64) return failed("a mesh attribute has an impossible size or slot");
        // The section carries no component type, so each attribute is taken as floats: size 3
        // gives 12 bytes.
        attrib = {int(size), 0x1406 /* GL_FLOAT */, int(usage), int(size) * 4};
    }

    uint32_t floatCount = 0;
    if (!reader.read(&floatCount) || floatCount == 0 || !fits(reader, floatCount, 4)) {
        return failed("the mesh's float count is missing, zero or more than the file holds");
    }
    // Counts single floats, not vertices: 100 vertices of 8 floats give 800.
    meshdata->vertexSizeInFloat = int(floatCount);
    meshdata->vertex.resize(floatCount);
    if (!reader.readExactly(meshdata->vertex.data(), 4, floatCount)) return failed("the vertices are cut short");

    uint32_t indexCount = 0;
    // Unlike the attribute and float counts, an index count of zero is accepted.
    if (!reader.read(&indexCount) || !fits(reader, indexCount, 2)) {
        return failed("the mesh's index count is missing or more than the file holds");
    }
    meshdata->numIndex = int(indexCount);
    meshdata->indices.resize(indexCount);
    if (!reader.readExactly(meshdata->indices.data(), 2, indexCount)) return failed("the indices are cut short");
    return true;
}

bool Bundle3D::loadMaterialDataBinary(std::string* texturePath) {
    if (!seekToFirstType(kMaterialSection)) return false;
    const std::string filename = _binaryReader.readString();
    if (filename.empty()) return failed("the material names no texture");
    *texturePath = _modelRelativePath + filename;
    return true;
}

bool Bundle3D::loadSkinDataBinary(SkinData* skindata) {
    if (!seekToFirstType(kSkinSection)) return false;
    skindata->resetData();
    BundleReader& reader = _binaryReader;

    Mat4 bindShape;
    // The string is not used, but reading it moves the reader on to the bind shape, which is
    // likewise read just to get past it.
    reader.readString();
    uint32_t boneCount = 0;
    if (!readMat4(reader, &bindShape) || !reader.read(&boneCount) || !fits(reader, boneCount, kSkinBoneBytes)) {
        return failed("the skin's bind shape or bone count is missing or too large");
    }
    // Name and matrix are appended together, so position i in both lists is the same bone.
    for (uint32_t i = 0; i < boneCount; ++i) {
        skindata->skinBoneNames.push_back(reader.readString());
        Mat4 inverseBindPose;
        if (!readMat4(reader, &inverseBindPose)) return failed("a skin bone is cut short");
        skindata->inverseBindPoseMatrices.push_back(inverseBindPose);
    }
    skindata->skinBoneOriginMatrices.resize(boneCount);

    const std::string rootName = reader.readString();
    Mat4 rootTransform;
    uint32_t linkCount = 0;
    if (!readMat4(reader, &rootTransform) || !reader.read(&linkCount) || !fits(reader, linkCount, kLinkBytes)) {
        return failed("the skin's root or link count is missing or too large");
    }
    int rootIndex = skindata->getSkinBoneNameIndex(rootName);
    // The skin bones are complete by now, so node indices no longer shift. With 20 skin bones, a
    // root that is not one of them becomes node bone 0 and gets index 20.
    if (rootIndex >= 0) {
        skindata->skinBoneOriginMatrices[size_t(rootIndex)] = rootTransform;
    } else {
        skindata->addNodeBoneNames(rootName);
        rootIndex = skindata->getBoneNameIndex(rootName);
        skindata->nodeBoneOriginMatrices.push_back(rootTransform);
    }
    skindata->rootBoneIndex = rootIndex;

    for (uint32_t i = 0; i < linkCount; ++i) {
        if (!readBoneLink(skindata)) return failed("a bone link is cut short");
    }
    return true;
}

// One link: the bone takes its transform as its origin and becomes a child
// of its parent; a parent named nowhere else is a node bone with no origin.
bool Bundle3D::readBoneLink(SkinData* skindata) {
    const std::string name = _binaryReader.readString();
    const std::string parentName = _binaryReader.readString();
    Mat4 transform;
    if (!readMat4(_binaryReader, &transform)) return false;
    int index = skindata->getSkinBoneNameIndex(name);
    if (index >= 0) {
        skindata->skinBoneOriginMatrices[size_t(index)] = transform;
    } else {
        skindata->addNodeBoneNames(name);
        index = skindata->getBoneNameIndex(name);
        skindata->nodeBoneOriginMatrices.push_back(transform);
    }
    if (skindata->getSkinBoneNameIndex(parentName) < 0) skindata->addNodeBoneNames(parentName);
    // The first child of a parent creates its list. The skin-first lookup mirrors how index was
    // found, so both ends of the link count alike.
    skindata->boneChild[skindata->getBoneNameIndex(parentName)].push_back(index);
    return true;
}

bool Bundle3D::loadAnimationDataBinary(Animation3DData* animationdata) {
    if (!seekToFirstType(kAnimationSection)) return false;
    animationdata->resetData();
    BundleReader& reader = _binaryReader;

    reader.readString();
    uint32_t boneCount = 0;
    if (!reader.read(&animationdata->totalTime) || !reader.read(&boneCount) ||
        !fits(reader, boneCount, kAnimatedBoneBytes)) {
        return failed("the animation's length or bone count is missing or too large");
    }
    for (uint32_t bone = 0; bone < boneCount; ++bone) {
        const std::string name = reader.readString();
        uint32_t keyCount = 0;
        if (!reader.read(&keyCount) || !fits(reader, keyCount, kKeyframeBytes)) {
            return failed("a bone's keyframe count is missing or too large");
        }
        // A bone with no keyframes gets no entry in the maps, since the entries are created by the
        // pushes below.
        for (uint32_t key = 0; key < keyCount; ++key) {
            float values[11] = {};  // time, rotation x y z w, scale, translation
            if (!reader.readExactly(values, 4, 11)) return failed("a keyframe is cut short");
            const float time = values[0];
            // A binary keyframe holds all three channels, so a bone's three lists grow together.
            animationdata->rotationKeys[name].push_back({time, Quaternion(values + 1)});
            animationdata->scaleKeys[name].push_back({time, Vec3(values + 5)});
            animationdata->translationKeys[name].push_back({time, Vec3(values + 8)});
        }
    }
    return true;
}

}  // namespace brim
