/*
 * Ties rendering to the engine: a RenderSystem is asked for input and for a frame, and free
 * functions give the rest of the program access to it. A frame advances the renderers, collects
 * them into a shadow queue and a scene queue, draws the scene, lets the overlay callback add UI
 * triangles, draws those on top and records the statistics. Without a GL device the same steps run
 * and are counted, but no pixels are made. UI textures are known by ids that index a table and are
 * turned into GL names just before drawing.
 */
#include "platform/render/RenderModule.h"

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/GlDevice.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/render/Screen.h"
#include "platform/render/ShadowView.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

// Gathers the camera's matrices and axes once per frame. ExtractFrustum comes last because it
// works on the filled-in view.
ViewInfo MakeView(const Camera& cam) {
    ViewInfo v;
    v.view = cam.worldToCameraMatrix();
    v.projection = cam.projectionMatrix();
    // The view matrix stands on the right, so a world point goes into camera space first and is
    // projected second.
    v.viewProjection = v.projection * v.view;
    const Transform& t = cam.transform();
    v.position = t.position();
    v.right = t.right();
    v.up = t.up();
    v.forward = t.forward();
    ExtractFrustum(v);
    return v;
}

// Merges the light, the resolved sky, ground and fog, and the fitted shadow into the one struct
// the scene draw gets. Camera and light may each be null; without a light the direction and colour
// stay at LightInfo's defaults.
LightInfo MakeLight(const Camera* camera, const Light* light, const ShadowView& shadow) {
    LightInfo l;
    // Brings the default direction to unit length for the case without a light; with one, the next
    // block replaces it.
    l.direction = glm::normalize(l.direction);
    if (light) {
        l.direction = light->transform().forward();
        // Intensity is multiplied in here, so a channel of 0.5 at intensity 3 arrives as 1.5. The
        // colour's alpha is not used.
        l.color = glm::vec3(light->color.r, light->color.g, light->color.b) * light->intensity;
    }
    ResolvedEnvironment env = ResolveEnvironment(camera, light);
    l.sky = env.sky;
    l.ground = env.ground;
    l.fog = env.fog;
    l.fogColor = env.fogColor;
    l.fogStart = env.fogStart;
    l.fogEnd = env.fogEnd;
    l.shadows = shadow.enabled;
    l.shadowViewProj = shadow.view.viewProjection;
    l.shadowTexelWorld = shadow.texelWorld;
    l.shadowStrength = shadow.strength;
    l.shadowFadeStart = shadow.fadeStart;
    l.shadowFadeEnd = shadow.fadeEnd;
    return l;
}

// Owns the GL device, the two queues, the UI texture table and the UI triangles gathered for the
// next frame. It is both the engine's render system and the UiDraw that UI code draws through.
class RenderSystem : public EngineSystem, public UiDraw {
public:
    // A device that fails to start is logged and leaves `gl_` null, the same state as headless, so
    // the game runs on without pictures.
    explicit RenderSystem(const RenderOptions& options) {
        Screen::SetSize({options.width, options.height});
        // Entry 0 has to exist before any CreateTexture call: id 0 is the white texture that
        // DrawTriangles falls back on. It gets its GL name below if there is a device.
        textures_.push_back({{1, 1}, 0, true});
        if (options.headless) return;
        std::string error;
        gl_ = GlDevice::Create(options, error);
        if (!gl_) {
            Log::Error("The renderer could not start (" + error + "); nothing will be drawn");
            return;
        }
        textures_[0].gl = gl_->whiteTexture();
        // The window's size in pixels can differ from the size asked for, so it replaces the one
        // set above.
        Screen::SetSize(gl_->drawableSize());
    }
    ~RenderSystem() override {
        // Clears the global pointer only if it still points here, so a UiDraw set later is left in
        // place.
        if (UiDraw::Get() == this) UiDraw::Set(nullptr);
        if (gl_)
            for (size_t i = 1; i < textures_.size(); ++i)
                if (textures_[i].alive) gl_->DestroyTexture(textures_[i].gl);
    }

    bool gl() const { return gl_ != nullptr; }
    void SetDrawing(bool on) { drawing_ = on; }
    const RenderStats& stats() const { return stats_; }

    void PollInput() override {
        if (!gl_) return;
        gl_->PollEvents();
        // Read again after the events, so a resized window is known before the next frame is laid
        // out.
        Screen::SetSize(gl_->drawableSize());
    }

    // The order matters: renderers advance before either queue is filled, so shadows and scene
    // show the same moment, and the overlay runs after the scene so that the UI ends up on top.
    void Render() override {
        const std::vector<Renderer*>& renderers = Renderer::Enabled();
        const float dt = Time::deltaTime();
        for (Renderer* r : renderers) r->Advance(dt);
        Camera* cam = Camera::main();
        Light* light = Light::main();
        ViewInfo view = cam ? MakeView(*cam) : ViewInfo{};
        // Shadows need both a camera and a light; otherwise the default ShadowView is used.
        ShadowView shadow = cam && light ? FitShadowView(*cam, *light) : ShadowView{};
        SubmitCasters(renderers, shadow);
        queue_.Begin(view);
        // Without a camera the queue is still begun and finished but gets no renderers, so the
        // frame shows the black background and the UI.
        if (cam)
            for (Renderer* r : renderers) {
                // The setting belongs to the queue, not to a single submission, so it has to be
                // set before each renderer submits.
                queue_.SetReceiveShadows(r->receiveShadows);
                r->Submit(queue_);
            }
        queue_.Finish();
        glm::ivec2 screen = Screen::size();
        // The scene may be drawn smaller or larger than the screen, while the UI keeps the full
        // screen size. 1280 x 720 at scale 0.75 gives 960 x 540; the lower limit of 1 keeps a tiny
        // window from rounding to 0.
        glm::ivec2 scene =
            glm::max(glm::ivec2(glm::round(glm::vec2(screen) * RenderPipeline::renderScale())), glm::ivec2(1));
        Color background = cam ? cam->backgroundColor : Color::black();
        if (gl_ && drawing_)
            gl_->DrawScene(scene, background, cam != nullptr, view, MakeLight(cam, light, shadow), queue_, casters_);
        // Runs even when nothing is drawn, since its DrawTriangles calls fill the batches that are
        // counted below.
        if (overlay_) Engine::Guard("UI overlay", overlay_);
        if (gl_ && drawing_) {
            // The batches are cleared below, so they can carry GL names from here on.
            for (auto& b : uiBatches_)
                for (int i = 0; i < b.textureCount; ++i) b.textures[i] = textures_[b.textures[i]].gl;
            gl_->DrawUi(screen, uiVertices_, uiSlots_, uiBatches_);
            gl_->Present();
        }
        // Taken from the queues and batches rather than from the device, so the numbers are there
        // in headless runs too. They must be read before the batches are cleared.
        stats_.sceneDrawCalls = queue_.drawCalls();
        stats_.uiDrawCalls = uiBatches_.size();
        // Without a scene draw the device skips the shadow pass too.
        stats_.shadowDrawCalls = shadow.enabled && queue_.drawCalls() > 0 ? casters_.drawCalls() : 0;
        stats_.drawCalls = stats_.sceneDrawCalls + stats_.uiDrawCalls + stats_.shadowDrawCalls;
        stats_.triangles = queue_.triangles();
        // A batch counts vertices, three to a triangle: 300 add 100. Triangles of the shadow pass
        // are not included.
        for (auto& b : uiBatches_) stats_.triangles += b.count / 3;
        stats_.culled = queue_.culled();
        stats_.sceneSize = scene;
        stats_.screenSize = screen;
        // Cleared whether or not they were drawn, or a headless run would pile up UI triangles
        // frame after frame. Triangles added between two frames wait here for the next one.
        uiVertices_.clear();
        uiSlots_.clear();
        uiBatches_.clear();
    }

    // Writes only if the read succeeded; `error` comes from whichever step failed.
    bool Screenshot(const fs::path& png, std::string& error) const {
        std::vector<uint8_t> rgba;
        glm::ivec2 size;
        return ReadFrame(rgba, size, error) && WritePng(png, rgba, size, error);
    }

    // False with a message in `error` when there is no device or no finished frame yet; the two
    // cases are worded differently so that a headless run is easy to tell apart.
    bool ReadFrame(std::vector<uint8_t>& rgba, glm::ivec2& size, std::string& error) const {
        if (!gl_) {
            error = "no frame to save: the renderer draws without GL (headless)";
            return false;
        }
        if (!gl_->ReadFrame(rgba, size)) {
            error = "no frame has been rendered yet";
            return false;
        }
        return true;
    }

    // UiDraw
    TextureId CreateTexture(int width, int height, const uint8_t* rgba) override {
        Tex t{{std::max(width, 1), std::max(height, 1)}, 0, true};
        if (gl_) t.gl = gl_->CreateTexture(width, height, rgba);
        // Takes the id freed last before growing the table. An id kept after its texture was
        // destroyed can therefore come to mean a different texture.
        if (!freeTextures_.empty()) {
            TextureId id = freeTextures_.back();
            freeTextures_.pop_back();
            textures_[id] = t;
            return id;
        }
        textures_.push_back(t);
        return TextureId(textures_.size() - 1);
    }
    // Keeps the id while contents and size change. Id 0 and ids that are not alive are ignored, so
    // the shared white texture cannot be overwritten.
    void UpdateTexture(TextureId id, int width, int height, const uint8_t* rgba) override {
        if (id == 0 || id >= textures_.size() || !textures_[id].alive) return;
        textures_[id].size = {std::max(width, 1), std::max(height, 1)};
        if (gl_) gl_->UpdateTexture(textures_[id].gl, width, height, rgba);
    }
    void DestroyTexture(TextureId id) override {
        // The alive test also stops a second destroy of the same id, which would put it on the
        // free list twice and give two later textures the same entry.
        if (id == 0 || id >= textures_.size() || !textures_[id].alive) return;
        if (gl_) gl_->DestroyTexture(textures_[id].gl);
        textures_[id] = {};
        freeTextures_.push_back(id);
    }
    glm::ivec2 TextureSize(TextureId id) const override {
        return id < textures_.size() && textures_[id].alive ? textures_[id].size : glm::ivec2(0);
    }
    // Copies the vertices, so the caller's array need not outlive the call. Nothing reaches the
    // device until Render.
    void DrawTriangles(TextureId texture, const UiVertex* vertices, size_t count) override {
        // Drops an incomplete last triangle: 8 vertices become 6.
        count -= count % 3;
        if (!vertices || count == 0) return;
        // A texture destroyed meanwhile draws white rather than whatever took its GL name.
        if (texture >= textures_.size() || !textures_[texture].alive) texture = 0;
        // Has to come before the insert, because a new batch takes the current vertex count as its
        // first vertex.
        const uint8_t slot = UiSlotFor(texture);
        uiVertices_.insert(uiVertices_.end(), vertices, vertices + count);
        // One slot per vertex, so that uiSlots_ and uiVertices_ stay the same length and a batch
        // can mix textures.
        uiSlots_.insert(uiSlots_.end(), count, slot);
        uiBatches_.back().count += count;
    }
    glm::ivec2 screenSize() const override { return Screen::size(); }
    bool drawsPixels() const override { return gl_ != nullptr; }
    void SetOverlayCallback(std::function<void()> callback) override { overlay_ = std::move(callback); }

private:
    // When off, frames are still advanced, collected and counted; only the device calls in Render
    // are skipped.
    bool drawing_ = true;
    // A default-built entry is a dead one, which is what DestroyTexture assigns.
    struct Tex {
        glm::ivec2 size{0};
        uint32_t gl = 0;
        bool alive = false;
    };

    // The slot of `texture` in the last batch, which takes it while it has room; else a new batch.
    // Triangles keep their order either way, so what is drawn later still covers what came before.
    uint8_t UiSlotFor(TextureId texture) {
        // Only the last batch is searched, as joining an earlier one would change the drawing
        // order. If a batch has room for two textures, drawing with textures 4, 9 and 4 gives
        // slots 0, 1 and 0 and a single batch.
        if (!uiBatches_.empty()) {
            UiBatch& b = uiBatches_.back();
            for (int i = 0; i < b.textureCount; ++i)
                if (b.textures[i] == texture) return static_cast<uint8_t>(i);
            if (b.textureCount < kUiTextureSlots) {
                b.textures[b.textureCount] = texture;
                return static_cast<uint8_t>(b.textureCount++);
            }
        }
        UiBatch b;
        b.textures[0] = texture;
        b.textureCount = 1;
        b.first = uiVertices_.size();
        uiBatches_.push_back(b);
        return 0;
    }

    void SubmitCasters(const std::vector<Renderer*>& renderers, const ShadowView& shadow) {
        // Begun and finished even with shadows off, because DrawScene is handed this queue either
        // way.
        casters_.Begin(shadow.view, true);
        if (!shadow.enabled) return casters_.Finish();
        for (Renderer* r : renderers) {
            // Leaves out renderers with shadows turned off as well as kinds that cast none, such
            // as particles and trails.
            if (!r->castShadows || r->castsNoShadowEver()) continue;
            r->Submit(casters_);
        }
        casters_.Finish();
    }

    // Through the checked write: the image library's own file writing reports no failed write,
    // so a full disk would leave a cut-off picture and success.
    static bool WritePng(const fs::path& png, std::vector<uint8_t>& rgba, glm::ivec2 size, std::string& error) {
        // A failure to create the folder is not reported on its own; the file write that follows
        // then fails and supplies the message.
        std::error_code ec;
        if (png.has_parent_path()) fs::create_directories(png.parent_path(), ec);
        error = WritePngFile(png, rgba, size);
        return error.empty();
    }

    // Null in headless runs and after a failed start, so every use is guarded.
    std::unique_ptr<GlDevice> gl_;
    RenderQueue queue_;
    RenderQueue casters_;
    RenderStats stats_;
    // Indexed by TextureId. Entries are reused but never removed, so the ids of live textures stay
    // valid.
    std::vector<Tex> textures_;
    std::vector<TextureId> freeTextures_;
    std::vector<UiVertex> uiVertices_;
    std::vector<uint8_t> uiSlots_;
    std::vector<UiBatch> uiBatches_;
    std::function<void()> overlay_;
};

// Looks the system up on each call instead of keeping a pointer, and gives null before the engine
// exists or before InstallRender.
RenderSystem* System() { return Engine::exists() ? Engine::Get().GetSystem<RenderSystem>() : nullptr; }

void RegisterRenderTypes() {
    auto& reg = TypeRegistry::Get();
    reg.Register<Renderer>("Renderer");
    reg.Register<MeshFilter>("MeshFilter");
    reg.Register<MeshRenderer>("MeshRenderer");
    reg.Register<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    reg.Register<ParticleSystem>("ParticleSystem");
    reg.Register<TrailRenderer>("TrailRenderer");
    reg.Register<Camera>("Camera");
    reg.Register<Light>("Light");
}

}  // namespace

// A second call for the same engine does nothing. The component types, loaders and built-in assets
// are registered before the system is added, and the system's destructor takes back the UiDraw
// pointer set at the end.
void InstallRender(Engine& engine, const RenderOptions& options) {
    if (engine.GetSystem<RenderSystem>()) return;
    RegisterRenderTypes();
    // Registers the look's reset with the process state now, not from inside some later reset.
    GetLookSwitches();
    RegisterRenderAssetLoaders();
    RegisterBuiltinMeshes();
    RegisterBuiltinShaders();
    RenderSystem* system = engine.AddSystem(std::make_unique<RenderSystem>(options));
    UiDraw::Set(system);
}

// False when no system is installed, in headless mode and when the device could not start.
bool RenderingWithGl() {
    RenderSystem* s = System();
    return s && s->gl();
}

bool SaveScreenshot(const fs::path& png, std::string& error) {
    RenderSystem* s = System();
    if (!s) {
        error = "no renderer is installed";
        return false;
    }
    return s->Screenshot(png, error);
}

bool ReadLastFrame(std::vector<uint8_t>& rgba, glm::ivec2& size, std::string& error) {
    RenderSystem* s = System();
    if (!s) {
        error = "no renderer is installed";
        return false;
    }
    return s->ReadFrame(rgba, size, error);
}

void SetGlDrawing(bool on) {
    if (RenderSystem* s = System()) s->SetDrawing(on);
}

// The scale is kept by RenderPipeline rather than by the system, so it can be set before
// InstallRender; it is read again every frame.
void SetRenderScale(float scale) { RenderPipeline::SetRenderScale(scale); }
float GetRenderScale() { return RenderPipeline::renderScale(); }

// Returns a copy of the numbers from the last Render, or default ones when no system is installed.
RenderStats LastRenderStats() {
    RenderSystem* s = System();
    return s ? s->stats() : RenderStats{};
}

}  // namespace platform
