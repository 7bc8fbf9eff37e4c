#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/fwd.h>

#include "3d/Bundle3DData.h"
#include "3d/BundleReader.h"
#include "foundation/Data.h"

namespace brim {

/**
 * The loader of 3D bundles, in the text form (".c3t", JSON) or the binary
 * form (".c3b"). It holds the last file that loaded; each data reader then
 * hands over the first content of its kind. Main thread only.
 *
 * Files are outside input: every reader checks the shape of what it reads
 * and answers false with a log line naming the file, never reading past
 * its storage.
 */
class Bundle3D {
public:
    static Bundle3D* getInstance();
    static void destroyInstance();

    /** Loading the file already loaded is free. Callers pass full paths. */
    bool load(const std::string& path);
    void clear();

    // The id is not consulted: each reads the first content of its kind.
    bool loadMeshData(const std::string& id, MeshData* meshdata);
    /** The texture path, prefixed with the model's folder relative to its search path. */
    bool loadMaterialData(const std::string& id, std::string* texturePath);
    bool loadSkinData(const std::string& id, SkinData* skindata);
    bool loadAnimationData(const std::string& id, Animation3DData* animationdata);

    const std::string& getModelRelativePath() const { return _modelRelativePath; }

    /** One row of a binary file's table of sections. */
    struct Reference {
        std::string id;
        uint32_t type = 0;
        uint32_t offset = 0;
    };

private:
    Bundle3D();
    ~Bundle3D();

    void computeModelRelativePath(const std::string& path);
    bool failed(const char* problem) const;

    bool loadJson(const std::string& path);
    bool loadMeshDataJson(MeshData* meshdata);
    bool loadMaterialDataJson(std::string* texturePath);
    bool loadSkinDataJson(SkinData* skindata);
    bool loadAnimationDataJson(Animation3DData* animationdata);
    bool walkSkinNode(const rapidjson::Value& node, SkinData* skindata, int depth);

    bool loadBinary(const std::string& path);
    bool loadMeshDataBinary(MeshData* meshdata);
    bool loadMaterialDataBinary(std::string* texturePath);
    bool loadSkinDataBinary(SkinData* skindata);
    bool loadAnimationDataBinary(Animation3DData* animationdata);
    bool readReferences();
    const Reference* seekToFirstType(uint32_t type);
    bool readBoneLink(SkinData* skindata);

    std::string _modelRelativePath;
    std::string _path;
    std::string _loadingPath;  // the file being loaded or read, for log lines
    std::unique_ptr<char[]> _jsonBuffer;
    std::unique_ptr<rapidjson::Document> _document;
    Data _binaryBuffer;
    BundleReader _binaryReader;
    std::vector<Reference> _references;
    bool _isBinary = false;
};

}  // namespace brim
