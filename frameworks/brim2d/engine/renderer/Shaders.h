/*
 * Declares the engine's shader texts as constant C strings that are defined elsewhere, so
 * including it adds no copy of any text. Vertex and fragment sources are separate strings, which
 * lets one source be paired with several others.
 */
#pragma once

// GLSL sources of the engine's built-in programs. GLProgram puts the
// built-in uniform header before each of them.
namespace brim {
namespace shaders {

// A const at namespace scope has internal linkage unless declared extern, so each definition has
// to see this declaration or repeat extern to link.
extern const char* const positionTextureColor_vert;
extern const char* const positionTextureColor_noMVP_vert;
extern const char* const positionTextureColor_frag;
extern const char* const positionTextureColorAlphaTest_frag;
extern const char* const positionColor_vert;
extern const char* const positionColor_frag;
extern const char* const positionTexture_vert;
extern const char* const positionTexture_frag;
extern const char* const positionTexture_uColor_frag;
extern const char* const positionTextureA8Color_frag;
extern const char* const position_uColor_vert;
extern const char* const positionColorLengthTexture_vert;
extern const char* const positionColorLengthTexture_frag;
extern const char* const labelDistanceFieldNormal_frag;
extern const char* const labelDistanceFieldGlow_frag;
extern const char* const labelNormal_frag;
extern const char* const labelOutline_frag;
extern const char* const positionTexture3D_vert;
extern const char* const skinPositionTexture3D_vert;
extern const char* const color3D_frag;
extern const char* const colorTexture3D_frag;

}  // namespace shaders
}  // namespace brim
