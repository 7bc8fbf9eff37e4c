/*
 * Turns a model description held in memory into the bytes of a .c3b file or the text of a .c3t
 * file. toC3b packs the mesh, material, skin and animation sections with ByteWriter, which appends
 * to one string, and hands them to c3bFile, which works out where the sections land. toC3t builds
 * the same content as JSON with the help of jsonArray, jsonNode and number. Nothing is validated
 * on the way, so a caller can also pass c3bFile hand-made sections whose counts do not match their
 * data.
 */
#pragma once

// Writes 3D bundles for tests and benchmarks: the binary form byte by byte,
// and one model description in both forms, so that the two readers can be
// held to the same records.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace bundletest {

// Little-endian primitives of the binary form.
class ByteWriter {
public:
    // The writing calls return the writer itself, so a section can be written as one chain in file
    // order.
    ByteWriter& u8(uint8_t value) { return raw(&value, 1); }
    ByteWriter& u32(uint32_t value) { return raw(&value, 4); }
    ByteWriter& f32(float value) { return raw(&value, 4); }
    ByteWriter& floats(const std::vector<float>& values) {
        for (float value : values) f32(value);
        return *this;
    }
    // Writes neither a count nor padding: the caller puts the count first, and an odd number of
    // indices leaves whatever follows off a 4-byte boundary.
    ByteWriter& u16s(const std::vector<uint16_t>& values) {
        for (uint16_t value : values) raw(&value, 2);
        return *this;
    }
    // A string is its length in bytes as a u32, then the characters without a terminator, so
    // "bone" takes 8 bytes.
    ByteWriter& str(const std::string& text) {
        u32(uint32_t(text.size()));
        _bytes += text;
        return *this;
    }
    ByteWriter& bytes(const std::string& more) {
        _bytes += more;
        return *this;
    }
    // Refers to the writer's own string, so the result of a chain on a temporary writer has to be
    // copied within the same statement.
    const std::string& data() const { return _bytes; }

private:
    // Copies the value as it lies in memory, so the output is little-endian on a little-endian
    // machine.
    ByteWriter& raw(const void* value, size_t size) {
        _bytes.append(static_cast<const char*>(value), size);
        return *this;
    }
    std::string _bytes;
};

constexpr uint32_t kAnimationType = 3;
constexpr uint32_t kMaterialType = 16;
constexpr uint32_t kMeshType = 34;
constexpr uint32_t kSkinType = 36;

struct Section {
    std::string id;
    uint32_t type;
    std::string bytes;
};

// Header, reference table and sections, each at the offset its reference gives.
inline std::string c3bFile(const std::vector<Section>& sections, uint8_t major = 0, uint8_t minor = 2) {
    // The table opens with the 4-byte section count. An entry is the length-prefixed id followed
    // by 8 bytes of type and offset.
    size_t tableSize = 4;
    for (const Section& section : sections) tableSize += 4 + section.id.size() + 8;
    // Offsets count from the start of the file, so the 6 bytes of signature and version are
    // included. One section named "m" makes a table of 4 + 4 + 1 + 8 = 17 bytes and begins at byte
    // 23.
    size_t offset = 6 + tableSize;
    ByteWriter out;
    // The explicit length keeps the zero byte that ends the signature; a plain literal would stop
    // before it.
    out.bytes(std::string("C3B\0", 4)).u8(major).u8(minor).u32(uint32_t(sections.size()));
    for (const Section& section : sections) {
        out.str(section.id).u32(section.type).u32(uint32_t(offset));
        offset += section.bytes.size();
    }
    // The bodies must go out in the order of the loop above, because the offsets were summed in
    // that order.
    for (const Section& section : sections) out.bytes(section.bytes);
    return out.data();
}

struct Attribute {
    uint32_t slot;
    uint32_t size;
};

// The two data counts are of single values, not of vertices or triangles: squareModel writes 20
// floats for its 4 vertices and 6 indices for its 2 triangles.
inline std::string meshSection(const std::vector<Attribute>& attribs, const std::vector<float>& vertices,
                               const std::vector<uint16_t>& indices) {
    ByteWriter out;
    out.u32(uint32_t(attribs.size()));
    for (const Attribute& attrib : attribs) out.u32(attrib.slot).u32(attrib.size);
    out.u32(uint32_t(vertices.size())).floats(vertices).u32(uint32_t(indices.size())).u16s(indices);
    return out.data();
}

// The identity unless changed; elements 12 to 14 hold the translation.
struct Matrix {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static Matrix translation(float x, float y, float z) {
        Matrix result;
        result.m[12] = x;
        result.m[13] = y;
        result.m[14] = z;
        return result;
    }
};

// Holds its children by value, so adding a sibling may move the others and leave pointers to them
// dangling.
struct SkinNode {
    std::string id;
    Matrix transform;
    std::vector<SkinNode> children;
};

// The time is a fraction of the animation's length, from 0 to 1, and the rotation is x, y, z, w.
// The binary form stores the fields in this order as 11 floats, 44 bytes.
struct Keyframe {
    float time;
    float rotation[4];
    float scale[3];
    float translation[3];
};

// One model in terms both forms can say.
struct Model {
    std::vector<Attribute> attribs;
    std::vector<float> vertices;
    std::vector<uint16_t> indices;
    std::string texture;
    std::vector<std::pair<std::string, Matrix>> skinBones;  // name, inverse bind pose
    SkinNode boneTree;
    // While this is false, both writers leave out skinBones and boneTree, whatever they hold.
    bool hasSkin = false;
    float animationLength = 0;
    std::vector<std::pair<std::string, std::vector<Keyframe>>> animatedBones;
    bool hasAnimation = false;
};

inline const char* slotName(uint32_t slot) {
    static const char* const names[] = {"VERTEX_ATTRIB_POSITION", "VERTEX_ATTRIB_COLOR",
                                        "VERTEX_ATTRIB_TEX_COORD", "VERTEX_ATTRIB_NORMAL",
                                        "VERTEX_ATTRIB_BLEND_WEIGHT", "VERTEX_ATTRIB_BLEND_INDEX"};
    return slot < 6 ? names[slot] : "VERTEX_ATTRIB_UNKNOWN";
}

// Shortest text that reads back as the same float.
inline std::string number(float value) {
    char text[32];
    // Nine significant digits identify any finite float, so 0.1f becomes 0.100000001 and survives
    // the round trip. Infinities and NaN have no JSON form and must not get here.
    std::snprintf(text, sizeof text, "%.9g", double(value));
    return text;
}

// A count of 0 gives "[]" without touching the pointer, so an empty vector's data() is fine here.
template <class T>
std::string jsonArray(const T* values, size_t count) {
    std::string out = "[";
    for (size_t i = 0; i < count; ++i) {
        if (i) out += ",";
        if constexpr (std::is_floating_point_v<T>) {
            out += number(values[i]);
        } else {
            out += std::to_string(values[i]);
        }
    }
    return out + "]";
}

// Nests the tree by recursion, where the binary form flattens it into links. Ids are inserted
// without escaping, so they must not contain quotes or backslashes.
inline std::string jsonNode(const SkinNode& node) {
    std::string out = "{\"id\":\"" + node.id + "\",\"tansform\":" + jsonArray(node.transform.m, 16);
    if (!node.children.empty()) {
        out += ",\"children\":[";
        for (size_t i = 0; i < node.children.size(); ++i) out += (i ? "," : "") + jsonNode(node.children[i]);
        out += "]";
    }
    return out + "}";
}

// The skin array holds two unlike elements: first the object listing the bones, then the root node
// with its tree. As in the binary form, "vertexsize" is the number of floats.
inline std::string toC3t(const Model& model) {
    std::string out = "{\"version\":\"1.2\",\"mesh\":[{\"attributes\":[";
    for (size_t i = 0; i < model.attribs.size(); ++i) {
        out += std::string(i ? "," : "") + "{\"size\":" + std::to_string(model.attribs[i].size) +
               ",\"type\":\"GL_FLOAT\",\"attribute\":\"" + slotName(model.attribs[i].slot) + "\"}";
    }
    out += "],\"body\":[{\"vertices\":" + jsonArray(model.vertices.data(), model.vertices.size()) +
           ",\"vertexsize\":" + std::to_string(model.vertices.size()) +
           ",\"indices\":" + jsonArray(model.indices.data(), model.indices.size()) +
           ",\"indexnum\":" + std::to_string(model.indices.size()) + "}]}]";
    if (!model.texture.empty()) {
        out += ",\"material\":[{\"base\":[{\"filename\":\"" + model.texture + "\"}]}]";
    }
    if (model.hasSkin) {
        out += ",\"skin\":[{\"defaultpart\":\"body\",\"bones\":[";
        for (size_t i = 0; i < model.skinBones.size(); ++i) {
            out += std::string(i ? "," : "") + "{\"node\":\"" + model.skinBones[i].first +
                   "\",\"bindshape\":" + jsonArray(model.skinBones[i].second.m, 16) + "}";
        }
        out += "]}," + jsonNode(model.boneTree) + "]";
    }
    if (model.hasAnimation) {
        out += ",\"animation\":[{\"id\":\"take\",\"length\":" + number(model.animationLength) + ",\"bones\":[";
        for (size_t b = 0; b < model.animatedBones.size(); ++b) {
            out += std::string(b ? "," : "") + "{\"boneId\":\"" + model.animatedBones[b].first + "\",\"keyframes\":[";
            const auto& keys = model.animatedBones[b].second;
            for (size_t k = 0; k < keys.size(); ++k) {
                out += std::string(k ? "," : "") + "{\"keytime\":" + number(keys[k].time) +
                       ",\"rotation\":" + jsonArray(keys[k].rotation, 4) + ",\"scale\":" + jsonArray(keys[k].scale, 3) +
                       ",\"translation\":" + jsonArray(keys[k].translation, 3) + "}";
            }
            out += "]}";
        }
        out += "]}]";
    }
    return out + "}";
}

// Walks the tree depth first and writes a child's id, its parent's id and its transform per link.
// The root has no link of its own, so a root with four bones in a chain below it gives a count of
// 4.
inline void writeLinks(ByteWriter* out, const SkinNode& parent, uint32_t* count) {
    for (const SkinNode& child : parent.children) {
        out->str(child.id).str(parent.id);
        for (float value : child.transform.m) out->f32(value);
        ++*count;
        writeLinks(out, child, count);
    }
}

inline std::string toC3b(const Model& model) {
    std::vector<Section> sections = {{"mesh", kMeshType, meshSection(model.attribs, model.vertices, model.indices)}};
    if (!model.texture.empty()) sections.push_back({"material", kMaterialType, ByteWriter().str(model.texture).data()});
    if (model.hasSkin) {
        ByteWriter skin;
        skin.str("body");
        // The bind shape is the identity. The loop binds to a member of the temporary Matrix,
        // which keeps the temporary alive until the loop ends.
        for (float value : Matrix().m) skin.f32(value);
        skin.u32(uint32_t(model.skinBones.size()));
        for (const auto& [name, matrix] : model.skinBones) {
            skin.str(name);
            for (float value : matrix.m) skin.f32(value);
        }
        skin.str(model.boneTree.id);
        for (float value : model.boneTree.transform.m) skin.f32(value);
        // The link count comes before the links but is known only after the walk, so they are
        // collected in a writer of their own.
        ByteWriter links;
        uint32_t linkCount = 0;
        writeLinks(&links, model.boneTree, &linkCount);
        skin.u32(linkCount).bytes(links.data());
        sections.push_back({"skin", kSkinType, skin.data()});
    }
    if (model.hasAnimation) {
        ByteWriter animation;
        animation.str("take").f32(model.animationLength).u32(uint32_t(model.animatedBones.size()));
        for (const auto& [name, keys] : model.animatedBones) {
            animation.str(name).u32(uint32_t(keys.size()));
            for (const Keyframe& key : keys) {
                animation.f32(key.time);
                for (float value : key.rotation) animation.f32(value);
                for (float value : key.scale) animation.f32(value);
                for (float value : key.translation) animation.f32(value);
            }
        }
        sections.push_back({"take", kAnimationType, animation.data()});
    }
    return c3bFile(sections);
}

// A grid of vertexCount vertices (position, normal, texcoord, blend weight
// and index) in triangles, skinned to a chain of bones, with an animation of
// keysPerBone keys on each bone: the shape of a real character model.
inline Model gridModel(int vertexCount, int boneCount, int keysPerBone) {
    // boneCount must be at least 1, since it is used as a divisor, and keysPerBone at least 2,
    // since the key times divide by keysPerBone - 1. Indices are 16 bits wide, so vertexCount must
    // not exceed 65536.
    Model model;
    model.attribs = {{0, 3}, {3, 3}, {2, 2}, {4, 4}, {5, 4}};
    const int columns = 256;
    model.vertices.reserve(size_t(vertexCount) * 16);
    for (int i = 0; i < vertexCount; ++i) {
        const float x = float(i % columns), y = float(i / columns);
        const float bone = float(i % boneCount);
        const float vertex[16] = {x, y, 0.5f * x - y, 0, 0, 1, x / columns, y / columns, 0.75f, 0.25f, 0, 0,
                                  bone, float((i + 1) % boneCount), 0, 0};
        model.vertices.insert(model.vertices.end(), vertex, vertex + 16);
    }
    // Emits one grid cell per vertex that has a right, a lower and a diagonal neighbour. For 600
    // vertices i runs to 342, and skipping 255 leaves 342 cells and 2052 indices.
    for (int i = 0; i + columns + 1 < vertexCount; ++i) {
        // The last column has no right neighbour; without the skip its triangles would stretch
        // across to the next row.
        if (i % columns == columns - 1) continue;
        const uint16_t a = uint16_t(i), b = uint16_t(i + 1), c = uint16_t(i + columns), d = uint16_t(i + columns + 1);
        model.indices.insert(model.indices.end(), {a, b, c, b, d, c});
    }
    model.texture = "skin.png";
    model.hasSkin = true;
    SkinNode* parent = &model.boneTree;
    model.boneTree = {"root", Matrix(), {}};
    for (int b = 0; b < boneCount; ++b) {
        const std::string name = "bone" + std::to_string(b);
        model.skinBones.push_back({name, Matrix::translation(-float(b), 0, 0)});
        parent->children.push_back({name, Matrix::translation(1, 0, 0), {}});
        // The pointer stays valid because a parent on the chain gets a single child, and the walk
        // moves on before anything else is added.
        parent = &parent->children.back();
    }
    model.hasAnimation = true;
    model.animationLength = 2.5f;
    for (int b = 0; b < boneCount; ++b) {
        std::vector<Keyframe> keys;
        for (int k = 0; k < keysPerBone; ++k) {
            // Spreads the keys evenly with both ends included: three keys fall at 0, 0.5 and 1.
            const float t = float(k) / float(keysPerBone - 1);
            keys.push_back({t, {0, 0, 0.1f * t, 1}, {1, 1, 1 + t}, {t, 0, float(b)}});
        }
        model.animatedBones.push_back({"bone" + std::to_string(b), keys});
    }
    return model;
}

}  // namespace bundletest
