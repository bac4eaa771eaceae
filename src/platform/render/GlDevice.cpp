/*
 * Renders frames with OpenGL ES 3.0 through an SDL window or the offscreen driver. DrawScene fills
 * the shadow map, draws the render queue into the scene target and copies that, scaled, into the
 * final target. DrawUi then draws over the final target, Present copies it to the window and
 * ReadFrame reads it back, so DrawScene has to come first: it makes the targets and the context
 * current. The passes share one vertex array, the staging arrays and the streaming buffers, and
 * shadowPass_ tells the batch drawing which pass it serves. Mesh buffers stay cached until their
 * mesh is gone.
 */
#include "platform/render/GlDevice.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#include <link.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/GlShaders.h"
#include "platform/render/RenderModule.h"
#include "platform/render/SdlEvents.h"
#include "platform/render/ShadowView.h"

namespace platform {
namespace {

/// A soft round dot for particles, made once.
std::vector<uint8_t> SoftDot(int size) {
    // Sampled at pixel centres, with the distance running from 0 in the middle to 1 at the rim.
    // Doubling the fall-off keeps the inner half of the radius opaque: at distance 0.75, alpha is
    // 0.25 * 2 = 0.5. The colour is white even where alpha is 0, so that linear filtering blends
    // no dark fringe into the edge.
    std::vector<uint8_t> px(size_t(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
            float a = glm::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            uint8_t* p = &px[(size_t(y) * size + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = uint8_t(glm::clamp(a * 2.0f, 0.0f, 1.0f) * 255);
        }
    return px;
}

/// Marks every GL driver library now loaded as never to be unloaded. Drivers keep caches for the
/// life of the process; unloaded at exit they would look like leaks to the leak checker (and
/// loading them anew for every renderer of a test run costs time).
void PinGlDriverLibraries() {
#ifdef __EMSCRIPTEN__
    // The browser's WebGL is no library of the program's.
#else
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            // The main program may be listed with an empty name, which matches none of the parts
            // below.
            std::string_view path = info->dlpi_name ? info->dlpi_name : "";
            for (std::string_view part :
                 {"_dri.so", "libEGL", "libGLES", "libGLdispatch", "libglapi", "libLLVM", "libgallium"})
                if (path.find(part) != std::string_view::npos) {
                    // RTLD_NOLOAD loads nothing new; it only finds the library already in the
                    // process, so that RTLD_NODELETE can be set on it.
                    dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                    break;
                }
            return 0;
        },
        nullptr);
#endif
}

// An offscreen framebuffer with its renderbuffers. It has no destructor, so Release must be called
// while the context is current. Release also puts size back to zero, and Make leaves the new
// framebuffer bound.
struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    glm::ivec2 size{0};
    void Release() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (color) glDeleteRenderbuffers(1, &color);
        if (depth) glDeleteRenderbuffers(1, &depth);
        *this = {};
    }
    void Make(glm::ivec2 s, bool withDepth) {
        Release();
        size = s;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, s.x, s.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        if (withDepth) {
            glGenRenderbuffers(1, &depth);
            glBindRenderbuffer(GL_RENDERBUFFER, depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, s.x, s.y);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        }
    }
};

}  // namespace

/// The texture unit of the bone palette.
constexpr GLint kBoneUnit = 2;
// The UI's textures take units of their own, above every unit the scene binds.
constexpr GLint kUiFirstUnit = 3;
// Unit 0 holds the scene's texture, 1 the shadow map and 2 the bones, so eight slots put the UI on
// units 3 to 10.
static_assert(kUiTextureSlots == 8, "the UI fragment shader samples eight slots");
/// Floats of a vertex in a mesh's buffer: position, uv, bone.
constexpr GLsizei kMeshVertexFloats = 6;

// The GPU copy of a mesh. A vbo of 0 means nothing has been uploaded yet, and version tells Upload
// whether the copy is still current.
struct GlDevice::GpuMesh {
    GLuint vbo = 0;
    GLuint ibo = 0;
    std::vector<std::pair<size_t, size_t>> ranges;  // per sub-mesh: first index, count
    uint64_t version = 0;
    Ref<Mesh> mesh;
};

struct GlDevice::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    GLuint sceneProgram = 0, uiProgram = 0, shadowProgram = 0;
    // A location of -1 is ignored by the glUniform calls, so a uniform that the shader compiler
    // dropped does no harm.
    GLint uViewProj = -1, uLit = -1, uLightDir = -1, uLightColor = -1, uEye = -1, uSceneTex = -1;
    GLint uSky = -1, uGround = -1, uAdditive = -1, uShadowMap = -1, uShadowOn = -1, uShadowViewProj = -1,
          uShadowParams = -1, uShadowFade = -1, uFogOn = -1, uFogColor = -1, uFogRange = -1;
    GLint uCasterViewProj = -1;
    GLuint shadowFbo = 0, shadowDepth = 0;
    GLint uScreen = -1;
    GLuint vao = 0, instanceVbo = 0, worldVbo = 0, worldIbo = 0, uiVbo = 0, uiSlotVbo = 0;
    GLuint softDot = 0;
    /// The bone palettes of the scene queue and of the shadow casters, and their rows.
    GLuint bones[2] = {0, 0};
    int boneRows[2] = {0, 0};
    // Room for a palette whose last texture row must be filled up; kept between frames to save
    // allocations.
    std::vector<glm::mat4> bonePadding;
    Target scene, final;
    std::unordered_map<uint64_t, GpuMesh> meshes;
    int framesSinceSweep = 0;
    /// The frame's instances and world vertices in one array each, kept so their room is reused.
    struct Staging {
        // UploadFrame unpacks this struct by position, so the order of the fields matters:
        // swapping two vectors of the same type would still compile and mix up the offsets.
        std::vector<size_t> instanceStart, vertexStart, indexStart;
        std::vector<InstanceData> instances;
        std::vector<WorldVertex> vertices;
        std::vector<uint32_t> indices;
    } staging;
    SdlEvents events;
};

// When Init fails, the half-built device is destroyed on return and its destructor frees what was
// made so far; error then says why.
std::unique_ptr<GlDevice> GlDevice::Create(const RenderOptions& options, std::string& error) {
    std::unique_ptr<GlDevice> d(new GlDevice());
    d->impl_ = std::make_unique<Impl>();
    if (!d->Init(options, error)) return nullptr;
    return d;
}

bool GlDevice::Init(const RenderOptions& options, std::string& error) {
    // Without a window the offscreen driver renders with no display at all.
    if (!options.window) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    else SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    // Video stays up for the rest of the process once started: taking it down unloads the GL
    // driver, and a renderer made again later (the next test) would load it anew each time.
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return false;
    }
    // SDL reads these attributes when the window and context are created, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.window ? (SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE) : SDL_WINDOW_HIDDEN;
    Impl& m = *impl_;
    m.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(options.width, 1), std::max(options.height, 1), flags);
    if (!m.window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    m.context = SDL_GL_CreateContext(m.window);
    if (!m.context) {
        error = std::string("cannot create an OpenGL ES 3.0 context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(m.window, m.context);
    // Done once the context exists, since only libraries that are already loaded can be pinned.
    PinGlDriverLibraries();
    // The runner paces frames itself.
    SDL_GL_SetSwapInterval(0);
    // A window may be asked for and still not be visible: video that was started earlier keeps its
    // driver, and that can be the offscreen one.
    visible_ = options.window && std::strcmp(SDL_GetCurrentVideoDriver(), "offscreen") != 0;
    if (!BuildPrograms(error) || !MakeShadowMap(error)) return false;
    glGenVertexArrays(1, &m.vao);
    GLuint buffers[5];
    glGenBuffers(5, buffers);
    m.instanceVbo = buffers[0];
    m.worldVbo = buffers[1];
    m.worldIbo = buffers[2];
    m.uiVbo = buffers[3];
    m.uiSlotVbo = buffers[4];
    const uint8_t whitePixel[4] = {255, 255, 255, 255};
    // The plain texture for batches that bring none of their own.
    white_ = CreateTexture(1, 1, whitePixel);
    auto dot = SoftDot(32);
    m.softDot = CreateTexture(32, 32, dot.data());
    return true;
}

// Each program is linked only if the one before it succeeded, so error keeps the first failure and
// a non-zero shadowProgram means that all three exist.
bool GlDevice::BuildPrograms(std::string& error) {
    Impl& m = *impl_;
    m.sceneProgram = gl::LinkProgram(gl::kSceneVertex, gl::kSceneFragment, error);
    m.uiProgram = m.sceneProgram ? gl::LinkProgram(gl::kUiVertex, gl::kUiFragment, error) : 0;
    m.shadowProgram = m.uiProgram ? gl::LinkProgram(gl::kShadowVertex, gl::kShadowFragment, error) : 0;
    if (!m.shadowProgram) return false;
    m.uCasterViewProj = glGetUniformLocation(m.shadowProgram, "uViewProj");
    auto at = [&m](const char* name) { return glGetUniformLocation(m.sceneProgram, name); };
    m.uSky = at("uSky");
    m.uGround = at("uGround");
    m.uAdditive = at("uAdditive");
    m.uShadowMap = at("uShadowMap");
    m.uShadowOn = at("uShadowOn");
    m.uShadowViewProj = at("uShadowViewProj");
    m.uShadowParams = at("uShadowParams");
    m.uShadowFade = at("uShadowFade");
    m.uFogOn = at("uFogOn");
    m.uFogColor = at("uFogColor");
    m.uFogRange = at("uFogRange");
    m.uViewProj = glGetUniformLocation(m.sceneProgram, "uViewProj");
    m.uLit = glGetUniformLocation(m.sceneProgram, "uLit");
    m.uLightDir = glGetUniformLocation(m.sceneProgram, "uLightDir");
    m.uLightColor = glGetUniformLocation(m.sceneProgram, "uLightColor");
    m.uEye = glGetUniformLocation(m.sceneProgram, "uEye");
    m.uSceneTex = glGetUniformLocation(m.sceneProgram, "uTex");
    // Sampler units are stored in the program, so setting them once is enough; glUniform works on
    // the program in use, hence the switch. Both programs read the same unit, where UploadBones
    // binds the palette of the current pass.
    for (GLuint program : {m.sceneProgram, m.shadowProgram}) {
        glUseProgram(program);
        glUniform1i(glGetUniformLocation(program, "uBones"), kBoneUnit);
    }
    glUseProgram(0);
    m.uScreen = glGetUniformLocation(m.uiProgram, "uScreen");
    glUseProgram(m.uiProgram);
    for (int i = 0; i < kUiTextureSlots; ++i) {
        // Elements of a sampler array are looked up one by one, by names such as uTex[0].
        const std::string name = "uTex[" + std::to_string(i) + "]";
        glUniform1i(glGetUniformLocation(m.uiProgram, name.c_str()), kUiFirstUnit + i);
    }
    glUseProgram(0);
    return true;
}

// GL objects can be deleted only while their context is current, and the context goes before its
// window. The GL delete calls used here ignore the name 0, so a device whose Init stopped halfway
// can take the same path.
GlDevice::~GlDevice() {
    if (!impl_) return;
    Impl& m = *impl_;
    if (m.context) {
        SDL_GL_MakeCurrent(m.window, m.context);
        for (auto& [id, g] : m.meshes) {
            glDeleteBuffers(1, &g.vbo);
            glDeleteBuffers(1, &g.ibo);
        }
        m.scene.Release();
        m.final.Release();
        if (m.shadowFbo) glDeleteFramebuffers(1, &m.shadowFbo);
        if (m.shadowDepth) glDeleteTextures(1, &m.shadowDepth);
        glDeleteTextures(2, m.bones);
        glDeleteProgram(m.shadowProgram);
        GLuint buffers[5] = {m.instanceVbo, m.worldVbo, m.worldIbo, m.uiVbo, m.uiSlotVbo};
        glDeleteBuffers(5, buffers);
        glDeleteVertexArrays(1, &m.vao);
        glDeleteProgram(m.sceneProgram);
        glDeleteProgram(m.uiProgram);
        SDL_GL_DeleteContext(m.context);
    }
    if (m.window) SDL_DestroyWindow(m.window);
}

// The size in pixels, which on a high-density screen is larger than the window's own units. It is
// kept at 1 or more so that the final target and the blits have a real area.
glm::ivec2 GlDevice::drawableSize() const {
    int w = 1, h = 1;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return {std::max(w, 1), std::max(h, 1)};
}

// Passes on the size in pixels and the size in window units, because the two can differ: a window
// 800 units wide may have 1600 pixels.
void GlDevice::PollEvents() {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(impl_->window, &ww, &wh);
    impl_->events.Pump(glm::vec2(drawableSize()), glm::vec2(std::max(ww, 1), std::max(wh, 1)));
}

uint32_t GlDevice::CreateTexture(int width, int height, const uint8_t* rgba) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // Only level 0 is filled. The default minifying filter expects mipmaps, and with it the
    // texture would be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    UpdateTexture(t, width, height, rgba);
    return t;
}

// Gives the texture new storage under the same name, so the size may change and handles held
// elsewhere stay valid. The texture is left bound on the active unit.
void GlDevice::UpdateTexture(uint32_t texture, int width, int height, const uint8_t* rgba) {
    glBindTexture(GL_TEXTURE_2D, texture);
    // The alignment belongs to the context and UploadBones sets it to 4, so each upload states its
    // own.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, std::max(width, 1), std::max(height, 1), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba);
}

void GlDevice::DestroyTexture(uint32_t texture) {
    GLuint t = texture;
    // white_ is shared by all batches without a texture, so a request to destroy it is ignored, as
    // is 0.
    if (t && t != white_) glDeleteTextures(1, &t);
}

// Makes a target again only when its size changes. A new target has size 0 and drawableSize is at
// least 1, so the first call builds the final one. Only the scene needs depth; the UI is drawn
// without a depth test.
void GlDevice::EnsureTargets(glm::ivec2 sceneSize, glm::ivec2 screen) {
    Impl& m = *impl_;
    if (m.scene.size != sceneSize) m.scene.Make(sceneSize, true);
    if (m.final.size != screen) m.final.Make(screen, false);
}

bool GlDevice::MakeShadowMap(std::string& error) {
    Impl& m = *impl_;
    glGenTextures(1, &m.shadowDepth);
    glBindTexture(GL_TEXTURE_2D, m.shadowDepth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_SHORT, nullptr);
    // Linear filtering of a compared depth texture gives each tap a 2x2 blend of lit and unlit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // OpenGL ES lets a depth texture be filtered linearly only with comparison on. A look-up gives
    // 1 where the reference depth is no farther than the stored one, which means lit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &m.shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m.shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m.shadowDepth, 0);
    // The framebuffer has depth and no colour, so drawing and reading of colour are turned off.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) error = "the shadow map's depth target is not supported";
    return complete;
}

// Returns the mesh's GPU buffers, filling them on first use or when the mesh's version has
// changed; an edit that leaves the version alone does not reach the GPU. The reference stays valid
// while other meshes are added to the map, until ReleaseDeadMeshes erases the entry.
GlDevice::GpuMesh& GlDevice::Upload(const Mesh& mesh) {
    Impl& m = *impl_;
    uint64_t key = mesh.id().key();
    GpuMesh& g = m.meshes[key];
    if (g.vbo && g.version == mesh.version()) return g;
    if (!g.vbo) {
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    g.mesh = Ref<Mesh>(const_cast<Mesh*>(&mesh));
    g.version = mesh.version();
    std::vector<float> vertices;
    vertices.reserve(mesh.positions.size() * kMeshVertexFloats);
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        // Short uv or bone arrays are allowed: vertices beyond their end get uv (0, 0) and bone 0.
        glm::vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : glm::vec2(0);
        float bone = i < mesh.boneIndices.size() ? float(mesh.boneIndices[i]) : 0.0f;
        vertices.insert(vertices.end(),
                        {mesh.positions[i].x, mesh.positions[i].y, mesh.positions[i].z, uv.x, uv.y, bone});
    }
    std::vector<uint32_t> indices;
    g.ranges.clear();
    // The sub-meshes share one index buffer, laid end to end. Sizes 6 and 3 give the ranges (0, 6)
    // and (6, 3), counted in indices, not bytes.
    for (auto& s : mesh.subMeshes) {
        g.ranges.emplace_back(indices.size(), s.size());
        indices.insert(indices.end(), s.begin(), s.end());
    }
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    return g;
}

// Looks for dead meshes on every 120th call, to keep the walk over the map out of most frames.
// DrawScene calls it after drawing, with the context current and no GpuMesh reference in use.
void GlDevice::ReleaseDeadMeshes() {
    Impl& m = *impl_;
    if (++m.framesSinceSweep < 120) return;
    m.framesSinceSweep = 0;
    std::erase_if(m.meshes, [](auto& entry) {
        // The entry stays as long as its Ref tests true; after that nothing else would free the
        // two buffers.
        if (entry.second.mesh) return false;
        glDeleteBuffers(1, &entry.second.vbo);
        glDeleteBuffers(1, &entry.second.ibo);
        return true;
    });
}

// Sets blending and depth writing together. Blended surfaces are still tested against depth but do
// not write it, so one translucent surface does not hide another drawn after it. Since glClear
// obeys the depth mask too, the passes turn it back on before they clear.
void GlDevice::SetBlend(BlendMode blend) {
    if (blend == BlendMode::Opaque) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        return;
    }
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    // Alpha of the frame stays opaque so that screenshots show what the window shows.
    if (blend == BlendMode::Alpha) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
}

// Sets uniforms only and does not switch programs: the scene program must already be in use, which
// SetSceneUniforms sees to.
void GlDevice::UseSceneProgram(ShaderProgram program, BlendMode blend) {
    glUniform1i(impl_->uLit, program == ShaderProgram::Lit ? 1 : 0);
    glUniform1i(impl_->uAdditive, blend == BlendMode::Additive ? 1 : 0);
}

// Joins the batches of a queue into one array per buffer, so that a pass needs one upload of each,
// and notes where each batch starts. Batches of 3 and 5 instances start at 0 and 3. Indices are
// copied unchanged and still count from their own batch's first vertex; DrawWorldBatch makes up
// for that.
void GlDevice::UploadFrame(const RenderQueue& queue) {
    Impl& m = *impl_;
    auto& [instanceStart, vertexStart, indexStart, instances, vertices, indices] = m.staging;
    instanceStart.clear();
    vertexStart.clear();
    indexStart.clear();
    instances.clear();
    vertices.clear();
    indices.clear();
    for (auto& b : queue.meshBatches()) {
        instanceStart.push_back(instances.size());
        instances.insert(instances.end(), b.instances.begin(), b.instances.end());
    }
    for (auto& w : queue.worldBatches()) {
        vertexStart.push_back(vertices.size());
        indexStart.push_back(indices.size());
        vertices.insert(vertices.end(), w.vertices.begin(), w.vertices.end());
        indices.insert(indices.end(), w.indices.begin(), w.indices.end());
    }
    glBindBuffer(GL_ARRAY_BUFFER, m.instanceVbo);
    // glBufferData replaces the whole store, so the scene pass can refill buffers that the shadow
    // pass has just drawn from.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(InstanceData)), instances.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, m.worldVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(WorldVertex)), vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.worldIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STREAM_DRAW);
    UploadBones(queue.bones());
}

void GlDevice::UploadBones(const std::vector<glm::mat4>& bones) {
    Impl& m = *impl_;
    if (bones.empty()) return;
    // Each pass has its own texture, so the shadow pass's palette is not written over while in use.
    const int slot = shadowPass_ ? 1 : 0;
    constexpr size_t kPerRow = gl::kBoneTextureWidth / 4;
    // A matrix takes four RGBA texels, and the row count is rounded up. If a row held 256
    // matrices, 300 would need (300 + 255) / 256 = 2 rows.
    const int rows = int((bones.size() + kPerRow - 1) / kPerRow);
    const glm::mat4* data = bones.data();
    // The upload reads whole rows, so a partly filled last row is padded with identity matrices in
    // a copy; otherwise GL would read past the end of the vector.
    if (bones.size() % kPerRow) {
        m.bonePadding.assign(bones.begin(), bones.end());
        m.bonePadding.resize(size_t(rows) * kPerRow, glm::mat4(1));
        data = m.bonePadding.data();
    }
    glActiveTexture(GL_TEXTURE0 + kBoneUnit);
    if (!m.bones[slot]) {
        glGenTextures(1, &m.bones[slot]);
        glBindTexture(GL_TEXTURE_2D, m.bones[slot]);
        // The texels are parts of matrices and must not be blended; 32-bit float textures are not
        // filterable in plain OpenGL ES 3.0 either.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glBindTexture(GL_TEXTURE_2D, m.bones[slot]);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The texture only grows. A smaller palette overwrites the first rows and leaves old data in
    // the rest.
    if (rows > m.boneRows[slot]) {
        m.boneRows[slot] = rows;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, gl::kBoneTextureWidth, rows, 0, GL_RGBA, GL_FLOAT, data);
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, gl::kBoneTextureWidth, rows, GL_RGBA, GL_FLOAT, data);
    }
    glActiveTexture(GL_TEXTURE0);
}

// Uploads the queue, then draws its batches in the order the queue gives. An item's index picks
// both the batch and its start in the staging arrays. Both passes use this, and the second
// overwrites the staging of the first, so a queue must be drawn before the next is uploaded.
void GlDevice::DrawQueue(const RenderQueue& queue) {
    UploadFrame(queue);
    const Impl::Staging& st = impl_->staging;
    for (const DrawItem& item : queue.order()) {
        if (item.world)
            DrawWorldBatch(queue.worldBatches()[item.index], st.vertexStart[item.index], st.indexStart[item.index]);
        else DrawMeshBatch(queue.meshBatches()[item.index], st.instanceStart[item.index]);
    }
}

void GlDevice::DrawShadowMap(const LightInfo& light, const RenderQueue& casters) {
    Impl& m = *impl_;
    glBindFramebuffer(GL_FRAMEBUFFER, m.shadowFbo);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    // The last blended batch may have left depth writing off, and the clear would then do nothing.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    if (casters.order().empty()) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // Both sides: walls and floors made of single quads must cast too. The slope-scaled offset
    // keeps a lit face from shadowing itself where it turns away from the light.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(m.shadowProgram);
    glUniformMatrix4fv(m.uCasterViewProj, 1, GL_FALSE, &light.shadowViewProj[0][0]);
    // While this is set, the batches leave culling, blending and the scene program's uniforms
    // alone, and UploadBones uses the second texture. Without it they would undo the state set
    // above and set uniforms on the wrong program.
    shadowPass_ = true;
    DrawQueue(casters);
    shadowPass_ = false;
    // Left on, the offset would also shift the depths of the scene pass.
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Puts the scene program in use and sets what stays the same for the whole pass; the uniforms that
// vary by batch follow in UseSceneProgram.
void GlDevice::SetSceneUniforms(const ViewInfo& view, const LightInfo& light) {
    Impl& m = *impl_;
    glUseProgram(m.sceneProgram);
    glUniformMatrix4fv(m.uViewProj, 1, GL_FALSE, &view.viewProjection[0][0]);
    glUniform3fv(m.uLightDir, 1, &light.direction[0]);
    glUniform3fv(m.uLightColor, 1, &light.color[0]);
    glUniform3fv(m.uSky, 1, &light.sky[0]);
    glUniform3fv(m.uGround, 1, &light.ground[0]);
    glUniform3fv(m.uEye, 1, &view.position[0]);
    glUniform1i(m.uSceneTex, 0);
    glUniform1i(m.uShadowMap, 1);
    glUniform1i(m.uShadowOn, light.shadows ? 1 : 0);
    glUniformMatrix4fv(m.uShadowViewProj, 1, GL_FALSE, &light.shadowViewProj[0][0]);
    // The look-up moves out along the face by a texel and a half, and the depth it compares is
    // pulled toward the light by a little more than one texel's depth step: together no acne on
    // lit faces, and shadows still start where their casters stand.
    glUniform4f(m.uShadowParams, 1.0f / float(kShadowMapSize), light.shadowTexelWorld * 1.5f, light.shadowStrength,
                0.0008f);
    glUniform2f(m.uShadowFade, light.shadowFadeStart, light.shadowFadeEnd);
    glUniform1i(m.uFogOn, light.fog ? 1 : 0);
    glUniform3fv(m.uFogColor, 1, &light.fogColor[0]);
    glUniform2f(m.uFogRange, light.fogStart, light.fogEnd);
    glUniform1i(m.uAdditive, 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m.shadowDepth);
    // Back to unit 0, because the batches bind their textures without choosing a unit.
    glActiveTexture(GL_TEXTURE0);
}

// Draws one sub-mesh for all instances of the batch. Attributes 0, 1 and 10 come from the mesh and
// advance per vertex; 2 to 9 come from the instance buffer and advance once per instance.
void GlDevice::DrawMeshBatch(const MeshBatch& b, size_t instanceOffset) {
    Impl& m = *impl_;
    // Comes before the bindings below, since an upload binds the mesh's own buffers.
    GpuMesh& g = Upload(*b.mesh);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    const GLsizei vertexStride = kMeshVertexFloats * sizeof(float);
    for (GLuint a : {0u, 1u, 10u}) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 0);
    }
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, vertexStride, nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, vertexStride, reinterpret_cast<void*>(3 * sizeof(float)));
    glVertexAttribPointer(10, 1, GL_FLOAT, GL_FALSE, vertexStride, reinterpret_cast<void*>(5 * sizeof(float)));
    glBindBuffer(GL_ARRAY_BUFFER, m.instanceVbo);
    const GLsizei stride = sizeof(InstanceData);
    // OpenGL ES 3.0 has no draw call with a first instance, so the batch's start goes into the
    // attribute pointers instead.
    const size_t base = instanceOffset * sizeof(InstanceData);
    // Entry a - 2 belongs to attribute a. The model matrix fills attributes 5 to 8, one column of
    // 16 bytes each.
    const size_t offsets[8] = {offsetof(InstanceData, color),      offsetof(InstanceData, emission),
                               offsetof(InstanceData, fresnel),    offsetof(InstanceData, model),
                               offsetof(InstanceData, model) + 16, offsetof(InstanceData, model) + 32,
                               offsetof(InstanceData, model) + 48, offsetof(InstanceData, shade)};
    for (GLuint a = 2; a <= 9; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsets[a - 2]));
        glVertexAttribDivisor(a, 1);
    }
    if (!shadowPass_) {
        // Front faces wind clockwise here; mirroring turns the winding round, and without the swap
        // culling would remove the wrong side.
        glFrontFace(b.mirrored ? GL_CCW : GL_CW);
        glEnable(GL_CULL_FACE);
        SetBlend(b.blend);
        UseSceneProgram(b.program, b.blend);
        glBindTexture(GL_TEXTURE_2D, white_);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    // b.subMesh must be a valid index into the ranges that Upload built.
    auto [first, count] = g.ranges[size_t(b.subMesh)];
    glDrawElementsInstanced(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(first * sizeof(uint32_t)), GLsizei(b.instances.size()));
}

// Draws triangles that have their own vertices and no instances. It feeds the same attribute
// numbers as DrawMeshBatch, so one scene shader serves both kinds.
void GlDevice::DrawWorldBatch(const WorldBatch& b, size_t vertexOffset, size_t indexOffset) {
    Impl& m = *impl_;
    glBindBuffer(GL_ARRAY_BUFFER, m.worldVbo);
    const GLsizei stride = sizeof(WorldVertex);
    const size_t base = vertexOffset * sizeof(WorldVertex);
    auto at = [base](size_t off) { return reinterpret_cast<void*>(base + off); };
    // Mesh batches leave 2, 3, 4 and 9 advancing per instance in the shared vertex array; here
    // they must step per vertex, so the divisor goes back to 0.
    for (GLuint a : {0u, 1u, 2u, 3u, 4u, 9u}) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 0);
    }
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(WorldVertex, position)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(WorldVertex, uv)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(WorldVertex, color)));
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(WorldVertex, emission)));
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(WorldVertex, fresnel)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(WorldVertex, shade)));
    // World batches are already in world space: the model matrix is the identity.
    glDisableVertexAttribArray(10);
    // With its array off, an attribute takes this constant for every vertex: bone 0.
    glVertexAttrib4f(10, 0, 0, 0, 1);
    for (GLuint a = 5; a <= 8; ++a) {
        glDisableVertexAttribArray(a);
        // Column a - 5 of the identity: attribute 5 gets (1, 0, 0, 0) and attribute 7 gets (0, 0,
        // 1, 0).
        glm::vec4 col(0);
        col[a - 5] = 1;
        glVertexAttrib4f(a, col.x, col.y, col.z, col.w);
    }
    if (!shadowPass_) {
        glFrontFace(GL_CW);
        // Blended batches are drawn from both sides, opaque ones only from the front.
        if (b.blend == BlendMode::Opaque) glEnable(GL_CULL_FACE);
        else glDisable(GL_CULL_FACE);
        SetBlend(b.blend);
        UseSceneProgram(b.program, b.blend);
        glBindTexture(GL_TEXTURE_2D, b.texture == BatchTexture::SoftDot ? m.softDot : white_);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.worldIbo);
    // The indices count from the batch's first vertex. As the attribute pointers already start
    // there, index 0 finds the right vertex; only the place in the index buffer is added here.
    glDrawElements(GL_TRIANGLES, GLsizei(b.indices.size()), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(indexOffset * sizeof(uint32_t)));
}

// Draws the 3D part of a frame and leaves it in the final target for DrawUi. Without a camera or
// anything to draw, the background is still cleared and copied, so the last frame does not show
// through.
void GlDevice::DrawScene(glm::ivec2 sceneSize, Color bg, bool hasCamera, const ViewInfo& view, const LightInfo& light,
                         const RenderQueue& queue, const RenderQueue& casters) {
    Impl& m = *impl_;
    SDL_GL_MakeCurrent(m.window, m.context);
    glm::ivec2 screen = drawableSize();
    EnsureTargets(sceneSize, screen);
    const bool draw = hasCamera && !queue.order().empty();
    glBindVertexArray(m.vao);
    // With nothing to cast, the receivers skip their look-ups too.
    LightInfo lit = light;
    lit.shadows = light.shadows && !casters.order().empty();
    if (draw && lit.shadows) DrawShadowMap(lit, casters);
    glBindFramebuffer(GL_FRAMEBUFFER, m.scene.fbo);
    glViewport(0, 0, sceneSize.x, sceneSize.y);
    glDepthMask(GL_TRUE);
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (draw) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        SetSceneUniforms(view, lit);
        DrawQueue(queue);
        // Leaves plain state behind for the UI and the next clear.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        ReleaseDeadMeshes();
    }
    // The scene may have another resolution than the screen. Equal sizes are copied exactly,
    // others are scaled with linear filtering, and the UI drawn later keeps the full resolution.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.scene.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m.final.fbo);
    glBlitFramebuffer(0, 0, sceneSize.x, sceneSize.y, 0, 0, screen.x, screen.y, GL_COLOR_BUFFER_BIT,
                      sceneSize == screen ? GL_NEAREST : GL_LINEAR);
}

// Draws the UI over the scene in the final target, so DrawScene must have run before. slots holds
// one byte for each vertex, in the same order as vertices.
void GlDevice::DrawUi(glm::ivec2 screen, const std::vector<UiVertex>& vertices, const std::vector<uint8_t>& slots,
                      const std::vector<UiBatch>& batches) {
    Impl& m = *impl_;
    glBindFramebuffer(GL_FRAMEBUFFER, m.final.fbo);
    glViewport(0, 0, m.final.size.x, m.final.size.y);
    if (batches.empty()) return;
    glBindVertexArray(m.vao);
    glUseProgram(m.uiProgram);
    glUniform2f(m.uScreen, float(screen.x), float(screen.y));
    glBindBuffer(GL_ARRAY_BUFFER, m.uiVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(UiVertex)), vertices.data(), GL_STREAM_DRAW);
    for (GLuint a = 0; a <= 3; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 0);
    }
    // The scene's attributes may still be enabled in the shared vertex array and point into
    // buffers too short for this draw.
    for (GLuint a = 4; a <= 10; ++a) glDisableVertexAttribArray(a);
    const GLsizei stride = sizeof(UiVertex);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, position)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glBindBuffer(GL_ARRAY_BUFFER, m.uiSlotVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(slots.size()), slots.data(), GL_STREAM_DRAW);
    // Not normalised, so slot 3 reaches the shader as 3.0 and not as 3 / 255.
    glVertexAttribPointer(3, 1, GL_UNSIGNED_BYTE, GL_FALSE, 1, nullptr);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    SetBlend(BlendMode::Alpha);
    for (const UiBatch& b : batches) {
        // A batch may use at most kUiTextureSlots textures, to stay on the units given to the UI.
        // A texture of 0 is replaced by the white one.
        for (int i = 0; i < b.textureCount; ++i) {
            glActiveTexture(GL_TEXTURE0 + kUiFirstUnit + i);
            glBindTexture(GL_TEXTURE_2D, b.textures[i] ? b.textures[i] : white_);
        }
        glDrawArrays(GL_TRIANGLES, GLint(b.first), GLsizei(b.count));
    }
    glActiveTexture(GL_TEXTURE0);
    // Turns blending off and depth writing on again for whatever is drawn next.
    SetBlend(BlendMode::Opaque);
}

// Copies the final target to the window and swaps. With nothing visible it does nothing, and the
// frame stays in the final target for ReadFrame.
void GlDevice::Present() {
    Impl& m = *impl_;
    if (!visible_) return;
    glm::ivec2 screen = drawableSize();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.final.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, m.final.size.x, m.final.size.y, 0, 0, screen.x, screen.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    SDL_GL_SwapWindow(m.window);
}

// Reads the final target back as opaque RGBA rows from the top, the row order GifEncoder::AddFrame
// takes. It returns false while no frame has been drawn, as the target does not exist yet.
bool GlDevice::ReadFrame(std::vector<uint8_t>& rgba, glm::ivec2& size) const {
    Impl& m = *impl_;
    if (!m.final.fbo) return false;
    SDL_GL_MakeCurrent(m.window, m.context);
    size = m.final.size;
    std::vector<uint8_t> raw(size_t(size.x) * size.y * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.final.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    rgba.resize(raw.size());
    const size_t row = size_t(size.x) * 4;
    // GL gives the bottom row first, so the rows are turned over: with a height of 4, output row 0
    // comes from raw row 3.
    for (int y = 0; y < size.y; ++y) std::memcpy(&rgba[size_t(y) * row], &raw[size_t(size.y - 1 - y) * row], row);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

}  // namespace platform
