#pragma once

// Writes the input as a bundle file and runs every data reader over it:
// whatever the bytes, each reader answers true or false without a crash or
// an over-read, and what a mesh reader accepts agrees with its counts.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "3d/Bundle3D.h"

inline int runBundleReaders(const uint8_t* data, size_t size, const char* extension) {
    static const std::string path = [extension] {
        char folder[] = "/tmp/brim-bundle-fuzz-XXXXXX";
        return std::string(mkdtemp(folder)) + "/model" + extension;
    }();
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    brim::Bundle3D* bundle = brim::Bundle3D::getInstance();
    int agreed = 0;
    if (bundle->load(path)) {
        brim::MeshData mesh;
        if (bundle->loadMeshData("", &mesh)) {
            if (mesh.vertex.size() != size_t(mesh.vertexSizeInFloat) || mesh.indices.size() != size_t(mesh.numIndex) ||
                mesh.attribs.size() != size_t(mesh.attribCount)) {
                std::abort();
            }
            agreed += mesh.numIndex;
        }
        std::string texture;
        brim::SkinData skin;
        brim::Animation3DData animation;
        agreed += bundle->loadMaterialData("", &texture);
        agreed += bundle->loadSkinData("", &skin);
        agreed += bundle->loadAnimationData("", &animation);
    }
    // Every input is a new file to the loader.
    brim::Bundle3D::destroyInstance();
    return agreed == -1;
}
