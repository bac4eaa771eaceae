#include "platform/render/GlShaders.h"

#include <GLES3/gl3.h>

namespace platform::gl {

const char* const kSceneVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 iColor;
layout(location = 3) in vec4 iEmission;
layout(location = 4) in vec4 iFresnel;
layout(location = 5) in vec4 iModel0;
layout(location = 6) in vec4 iModel1;
layout(location = 7) in vec4 iModel2;
layout(location = 8) in vec4 iModel3;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
out vec4 vEmission;
out vec4 vFresnel;
void main() {
    vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vUv = aUv;
    vColor = iColor;
    vEmission = iEmission;
    vFresnel = iFresnel;
    gl_Position = uViewProj * world;
}
)";

// Faces are flat: the normal comes from the screen-space slope of the surface, turned toward the
// eye, so any mesh (and any mirrored transform) gets the faceted look without normals.
const char* const kSceneFragment = R"(#version 300 es
precision highp float;
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
in vec4 vEmission;
in vec4 vFresnel;
uniform sampler2D uTex;
uniform int uLit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
out vec4 oColor;
void main() {
    vec4 base = vColor * texture(uTex, vUv);
    vec3 c = base.rgb;
    if (uLit == 1) {
        vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
        vec3 toEye = normalize(uEye - vWorld);
        if (dot(n, toEye) < 0.0) n = -n;
        float diffuse = max(dot(n, -uLightDir), 0.0);
        c = base.rgb * (uAmbient + uLightColor * diffuse);
        float rim = 1.0 - max(dot(n, toEye), 0.0);
        c += vFresnel.rgb * vFresnel.w * rim * rim;
    }
    c += vEmission.rgb;
    float g = clamp(vEmission.w, 0.0, 1.0);
    float lum = dot(c, vec3(0.299, 0.587, 0.114));
    c = mix(vec3(0.25 + 0.5 * lum), c, g);
    oColor = vec4(clamp(c, 0.0, 1.0), base.a);
}
)";

const char* const kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kUiFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() { oColor = texture(uTex, vUv) * vColor; }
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
