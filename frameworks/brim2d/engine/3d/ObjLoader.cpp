/*
 * Turns OBJ text into one shared vertex pool plus a list of index groups, and MTL text into a map
 * of materials by name. forEachLine cuts the text into lines, keyword picks the statement and
 * Tokens reads its values. ObjParser collects raw positions, normals and texture coordinates and
 * holds back the faces of the open group; closeGroup then cuts them into triangles, and poolIndex
 * gives each distinct combination of indices one pool slot. Statements take effect in file order,
 * so a face can use just the vertices, and usemtl just the library, read before it.
 */
#include "3d/ObjLoader.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>
#include <tuple>

#include "foundation/Log.h"
#include "foundation/Utils.h"
#include "platform/FileUtils.h"

namespace brim {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
// A carriage return ends a token but is not a blank, so lines ending in CRLF give the same words
// as lines ending in a bare LF.
bool endsToken(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string cannotOpen(const std::string& path) { return "Cannot open file [" + path + "]\n"; }

// Calls handle(line) for every line that is neither empty nor a comment,
// leading blanks skipped. Lines are taken whole, however long.
template <class Handler>
void forEachLine(std::string_view text, Handler handle) {
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
        if (line.empty() || line.front() == '#') continue;
        handle(line);
    }
}

// Reads the tokens of one line, left to right.
class Tokens {
public:
    explicit Tokens(std::string_view text) : _text(text) {}

    // Skips carriage returns as well as blanks, so the CR left at the end of a CRLF line does not
    // count as another token. After a false result the next word() holds at least one character,
    // which is what lets the loop in readFace finish.
    bool atEnd() {
        skipSeparators();
        return _text.empty();
    }
    std::string word() {
        while (!_text.empty() && isBlank(_text.front())) _text.remove_prefix(1);
        size_t length = 0;
        while (length < _text.size() && !endsToken(_text[length])) ++length;
        std::string token(_text.substr(0, length));
        _text.remove_prefix(length);
        return token;
    }
    float number() { return float(utils::atof(word().c_str())); }
    void numbers(float* out, int count) {
        for (int i = 0; i < count; ++i) out[i] = number();
    }
    int integer() { return int(std::strtol(word().c_str(), nullptr, 10)); }
    /** The rest of the line after the blanks, less trailing line ends. */
    std::string rest() {
        while (!_text.empty() && isBlank(_text.front())) _text.remove_prefix(1);
        while (!_text.empty() && (_text.back() == '\r' || _text.back() == '\n')) _text.remove_suffix(1);
        return std::string(_text);
    }

private:
    void skipSeparators() {
        while (!_text.empty() && endsToken(_text.front())) _text.remove_prefix(1);
    }
    std::string_view _text;
};

// True when the line starts with the keyword as a word of its own; rest is
// then what follows it.
bool keyword(std::string_view line, std::string_view name, std::string_view* rest) {
    if (line.substr(0, name.size()) != name) return false;
    // Without this test "vn 0 1 0" would pass for a "v" statement. A line holding the keyword
    // alone also matches and leaves rest empty.
    if (line.size() > name.size() && !endsToken(line[name.size()])) return false;
    *rest = line.substr(name.size());
    return true;
}

// Zero-based indices into the raw lists; -1 when absent.
struct VertexRef {
    int v = -1, vt = -1, vn = -1;
    // Compares all three indices, so the cache map treats two corners as the same vertex just when
    // position, texture coordinate and normal agree: 1/1/1 and 1/1/2 take two pool slots.
    bool operator<(const VertexRef& other) const {
        return std::tie(v, vn, vt) < std::tie(other.v, other.vn, other.vt);
    }
};

class ObjParser {
public:
    ObjParser(ObjShapes* shapes, const std::string& fileName, const std::string& folder)
        : _shapes(shapes), _fileName(fileName), _folder(folder) {
        _material.reset();
    }

    std::string parse(std::string_view text) {
        forEachLine(text, [this](std::string_view line) {
            if (_error.empty()) readLine(line);
        });
        // A group is written out when the next g or o arrives; the last one has no successor and
        // is closed here.
        if (_error.empty()) closeGroup();
        return _error;
    }

private:
    void readLine(std::string_view line) {
        std::string_view rest;
        if (keyword(line, "v", &rest)) return appendFloats(&_rawPositions, rest, 3);
        if (keyword(line, "vn", &rest)) return appendFloats(&_rawNormals, rest, 3);
        if (keyword(line, "vt", &rest)) return appendFloats(&_rawTexcoords, rest, 2);
        if (keyword(line, "f", &rest)) return readFace(rest);
        if (keyword(line, "usemtl", &rest)) return useMaterial(Tokens(rest).word());
        if (keyword(line, "mtllib", &rest)) return readMaterialLibrary(Tokens(rest).word());
        if (keyword(line, "g", &rest) || keyword(line, "o", &rest)) {
            closeGroup();
            _groupName = Tokens(rest).word();
        }
    }

    static void appendFloats(std::vector<float>* raw, std::string_view rest, int count) {
        float values[3];
        Tokens(rest).numbers(values, count);
        raw->insert(raw->end(), values, values + count);
    }

    // A one-based (or, negative, from-the-end) index made zero-based against
    // the count read so far; -2 when it names nothing read.
    static int resolve(long n, size_t count) {
        // With 8 entries read, 3 gives 2, -1 gives 7, and 9 or -9 falls outside and gives -2.
        const long index = n > 0 ? n - 1 : n < 0 ? long(count) + n : 0;
        return index >= 0 && size_t(index) < count ? int(index) : -2;
    }

    // Accepts v, v/vt, v//vn and v/vt/vn, with nothing trailing. For 7//4 the first strtol stops
    // at the slash, the second slash skips the vt part, and 4 is resolved as the normal, leaving
    // vt at -1.
    bool parseRef(const std::string& token, VertexRef* ref) const {
        const char* cursor = token.c_str();
        char* end = nullptr;
        ref->v = resolve(std::strtol(cursor, &end, 10), _rawPositions.size() / 3);
        // end == cursor means no digit was found. strtol returns 0 then, which resolve turns into
        // a usable index when the list has entries, so the pointer has to be checked too.
        if (end == cursor || ref->v < 0) return false;
        if (*end != '/') return *end == '\0';
        cursor = end + 1;
        if (*cursor != '/') {
            ref->vt = resolve(std::strtol(cursor, &end, 10), _rawTexcoords.size() / 2);
            if (end == cursor || ref->vt < 0) return false;
            if (*end != '/') return *end == '\0';
            cursor = end + 1;
        } else {
            ++cursor;
        }
        ref->vn = resolve(std::strtol(cursor, &end, 10), _rawNormals.size() / 3);
        return end != cursor && ref->vn >= 0 && *end == '\0';
    }

    void readFace(std::string_view rest) {
        Tokens tokens(rest);
        std::vector<VertexRef> face;
        while (!tokens.atEnd()) {
            const std::string token = tokens.word();
            VertexRef ref;
            if (!parseRef(token, &ref)) {
                log("ObjLoader: %s: dropped a face whose vertex \"%s\" names nothing read so far", _fileName.c_str(),
                    token.c_str());
                return;
            }
            face.push_back(ref);
        }
        _faces.push_back(std::move(face));
    }

    void useMaterial(const std::string& name) {
        const auto found = _materials.find(name);
        if (found != _materials.end()) {
            // A copy, so the current material survives when a later mtllib clears the map.
            _material = found->second;
        } else {
            _material.reset();
        }
    }

    void readMaterialLibrary(const std::string& name) {
        // A missing library costs the materials only; the faces read so far stay.
        const std::string error = ObjLoader::loadMtl(&_materials, name, _folder);
        if (!error.empty()) log("ObjLoader: %s: %s", _fileName.c_str(), error.c_str());
    }

    // Returns the pool slot of a corner, adding one on first use, or -1 when the pool is full. The
    // lookup comes before the limit, so a full pool still serves the corners it already holds.
    int poolIndex(const VertexRef& ref) {
        const auto cached = _vertexCache.find(ref);
        if (cached != _vertexCache.end()) return cached->second;
        if (_shapes->positions.size() / 3 >= ObjLoader::kMaxPoolVertices) return -1;
        // resolve checked the index when the face was read and the raw lists never shrink, so it
        // is still in range. The pointer stays good through the insert because that grows a
        // different vector.
        const float* position = &_rawPositions[size_t(ref.v) * 3];
        _shapes->positions.insert(_shapes->positions.end(), position, position + 3);
        if (ref.vn >= 0) {
            const float* normal = &_rawNormals[size_t(ref.vn) * 3];
            _shapes->normals.insert(_shapes->normals.end(), normal, normal + 3);
        }
        if (ref.vt >= 0) {
            const float* texcoord = &_rawTexcoords[size_t(ref.vt) * 2];
            _shapes->texcoords.insert(_shapes->texcoords.end(), texcoord, texcoord + 2);
        }
        const int index = int(_shapes->positions.size() / 3) - 1;
        _vertexCache.emplace(ref, index);
        return index;
    }

    // Moves the held-back faces into one ObjShape. Does nothing without faces, so several g and o
    // lines in a row make no empty shapes. On a full pool it sets _error and leaves, and parseObj
    // then discards the partial result.
    void closeGroup() {
        if (_faces.empty()) return;
        ObjShape shape;
        shape.name = _groupName;
        shape.material = _material;
        for (const std::vector<VertexRef>& face : _faces) {
            // Fans out from the first corner: a face a b c d gives a b c at k = 2 and a c d at k =
            // 3. Faces of fewer than three corners give no triangle.
            for (size_t k = 2; k < face.size(); ++k) {
                for (const VertexRef& ref : {face[0], face[k - 1], face[k]}) {
                    const int index = poolIndex(ref);
                    if (index < 0) {
                        _error = _fileName + " has more than " + std::to_string(ObjLoader::kMaxPoolVertices) +
                                 " distinct vertices\n";
                        return;
                    }
                    shape.indices.push_back(uint16_t(index));
                }
            }
        }
        _shapes->shapes.push_back(std::move(shape));
        _faces.clear();
    }

    ObjShapes* _shapes;
    const std::string& _fileName;
    const std::string& _folder;
    std::vector<float> _rawPositions, _rawNormals, _rawTexcoords;
    std::vector<std::vector<VertexRef>> _faces;
    std::string _groupName;
    std::map<std::string, ObjMaterial> _materials;
    ObjMaterial _material;
    // Kept for the whole file and not per group, so groups that touch can share pool vertices.
    std::map<VertexRef, int> _vertexCache;
    std::string _error;
};

// Applies one MTL line to the material being built. That material enters the map when the next
// newmtl arrives, or at the end of the text in parseMtl.
void readMtlLine(std::string_view line, ObjMaterial* current, std::map<std::string, ObjMaterial>* materials) {
    struct Colour {
        const char* keyword;
        float* values;
    };
    std::string_view rest;
    if (keyword(line, "newmtl", &rest)) {
        // emplace leaves an existing entry alone, so of two materials with one name the first is
        // kept.
        materials->emplace(current->name, *current);
        current->reset();
        current->name = Tokens(rest).word();
        return;
    }
    for (const Colour& colour : {Colour{"Ka", current->ambient}, Colour{"Kd", current->diffuse},
                                 Colour{"Ks", current->specular}, Colour{"Kt", current->transmittance},
                                 Colour{"Ke", current->emission}}) {
        if (keyword(line, colour.keyword, &rest)) return Tokens(rest).numbers(colour.values, 3);
    }
    // Texture names use rest() because they may contain blanks: "map_Kd red brick.png" gives "red
    // brick.png", where word() would stop at "red".
    if (keyword(line, "Ni", &rest)) current->ior = Tokens(rest).number();
    else if (keyword(line, "Ns", &rest)) current->shininess = Tokens(rest).number();
    else if (keyword(line, "illum", &rest)) current->illum = Tokens(rest).integer();
    else if (keyword(line, "d", &rest) || keyword(line, "Tr", &rest)) current->dissolve = Tokens(rest).number();
    else if (keyword(line, "map_Ka", &rest)) current->ambientTexname = Tokens(rest).rest();
    else if (keyword(line, "map_Kd", &rest)) current->diffuseTexname = Tokens(rest).rest();
    else if (keyword(line, "map_Ks", &rest)) current->specularTexname = Tokens(rest).rest();
    else if (keyword(line, "map_Ns", &rest)) current->normalTexname = Tokens(rest).rest();
    else {
        size_t split = line.find(' ');
        if (split == std::string_view::npos) split = line.find('\t');
        if (split != std::string_view::npos) {
            current->otherParameters.emplace(std::string(line.substr(0, split)), std::string(line.substr(split + 1)));
        }
    }
}

}  // namespace

void ObjMaterial::reset() {
    const float savedIor = ior;
    *this = ObjMaterial();
    ior = savedIor;
}

std::string ObjLoader::loadObj(ObjShapes* shapes, const std::string& fileName, const std::string& materialFolder) {
    *shapes = ObjShapes();
    FileUtils* files = FileUtils::getInstance();
    if (!files->isFileExist(fileName)) return cannotOpen(fileName);
    return parseObj(shapes, files->getStringFromFile(fileName), fileName, materialFolder);
}

std::string ObjLoader::parseObj(ObjShapes* shapes, const std::string& text, const std::string& fileName,
                                const std::string& materialFolder) {
    *shapes = ObjShapes();
    std::string error = ObjParser(shapes, fileName, materialFolder).parse(text);
    // A failed parse may have filled part of the pool, so callers get an empty result with the
    // error.
    if (!error.empty()) *shapes = ObjShapes();
    return error;
}

std::string ObjLoader::loadMtl(std::map<std::string, ObjMaterial>* materials, const std::string& fileName,
                               const std::string& folder) {
    materials->clear();
    const std::string path = folder + fileName;
    std::ifstream file(path, std::ios::binary);
    if (!file) return cannotOpen(path);
    std::ostringstream text;
    text << file.rdbuf();
    parseMtl(materials, text.str());
    return "";
}

void ObjLoader::parseMtl(std::map<std::string, ObjMaterial>* materials, const std::string& text) {
    materials->clear();
    ObjMaterial current;
    forEachLine(text, [&](std::string_view line) { readMtlLine(line, &current, materials); });
    materials->emplace(current.name, current);
}

}  // namespace brim
