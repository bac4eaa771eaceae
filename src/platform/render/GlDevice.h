#pragma once
// The window, its GL ES 3 context and everything that touches GL. Internal to the renderer.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/RenderQueue.h"
#include "platform/render/UiDraw.h"

namespace platform {

struct RenderOptions;

/// The light and the look around it as the scene programs read them.
struct LightInfo {
    glm::vec3 direction{0.3f, -0.8f, 0.5f};  ///< the way the light travels
    glm::vec3 color{1};
    glm::vec3 sky{0.45f, 0.45f, 0.5f};
    glm::vec3 ground{0.45f, 0.45f, 0.5f};
    bool fog = false;
    glm::vec3 fogColor{0};
    float fogStart = 0, fogEnd = 1;
    /// With `shadows`, the casters are drawn from `shadowViewProj` first.
    bool shadows = false;
    glm::mat4 shadowViewProj{1};
    float shadowTexelWorld = 0;
    float shadowStrength = 0;
    float shadowFadeStart = 0, shadowFadeEnd = 0;
};

/// Textures one UI draw can sample: each vertex names one of its batch's by slot.
constexpr int kUiTextureSlots = 8;

/// A run of UI triangles drawn in one call, over up to kUiTextureSlots textures.
struct UiBatch {
    TextureId textures[kUiTextureSlots] = {};
    int textureCount = 0;
    size_t first = 0;
    size_t count = 0;
};

class GlDevice {
public:
    /// Opens the window (or the offscreen surface) and the context; null with `error` set when it fails.
    static std::unique_ptr<GlDevice> Create(const RenderOptions& options, std::string& error);
    ~GlDevice();
    GlDevice(const GlDevice&) = delete;
    GlDevice& operator=(const GlDevice&) = delete;

    /// The window's size in pixels.
    glm::ivec2 drawableSize() const;
    /// Pumps SDL's events into the engine's input; a window close asks the application to quit.
    void PollEvents();

    /// `casters` is drawn into the shadow map when `light.shadows` is set.
    void DrawScene(glm::ivec2 sceneSize, Color background, bool hasCamera, const ViewInfo& view, const LightInfo& light,
                   const RenderQueue& queue, const RenderQueue& casters);
    /// `slots` holds, per vertex, the slot of its texture in its batch.
    void DrawUi(glm::ivec2 screen, const std::vector<UiVertex>& vertices, const std::vector<uint8_t>& slots,
                const std::vector<UiBatch>& batches);
    void Present();
    /// The last composed frame, RGBA8, rows from the top.
    bool ReadFrame(std::vector<uint8_t>& rgba, glm::ivec2& size) const;

    uint32_t CreateTexture(int width, int height, const uint8_t* rgba);
    void UpdateTexture(uint32_t texture, int width, int height, const uint8_t* rgba);
    void DestroyTexture(uint32_t texture);
    uint32_t whiteTexture() const { return white_; }

private:
    GlDevice() = default;
    bool Init(const RenderOptions& options, std::string& error);
    bool BuildPrograms(std::string& error);
    void EnsureTargets(glm::ivec2 sceneSize, glm::ivec2 screen);
    bool MakeShadowMap(std::string& error);
    /// Every instance and every world vertex of `queue` go up in one upload each.
    void UploadFrame(const RenderQueue& queue);
    /// The queue's bone palette into the texture of the pass being drawn (bound to its unit).
    void UploadBones(const std::vector<glm::mat4>& bones);
    void DrawQueue(const RenderQueue& queue);
    void DrawShadowMap(const LightInfo& light, const RenderQueue& casters);
    void SetSceneUniforms(const ViewInfo& view, const LightInfo& light);
    struct GpuMesh;
    GpuMesh& Upload(const Mesh& mesh);
    void DrawMeshBatch(const MeshBatch& b, size_t instanceOffset);
    void DrawWorldBatch(const WorldBatch& b, size_t vertexOffset, size_t indexOffset);
    void SetBlend(BlendMode blend);
    void UseSceneProgram(ShaderProgram program, BlendMode blend);
    void ReleaseDeadMeshes();

    struct Impl;
    std::unique_ptr<Impl> impl_;
    uint32_t white_ = 0;
    bool visible_ = false;
    bool shadowPass_ = false;
};

}  // namespace platform
