#pragma once
// A UiDraw that keeps what it is given, so tests can read back textures and triangles.
#include <map>
#include <vector>

#include "platform/render/UiDraw.h"

namespace uitest {

struct FakeTexture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

struct FakeDrawCall {
    platform::TextureId texture;
    std::vector<platform::UiVertex> vertices;
};

class FakeUiDraw : public platform::UiDraw {
public:
    platform::TextureId CreateTexture(int w, int h, const uint8_t* rgba) override {
        ++creates;
        platform::TextureId id = next++;
        textures[id] = {
            w, h, rgba ? std::vector<uint8_t>(rgba, rgba + static_cast<size_t>(w) * h * 4) : std::vector<uint8_t>()};
        return id;
    }
    void UpdateTexture(platform::TextureId id, int w, int h, const uint8_t* rgba) override {
        ++updates;
        textures[id] = {w, h, std::vector<uint8_t>(rgba, rgba + static_cast<size_t>(w) * h * 4)};
    }
    void DestroyTexture(platform::TextureId id) override {
        ++destroys;
        textures.erase(id);
    }
    glm::ivec2 TextureSize(platform::TextureId id) const override {
        auto it = textures.find(id);
        return it == textures.end() ? glm::ivec2(0) : glm::ivec2(it->second.width, it->second.height);
    }
    void DrawTriangles(platform::TextureId texture, const platform::UiVertex* v, size_t count) override {
        calls.push_back({texture, std::vector<platform::UiVertex>(v, v + count)});
    }
    glm::ivec2 screenSize() const override { return size; }
    bool drawsPixels() const override { return wantsPixels; }
    void SetOverlayCallback(std::function<void()> callback) override { overlay = std::move(callback); }

    /// What the renderer does once per frame after its 3D pass.
    void RunOverlay() {
        calls.clear();
        if (overlay) overlay();
    }
    /// Every vertex drawn with `texture` in the last overlay run.
    std::vector<platform::UiVertex> VerticesOf(platform::TextureId texture) const {
        std::vector<platform::UiVertex> out;
        for (auto& c : calls)
            if (c.texture == texture) out.insert(out.end(), c.vertices.begin(), c.vertices.end());
        return out;
    }

    glm::ivec2 size{540, 960};
    std::map<platform::TextureId, FakeTexture> textures;
    std::vector<FakeDrawCall> calls;
    std::function<void()> overlay;
    platform::TextureId next = 1;
    int creates = 0, updates = 0, destroys = 0;
    /// False: a renderer like the null one, whose textures need no pixels.
    bool wantsPixels = true;
};

}  // namespace uitest
