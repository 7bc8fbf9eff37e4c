#pragma once

#include "foundation/Ref.h"

#include <string>
#include <unordered_map>

namespace brim {

class GLProgram;

// The registry of shader programs by key. The first getInstance compiles
// the engine's built-in programs (it needs the GL context).
class GLProgramCache : public Ref {
public:
    // The built-in programs, in the order they are built.
    enum ShaderProgramType : int {
        TYPE_POSITION_TEXTURE_COLOR = 0,
        TYPE_POSITION_TEXTURE_COLOR_NO_MVP,
        TYPE_POSITION_TEXTURE_COLOR_ALPHA_TEST,
        TYPE_POSITION_TEXTURE_COLOR_ALPHA_TEST_NO_MV,
        TYPE_POSITION_COLOR,
        TYPE_POSITION_COLOR_NO_MVP,
        TYPE_POSITION_TEXTURE,
        TYPE_POSITION_TEXTURE_U_COLOR,
        TYPE_POSITION_TEXTURE_A8_COLOR,
        TYPE_POSITION_U_COLOR,
        TYPE_POSITION_LENGTH_TEXTURE_COLOR,
        TYPE_LABEL_DISTANCE_FIELD_NORMAL,
        TYPE_LABEL_DISTANCE_FIELD_GLOW,
        TYPE_LABEL_NORMAL,
        TYPE_LABEL_OUTLINE,
        TYPE_3D_POSITION,
        TYPE_3D_POSITION_TEXTURE,
        TYPE_3D_SKIN_POSITION_TEXTURE,
        // Letters of one colour in world space: what TrueType labels hand to the quad batch.
        TYPE_POSITION_TEXTURE_A8_COLOR_NO_MVP,
        TYPE_MAX,
    };

    static const char* const SHADER_NAME_POSITION_TEXTURE_COLOR;
    static const char* const SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP;
    static const char* const SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST;
    static const char* const SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV;
    static const char* const SHADER_NAME_POSITION_COLOR;
    static const char* const SHADER_NAME_POSITION_COLOR_NO_MVP;
    static const char* const SHADER_NAME_POSITION_TEXTURE;
    static const char* const SHADER_NAME_POSITION_TEXTURE_U_COLOR;
    static const char* const SHADER_NAME_POSITION_TEXTURE_A8_COLOR;
    static const char* const SHADER_NAME_POSITION_U_COLOR;
    static const char* const SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR;
    static const char* const SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL;
    static const char* const SHADER_NAME_LABEL_DISTANCEFIELD_GLOW;
    static const char* const SHADER_NAME_LABEL_NORMAL;
    static const char* const SHADER_NAME_LABEL_OUTLINE;
    static const char* const SHADER_3D_POSITION;
    static const char* const SHADER_3D_POSITION_TEXTURE;
    static const char* const SHADER_3D_SKINPOSITION_TEXTURE;
    static const char* const SHADER_NAME_POSITION_TEXTURE_A8_COLOR_NO_MVP;

    static GLProgramCache* getInstance();
    static void destroyInstance();

    // An empty cache; getInstance's also holds the built-in programs.
    GLProgramCache() = default;
    ~GLProgramCache() override;

    GLProgram* getGLProgram(const std::string& key) const;
    // Retains the program and files it under the key, replacing what was there.
    void addGLProgram(GLProgram* program, const std::string& key);

    // Keys already present keep their program.
    void loadDefaultGLPrograms();
    // Rebuilds the built-in programs in place (after the context was lost),
    // so holders of the program objects keep valid pointers.
    void reloadDefaultGLPrograms();
    void loadDefaultGLProgram(GLProgram* program, int type);

    static const char* keyForType(int type);

private:
    std::unordered_map<std::string, GLProgram*> _programs;
};

}  // namespace brim
