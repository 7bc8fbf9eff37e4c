// The text bundle form: JSON parsed in place, read member by member with
// every member's presence and type checked before use.
#include <cstring>
#include <iterator>
#include <string>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "3d/Bundle3D.h"
#include "foundation/JsonDepth.h"
#include "foundation/Log.h"
#include "platform/FileUtils.h"

namespace brim {

namespace {

using JsonValue = rapidjson::Value;

// Matched by position with kGLTypeNames, so the two must grow together and keep one order.
constexpr unsigned int kGLTypes[] = {0x1400, 0x1401, 0x1402, 0x1403, 0x1404, 0x1405, 0x1406};
constexpr const char* kGLTypeNames[] = {"GL_BYTE", "GL_UNSIGNED_BYTE", "GL_SHORT", "GL_UNSIGNED_SHORT",
                                        "GL_INT", "GL_UNSIGNED_INT", "GL_FLOAT"};
// A name's position is its slot number, so the order matters: VERTEX_ATTRIB_NORMAL is 3.
constexpr const char* kSlotNames[] = {"VERTEX_ATTRIB_POSITION", "VERTEX_ATTRIB_COLOR",
                                      "VERTEX_ATTRIB_TEX_COORD", "VERTEX_ATTRIB_NORMAL",
                                      "VERTEX_ATTRIB_BLEND_WEIGHT", "VERTEX_ATTRIB_BLEND_INDEX"};
constexpr unsigned int kLargestIndex = 65535;
// Deeper bone trees than this are taken as hostile: each level is a call.
constexpr int kDeepestBoneTree = 512;

unsigned int glTypeOf(const char* name) {
    for (size_t i = 0; i < std::size(kGLTypeNames); ++i) {
        if (std::strcmp(name, kGLTypeNames[i]) == 0) return kGLTypes[i];
    }
    return 0;
}

int slotOf(const char* name) {
    for (size_t i = 0; i < std::size(kSlotNames); ++i) {
        if (std::strcmp(name, kSlotNames[i]) == 0) return int(i);
    }
    return -1;
}

// A missing member and a non-object parent both give null, so lookups can be chained without
// testing each level. The object test comes first because FindMember may only be called on an
// object.
const JsonValue* member(const JsonValue& object, const char* name) {
    if (!object.IsObject()) return nullptr;
    const auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

const JsonValue* arrayMember(const JsonValue& object, const char* name) {
    const JsonValue* value = member(object, name);
    return value && value->IsArray() ? value : nullptr;
}

// Element 0 of an array member, when it is an object.
const JsonValue* firstObject(const JsonValue& object, const char* name) {
    const JsonValue* array = arrayMember(object, name);
    if (!array || array->Empty() || !(*array)[0].IsObject()) return nullptr;
    return &(*array)[0];
}

// The text lies in _jsonBuffer, because the document is parsed in place; copy it if it must
// outlive clear().
const char* stringMember(const JsonValue& object, const char* name) {
    const JsonValue* value = member(object, name);
    return value && value->IsString() ? value->GetString() : nullptr;
}

bool intMember(const JsonValue& object, const char* name, int* out) {
    const JsonValue* value = member(object, name);
    // IsInt refuses 3.0 and anything beyond 32 bits; out then keeps its old value.
    if (!value || !value->IsInt()) return false;
    *out = value->GetInt();
    return true;
}

bool floatMember(const JsonValue& object, const char* name, float* out) {
    const JsonValue* value = member(object, name);
    // Whole numbers count too, so a length written as 2 reads as 2.0.
    if (!value || !value->IsNumber()) return false;
    *out = float(value->GetDouble());
    return true;
}

// Exactly count numbers into out.
bool readFloats(const JsonValue* array, size_t count, float* out) {
    // The size test comes before any write, so out needs room for count floats and no more. A
    // wrong element later on leaves the earlier ones written.
    if (!array || !array->IsArray() || array->Size() != count) return false;
    for (rapidjson::SizeType i = 0; i < count; ++i) {
        if (!(*array)[i].IsNumber()) return false;
        out[i] = float((*array)[i].GetDouble());
    }
    return true;
}

// Up to 16 numbers over the identity, column-major.
bool readMatrix(const JsonValue* array, Mat4* out) {
    *out = Mat4::IDENTITY;
    // The limit keeps the copy inside the 16 elements of m. Twelve numbers replace the first three
    // columns and leave the fourth, the translation, at the identity's 0, 0, 0, 1.
    if (!array || !array->IsArray() || array->Size() > 16) return false;
    return readFloats(array, array->Size(), out->m);
}

}  // namespace

bool Bundle3D::loadJson(const std::string& path) {
    Data data = FileUtils::getInstance()->getDataFromFile(path);
    if (data.isNull()) return failed("cannot be read");
    const size_t size = size_t(data.getSize());
    // One byte more than the file, for the terminator the in-place parser stops at. The parser
    // also writes into this buffer and the document's strings point into it, so it has to live as
    // long as _document.
    _jsonBuffer.reset(new char[size + 1]);
    std::memcpy(_jsonBuffer.get(), data.getBytes(), size);
    _jsonBuffer[size] = '\0';
    _document = std::make_unique<rapidjson::Document>();
    // Bounded nesting: hostile depth reaches neither the parser's nor the
    // node reader's stack.
    rapidjson::InsituStringStream stream(_jsonBuffer.get());
    const JsonParseResult parsed = parseJsonBounded<rapidjson::kParseInsituFlag>(*_document, stream);
    if (!parsed) {
        log("Bundle3D: %s: JSON error: %s", path.c_str(), parsed.describe().c_str());
        clear();
        return false;
    }
    return true;
}

// Uses the first entry of "mesh" and the first of its "body". The output is emptied before the
// first test, so here even a file without a mesh leaves meshdata empty.
bool Bundle3D::loadMeshDataJson(MeshData* meshdata) {
    meshdata->resetData();
    const JsonValue* mesh = firstObject(*_document, "mesh");
    if (!mesh) return failed("no \"mesh\" object");
    const JsonValue* body = firstObject(*mesh, "body");
    if (!body) return failed("the mesh has no \"body\" object");

    int vertexSize = 0, indexCount = 0;
    const JsonValue* vertices = arrayMember(*body, "vertices");
    const JsonValue* indices = arrayMember(*body, "indices");
    const JsonValue* attributes = arrayMember(*mesh, "attributes");
    if (!intMember(*body, "vertexsize", &vertexSize) || vertexSize < 0 || !vertices) {
        return failed("the mesh body needs \"vertexsize\" and \"vertices\"");
    }
    if (!intMember(*body, "indexnum", &indexCount) || indexCount < 0 || !indices) {
        return failed("the mesh body needs \"indexnum\" and \"indices\"");
    }
    if (!attributes) return failed("the mesh has no \"attributes\" array");
    // The stated counts must match the arrays, so the sizes allocated below are bounded by what
    // the file really holds: a "vertexsize" of 1000000 beside 24 numbers is refused here.
    if (vertices->Size() != unsigned(vertexSize) || indices->Size() != unsigned(indexCount)) {
        return failed("\"vertices\" or \"indices\" disagree with \"vertexsize\" or \"indexnum\"");
    }

    meshdata->vertexSizeInFloat = vertexSize;
    meshdata->vertex.resize(size_t(vertexSize));
    if (!readFloats(vertices, size_t(vertexSize), meshdata->vertex.data())) {
        return failed("\"vertices\" holds something other than numbers");
    }
    meshdata->numIndex = indexCount;
    meshdata->indices.resize(size_t(indexCount));
    for (rapidjson::SizeType i = 0; i < unsigned(indexCount); ++i) {
        // Cut to 16 bits, a larger index would wrap onto another vertex.
        if (!(*indices)[i].IsUint() || (*indices)[i].GetUint() > kLargestIndex) {
            return failed("an index is not an integer from 0 to 65535");
        }
        meshdata->indices[i] = uint16_t((*indices)[i].GetUint());
    }

    meshdata->attribCount = int(attributes->Size());
    meshdata->attribs.resize(attributes->Size());
    for (rapidjson::SizeType i = 0; i < attributes->Size(); ++i) {
        const JsonValue& attribute = (*attributes)[i];
        const char* type = stringMember(attribute, "type");
        const char* slot = stringMember(attribute, "attribute");
        MeshVertexAttrib& out = meshdata->attribs[i];
        // As in the binary form: a component count past 64 is no real file's,
        // and the byte size below would overflow for a hostile one.
        if (!intMember(attribute, "size", &out.size) || out.size < 1 || out.size > 64 || !type || !slot) {
            return failed("an attribute needs a \"size\" of 1 to 64, a \"type\" and an \"attribute\"");
        }
        out.attribSizeBytes = out.size * 4;
        out.type = glTypeOf(type);
        out.vertexAttrib = slotOf(slot);
    }
    return true;
}

bool Bundle3D::loadMaterialDataJson(std::string* texturePath) {
    // A model without a material is not an error: it draws untextured.
    if (!member(*_document, "material")) return false;
    // From here on the member exists, so anything missing is a malformed file and is logged. Each
    // step passes null on, and the one test of filename covers a wrong "material", "base" or
    // "filename".
    const JsonValue* material = firstObject(*_document, "material");
    const JsonValue* base = material ? firstObject(*material, "base") : nullptr;
    const char* filename = base ? stringMember(*base, "filename") : nullptr;
    if (!filename) return failed("the material has no \"base\" with a \"filename\"");
    *texturePath = _modelRelativePath + filename;
    return true;
}

// The "skin" array holds two different things: element 0 lists the skin bones, element 1 is the
// root of the bone tree. The list is read first because the tree walk sorts each node by whether
// its name is in it. Without a "skin" member skindata stays untouched and nothing is logged.
bool Bundle3D::loadSkinDataJson(SkinData* skindata) {
    if (!member(*_document, "skin")) return false;
    skindata->resetData();
    const JsonValue* skins = arrayMember(*_document, "skin");
    const JsonValue* bones = skins && !skins->Empty() ? arrayMember((*skins)[0], "bones") : nullptr;
    if (!bones) return failed("the skin has no \"bones\"");
    for (const JsonValue& bone : bones->GetArray()) {
        const char* name = stringMember(bone, "node");
        Mat4 bindShape;
        if (!name || !readMatrix(member(bone, "bindshape"), &bindShape)) {
            return failed("a skin bone needs a \"node\" and a \"bindshape\" of at most 16 numbers");
        }
        skindata->addSkinBoneNames(name);
        skindata->inverseBindPoseMatrices.push_back(bindShape);
    }
    // walkSkinNode writes origins by skin index, so the slots must exist before the walk starts.
    skindata->skinBoneOriginMatrices.resize(skindata->skinBoneNames.size());
    if (skins->Size() < 2) return failed("the skin has no bone tree");
    return walkSkinNode((*skins)[1], skindata, 0);
}

// The node, then each of its children: a skin bone takes the node's
// transform as its origin, any other node becomes a node bone.
bool Bundle3D::walkSkinNode(const JsonValue& node, SkinData* skindata, int depth) {
    // The root is depth 0, so 512 passes and 513 is refused.
    if (depth > kDeepestBoneTree) return failed("the bone tree is too deep");
    const char* name = stringMember(node, "id");
    Mat4 transform;
    // "tansform": the form's own spelling.
    if (!name || !readMatrix(member(node, "tansform"), &transform)) {
        return failed("a skin node needs an \"id\" and a \"tansform\" of at most 16 numbers");
    }
    int index = skindata->getSkinBoneNameIndex(name);
    // The name goes in before its index is asked for; if the parent already added it, the second
    // add changes nothing.
    if (index < 0) {
        skindata->addNodeBoneNames(name);
        skindata->nodeBoneOriginMatrices.push_back(transform);
        index = skindata->getBoneNameIndex(name);
    } else {
        skindata->skinBoneOriginMatrices[size_t(index)] = transform;
    }
    // A node is handled before its children, so the first one to get here is the root and later
    // ones leave the value alone.
    if (skindata->rootBoneIndex < 0) skindata->rootBoneIndex = index;

    const JsonValue* children = member(node, "children");
    if (!children) return true;
    if (!children->IsArray()) return failed("a skin node's \"children\" is not an array");
    for (const JsonValue& child : children->GetArray()) {
        const char* childName = stringMember(child, "id");
        if (!childName) return failed("a skin node's child has no \"id\"");
        // The child is named before the walk enters it, so the link can be stored with the index
        // the recursive call will find again. With 2 skin bones, a root outside them has index 2;
        // if its child is skin bone 0, boneChild[2] receives 0.
        if (skindata->getSkinBoneNameIndex(childName) < 0) skindata->addNodeBoneNames(childName);
        skindata->boneChild[index].push_back(skindata->getBoneNameIndex(childName));
        if (!walkSkinNode(child, skindata, depth + 1)) return false;
    }
    return true;
}

// A missing or empty "animation" answers false without a log line, while a wrong type is logged.
// Only the first animation is read.
bool Bundle3D::loadAnimationDataJson(Animation3DData* animationdata) {
    if (!member(*_document, "animation")) return false;
    animationdata->resetData();
    const JsonValue* animations = arrayMember(*_document, "animation");
    if (!animations) return failed("\"animation\" is not an array");
    if (animations->Empty()) return false;
    const JsonValue& animation = (*animations)[0];
    const JsonValue* bones = arrayMember(animation, "bones");
    if (!floatMember(animation, "length", &animationdata->totalTime) || !bones) {
        return failed("the animation needs a \"length\" and \"bones\"");
    }
    for (const JsonValue& bone : bones->GetArray()) {
        const char* name = stringMember(bone, "boneId");
        if (!name) return failed("an animated bone has no \"boneId\"");
        const JsonValue* keyframes = member(bone, "keyframes");
        // A bone without "keyframes" is allowed and gets no entry in the maps.
        if (!keyframes) continue;
        if (!keyframes->IsArray()) return failed("a bone's \"keyframes\" is not an array");
        for (const JsonValue& keyframe : keyframes->GetArray()) {
            float time = 0.0f;
            if (!floatMember(keyframe, "keytime", &time)) return failed("a keyframe has no \"keytime\"");
            const JsonValue* translation = member(keyframe, "translation");
            const JsonValue* rotation = member(keyframe, "rotation");
            const JsonValue* scale = member(keyframe, "scale");
            float move[3] = {}, turn[4] = {}, resize[3] = {};
            // An absent channel is fine; one that is present must have exactly 3, 4 and 3 numbers.
            // All three are checked before any key is stored, so a bad keyframe adds nothing.
            if ((translation && !readFloats(translation, 3, move)) || (rotation && !readFloats(rotation, 4, turn)) ||
                (scale && !readFloats(scale, 3, resize))) {
                return failed("a keyframe's translation, rotation or scale has the wrong numbers");
            }
            // Keys are stored just for the channels given, so a bone's lists can differ in length:
            // rotation in three keyframes and translation in the first alone give 3 and 1. The
            // zero-filled arrays never stand in for a missing channel.
            if (translation) animationdata->translationKeys[name].push_back({time, Vec3(move)});
            if (rotation) animationdata->rotationKeys[name].push_back({time, Quaternion(turn)});
            if (scale) animationdata->scaleKeys[name].push_back({time, Vec3(resize)});
        }
    }
    return true;
}

}  // namespace brim
