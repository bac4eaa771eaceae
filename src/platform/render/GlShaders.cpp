#include "platform/render/GlShaders.h"

#include <GLES3/gl3.h>

namespace platform::gl {

// Skinned instances (iShade.z = 1) take their model matrix from the bone palette: four texels a
// matrix, a row of the texture holds 256 of them; iShade.y is the instance's first bone.
#define SKEWER_MODEL_MATRIX                                                                              \
    "layout(location = 5) in vec4 iModel0;\n"                                                            \
    "layout(location = 6) in vec4 iModel1;\n"                                                            \
    "layout(location = 7) in vec4 iModel2;\n"                                                            \
    "layout(location = 8) in vec4 iModel3;\n"                                                            \
    "layout(location = 9) in vec4 iShade;\n"                                                             \
    "layout(location = 10) in float aBone;\n"                                                            \
    "uniform highp sampler2D uBones;\n"                                                                  \
    "mat4 Model() {\n"                                                                                   \
    "    if (iShade.z < 0.5) return mat4(iModel0, iModel1, iModel2, iModel3);\n"                         \
    "    int t = (int(iShade.y + 0.5) + int(aBone + 0.5)) * 4;\n"                                        \
    "    ivec2 p = ivec2(t % 1024, t / 1024);\n"                                                         \
    "    return mat4(texelFetch(uBones, p, 0), texelFetch(uBones, p + ivec2(1, 0), 0),\n"                \
    "                texelFetch(uBones, p + ivec2(2, 0), 0), texelFetch(uBones, p + ivec2(3, 0), 0));\n" \
    "}\n"

const char* const kSceneVertex = "#version 300 es\n" SKEWER_MODEL_MATRIX R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 iColor;
layout(location = 3) in vec4 iEmission;
layout(location = 4) in vec4 iFresnel;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
out vec4 vEmission;
out vec4 vFresnel;
out float vReceive;
void main() {
    vec4 world = Model() * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vUv = aUv;
    vColor = iColor;
    vEmission = iEmission;
    vFresnel = iFresnel;
    vReceive = iShade.x;
    gl_Position = uViewProj * world;
}
)";

// Faces are flat: the normal comes from the screen-space slope of the surface, turned toward the
// eye, so any mesh (and any mirrored transform) gets the faceted look without normals.
// Form reads at phone size from three things: the fill blends a sky and a ground colour by how far
// a face turns up, the sun wraps a little past the terminator so that shade sides are not flat
// black, and a faint sky-coloured rim lifts silhouettes off what is behind them.
const char* const kSceneFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
in vec4 vEmission;
in vec4 vFresnel;
in float vReceive;
uniform sampler2D uTex;
uniform sampler2DShadow uShadowMap;
uniform int uLit;
uniform int uAdditive;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uEye;
uniform int uShadowOn;
uniform mat4 uShadowViewProj;
uniform vec4 uShadowParams;  // texel in uv, normal offset in world units, strength, depth bias
uniform vec2 uShadowFade;    // start, end (distance from the eye)
uniform int uFogOn;
uniform vec3 uFogColor;
uniform vec2 uFogRange;      // start, end
out vec4 oColor;

float Sunlit(vec3 n, float eyeDistance) {
    if (uShadowOn == 0 || vReceive < 0.5) return 1.0;
    vec4 clip = uShadowViewProj * vec4(vWorld + n * uShadowParams.y, 1.0);
    vec3 p = clip.xyz / clip.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float z = p.z - uShadowParams.w;
    float t = uShadowParams.x;
    // Four filtered taps: each compares a 2x2 texel square, together a soft 3x3 texel edge.
    float lit = texture(uShadowMap, vec3(p.xy + vec2(-0.6, -0.6) * t, z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(0.6, -0.6) * t, z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(-0.6, 0.6) * t, z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(0.6, 0.6) * t, z));
    lit *= 0.25;
    float fade = clamp((eyeDistance - uShadowFade.x) / max(uShadowFade.y - uShadowFade.x, 1e-3), 0.0, 1.0);
    return mix(1.0 - uShadowParams.z * (1.0 - lit), 1.0, fade);
}

void main() {
    vec4 base = vColor * texture(uTex, vUv);
    vec3 c = base.rgb;
    float eyeDistance = distance(uEye, vWorld);
    if (uLit == 1) {
        vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
        vec3 toEye = normalize(uEye - vWorld);
        if (dot(n, toEye) < 0.0) n = -n;
        float diffuse = max((dot(n, -uLightDir) + 0.2) / 1.2, 0.0);
        vec3 fill = mix(uGround, uSky, n.y * 0.5 + 0.5);
        c = base.rgb * (fill + uLightColor * diffuse * Sunlit(n, eyeDistance));
        float rim = 1.0 - max(dot(n, toEye), 0.0);
        c += vFresnel.rgb * vFresnel.w * rim * rim;
        c += uSky * 0.12 * rim * rim * rim;
    }
    c += vEmission.rgb;
    float g = clamp(vEmission.w, 0.0, 1.0);
    float lum = dot(c, vec3(0.299, 0.587, 0.114));
    c = mix(vec3(0.25 + 0.5 * lum), c, g);
    c = clamp(c, 0.0, 1.0);
    if (uFogOn == 1) {
        float f = clamp((eyeDistance - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
        // Added light fades to nothing; everything else fades to the fog.
        c = uAdditive == 1 ? c * (1.0 - f) : mix(c, uFogColor, f);
    }
    oColor = vec4(c, base.a);
}
)";

// Depth only, from the light: positions of instanced meshes and of world vertices.
const char* const kShadowVertex = "#version 300 es\n" SKEWER_MODEL_MATRIX R"(layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (Model() * vec4(aPos, 1.0)); }
)";

#undef SKEWER_MODEL_MATRIX

const char* const kShadowFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

const char* const kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aSlot;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
flat out int vSlot;
void main() {
    vUv = aUv;
    vColor = aColor;
    vSlot = int(aSlot + 0.5);
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Arrays of samplers take only constant indices in this shading language, hence a branch per
// slot; the slot is the same over a whole triangle.
const char* const kUiFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
flat in int vSlot;
uniform sampler2D uTex[8];
out vec4 oColor;
vec4 Sample() {
    if (vSlot < 4) {
        if (vSlot < 2) return vSlot == 0 ? texture(uTex[0], vUv) : texture(uTex[1], vUv);
        return vSlot == 2 ? texture(uTex[2], vUv) : texture(uTex[3], vUv);
    }
    if (vSlot < 6) return vSlot == 4 ? texture(uTex[4], vUv) : texture(uTex[5], vUv);
    return vSlot == 6 ? texture(uTex[6], vUv) : texture(uTex[7], vUv);
}
void main() { oColor = Sample() * vColor; }
)";

namespace {

GLuint Compile(GLenum type, const char* src, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok) return s;
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string("shader does not compile: ") + log;
    glDeleteShader(s);
    return 0;
}

}  // namespace

unsigned LinkProgram(const char* vs, const char* fs, std::string& error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
    GLuint f = v ? Compile(GL_FRAGMENT_SHADER, fs, error) : 0;
    if (!v || !f) return 0;
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok) return p;
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string("shader does not link: ") + log;
    glDeleteProgram(p);
    return 0;
}

}  // namespace platform::gl
