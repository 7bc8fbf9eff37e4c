/*
 * GLSL sources held as string constants, vertex stages first and fragment stages after. They use
 * CC_MVPMatrix, CC_PMatrix and CC_Texture0 without declaring them, so the declarations must be put
 * in front before compiling. A vertex and a fragment source fit together when the varyings the
 * fragment stage reads are written under the same names: v_fragmentColor and v_texCoord, v_color
 * and v_texcoord, or TextureCoordOut. Renaming one therefore means changing each source that
 * shares it.
 */
#include "renderer/Shaders.h"

namespace brim {
namespace shaders {

// Vertex sources ------------------------------------------------------------------

const char* const positionTextureColor_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#endif

void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// For corners already in world space, as Renderer::toWorldSpace leaves them: only the projection
// is applied here, since CC_MVPMatrix would apply the model view a second time.
const char* const positionTextureColor_noMVP_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#endif

void main()
{
    gl_Position = CC_PMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// Writes no v_texCoord, so it cannot feed a fragment source that samples a texture.
const char* const positionColor_vert = R"(
attribute vec4 a_position;
attribute vec4 a_color;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif

void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

// Passes no colour on, so it suits the fragment sources that read v_texCoord alone.
const char* const positionTexture_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;

#ifdef GL_ES
varying mediump vec2 v_texCoord;
#else
varying vec2 v_texCoord;
#endif

void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

// One uniform colours the whole draw, yet it travels in v_fragmentColor, so positionColor_frag
// works with it unchanged. gl_PointSize matters only when points are drawn.
const char* const position_uColor_vert = R"(
attribute vec4 a_position;
uniform vec4 u_color;
uniform float u_pointSize;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif

void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    gl_PointSize = u_pointSize;
    v_fragmentColor = u_color;
}
)";

// Premultiplies the colour: (1, 0.5, 0, 0.5) leaves as (0.5, 0.25, 0, 0.5), which calls for a
// blend source factor of one. The attribute is a_texcoord with a small c, unlike a_texCoord
// elsewhere, and lookups by name must match it.
const char* const positionColorLengthTexture_vert = R"(
#ifdef GL_ES
attribute mediump vec4 a_position;
attribute mediump vec2 a_texcoord;
attribute mediump vec4 a_color;
varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;
#else
attribute vec4 a_position;
attribute vec2 a_texcoord;
attribute vec4 a_color;
varying vec4 v_color;
varying vec2 v_texcoord;
#endif

void main()
{
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    v_texcoord = a_texcoord;
    gl_Position = CC_MVPMatrix * a_position;
}
)";

// Flips the vertical texture coordinate: 0.25 becomes 0.75.
const char* const positionTexture3D_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;

varying vec2 TextureCoordOut;

void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    TextureCoordOut = vec2(a_texCoord.x, 1.0 - a_texCoord.y);
}
)";

// Blends up to four joints per vertex. Each joint takes three palette vectors, the rows of an
// affine matrix, so joint 2 reads entries 6 to 8 and 60 joints fill 180. The first influence is
// always added, the others only above zero weight. Weights are not normalised here: unless they
// sum to 1, the position is scaled.
const char* const skinPositionTexture3D_vert = R"(
attribute vec3 a_position;
attribute vec4 a_blendWeight;
attribute vec4 a_blendIndex;
attribute vec2 a_texCoord;

const int SKINNING_JOINT_COUNT = 60;
uniform vec4 u_matrixPalette[SKINNING_JOINT_COUNT * 3];

varying vec2 TextureCoordOut;

void addInfluence(int k, float weight, inout vec4 row1, inout vec4 row2, inout vec4 row3)
{
    int j = int(a_blendIndex[k]) * 3;
    row1 += u_matrixPalette[j] * weight;
    row2 += u_matrixPalette[j + 1] * weight;
    row3 += u_matrixPalette[j + 2] * weight;
}

vec4 skinnedPosition()
{
    vec4 row1 = vec4(0.0);
    vec4 row2 = vec4(0.0);
    vec4 row3 = vec4(0.0);
    addInfluence(0, a_blendWeight[0], row1, row2, row3);
    if (a_blendWeight[1] > 0.0) {
        addInfluence(1, a_blendWeight[1], row1, row2, row3);
    }
    if (a_blendWeight[2] > 0.0) {
        addInfluence(2, a_blendWeight[2], row1, row2, row3);
    }
    if (a_blendWeight[3] > 0.0) {
        addInfluence(3, a_blendWeight[3], row1, row2, row3);
    }
    vec4 p = vec4(a_position, 1.0);
    return vec4(dot(p, row1), dot(p, row2), dot(p, row3), 1.0);
}

void main()
{
    gl_Position = CC_MVPMatrix * skinnedPosition();
    TextureCoordOut = vec2(a_texCoord.x, 1.0 - a_texCoord.y);
}
)";

// Fragment sources ----------------------------------------------------------------

const char* const positionTextureColor_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

void main()
{
    gl_FragColor = v_fragmentColor * texture2D(CC_Texture0, v_texCoord);
}
)";

// Tests the texel's own alpha before the vertex colour is applied, so fading a sprite does not
// change which pixels are cut. The comparison includes equality: a threshold of 0 drops fully
// transparent texels.
const char* const positionTextureColorAlphaTest_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform float CC_alpha_value;

void main()
{
    vec4 texColor = texture2D(CC_Texture0, v_texCoord);
    if (texColor.a <= CC_alpha_value)
        discard;
    gl_FragColor = texColor * v_fragmentColor;
}
)";

// Serves per-vertex colours and the uniform colour of position_uColor_vert alike, as both arrive
// in v_fragmentColor.
const char* const positionColor_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;

void main()
{
    gl_FragColor = v_fragmentColor;
}
)";

const char* const positionTexture_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec2 v_texCoord;

void main()
{
    gl_FragColor = texture2D(CC_Texture0, v_texCoord);
}
)";

// Tints through a uniform, so one colour holds for the whole draw and the vertices need none.
const char* const positionTexture_uColor_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

uniform vec4 u_color;
varying vec2 v_texCoord;

void main()
{
    gl_FragColor = texture2D(CC_Texture0, v_texCoord) * u_color;
}
)";

// For alpha-only textures, whose red, green and blue sample as 0: the colour comes from the vertex
// and the texture scales only its alpha.
const char* const positionTextureA8Color_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

void main()
{
    gl_FragColor = vec4(v_fragmentColor.rgb, v_fragmentColor.a * texture2D(CC_Texture0, v_texCoord).a);
}
)";

const char* const positionColorLengthTexture_frag = R"(
varying vec4 v_color;
varying vec2 v_texcoord;

void main()
{
    gl_FragColor = v_color * step(0.0, 1.0 - length(v_texcoord));
}
)";

// The glyph edge lies at distance 0.5. Alpha climbs from 0 at 0.46 to 1 at 0.54, which smooths the
// edge; a larger width blurs it more.
const char* const labelDistanceFieldNormal_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec4 u_textColor;

void main()
{
    float dist = texture2D(CC_Texture0, v_texCoord).a;
    float width = 0.04;
    float alpha = smoothstep(0.5 - width, 0.5 + width, dist) * u_textColor.a;
    gl_FragColor = v_fragmentColor * vec4(u_textColor.rgb, alpha);
}
)";

// The square root carries the glow out to a distance of 0.25, well outside the glyph edge at 0.5.
// At 0.36 the root is 0.6, so mu is about 0.1 while alpha is 0, giving a faint u_effectColor.
const char* const labelDistanceFieldGlow_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec4 u_effectColor;
uniform vec4 u_textColor;

void main()
{
    float dist = texture2D(CC_Texture0, v_texCoord).a;
    float width = 0.04;
    float alpha = smoothstep(0.5 - width, 0.5 + width, dist);
    float mu = smoothstep(0.5, 1.0, sqrt(dist));
    vec4 color = u_effectColor * (1.0 - alpha) + u_textColor * alpha;
    gl_FragColor = v_fragmentColor * vec4(color.rgb, max(alpha, mu) * color.a);
}
)";

// Reads only the texture's alpha as glyph coverage; u_textColor and the vertex colour multiply
// together.
const char* const labelNormal_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec4 u_textColor;

void main()
{
    gl_FragColor = v_fragmentColor * vec4(u_textColor.rgb, u_textColor.a * texture2D(CC_Texture0, v_texCoord).a);
}
)";

const char* const labelOutline_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec4 u_effectColor;
uniform vec4 u_textColor;

void main()
{
    vec4 texSample = texture2D(CC_Texture0, v_texCoord);
    float fontAlpha = texSample.a;
    float outlineAlpha = texSample.r;
    if (outlineAlpha > 0.0) {
        vec4 color = u_textColor * fontAlpha + u_effectColor * (1.0 - fontAlpha);
        gl_FragColor = v_fragmentColor * vec4(color.rgb, max(fontAlpha, outlineAlpha) * color.a);
    } else {
        discard;
    }
}
)";

// The uniform is written out as it is, so transparency depends on u_color.a alone.
const char* const color3D_frag = R"(
varying vec4 DestinationColor;
uniform vec4 u_color;

void main()
{
    gl_FragColor = u_color;
}
)";

// Expects the vertical flip to be done already, as both vertex sources that write TextureCoordOut
// do.
const char* const colorTexture3D_frag = R"(
varying vec2 TextureCoordOut;
uniform vec4 u_color;

void main()
{
    gl_FragColor = texture2D(CC_Texture0, TextureCoordOut) * u_color;
}
)";

}  // namespace shaders
}  // namespace brim
