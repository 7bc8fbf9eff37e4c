#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace brim {

/** One material of an MTL file. */
struct ObjMaterial {
    std::string name;
    float ambient[3] = {0, 0, 0};
    float diffuse[3] = {0, 0, 0};
    float specular[3] = {0, 0, 0};
    float transmittance[3] = {0, 0, 0};
    float emission[3] = {0, 0, 0};
    float shininess = 1.0f;
    float ior = 1.0f;
    float dissolve = 1.0f;  // 1 is opaque
    int illum = 0;
    std::string ambientTexname;
    std::string diffuseTexname;
    std::string specularTexname;
    std::string normalTexname;
    std::map<std::string, std::string> otherParameters;

    /** Back to the defaults, all but ior. */
    void reset();
};

/** One group of faces: triangles indexing the file's shared vertex pool. */
struct ObjShape {
    std::string name;
    ObjMaterial material;
    std::vector<uint16_t> indices;
};

/** One OBJ file: a pool of unique vertices, and its groups. */
struct ObjShapes {
    std::vector<float> positions;  // 3 per pool vertex
    std::vector<float> normals;    // 3 per pool vertex that has one
    std::vector<float> texcoords;  // 2 per pool vertex that has them
    std::vector<ObjShape> shapes;
};

/**
 * Reads Wavefront OBJ text and the MTL files it names: positions, normals,
 * texture coordinates, faces (as triangle fans), groups, objects and
 * materials; other statements are ignored. Files are outside input: a face
 * that names a vertex not read yet is dropped with a log line.
 */
class ObjLoader {
public:
    /** Pool indices are 16-bit. */
    static constexpr size_t kMaxPoolVertices = 65536;

    /** The error text, empty on success. materialFolder prefixes every MTL name. */
    static std::string loadObj(ObjShapes* shapes, const std::string& fileName, const std::string& materialFolder);
    /** The same from text already in memory; fileName only names it in log lines. */
    static std::string parseObj(ObjShapes* shapes, const std::string& text, const std::string& fileName,
                                const std::string& materialFolder);
    /** Reads folder + fileName straight from the file system. */
    static std::string loadMtl(std::map<std::string, ObjMaterial>* materials, const std::string& fileName,
                               const std::string& folder);
    static void parseMtl(std::map<std::string, ObjMaterial>* materials, const std::string& text);
};

}  // namespace brim
