/*
 * Paints a top-down picture of a loaded scene by walking its live objects and filling a pixel
 * buffer. DrawLoaded measures the extent of the floors, sizes a canvas to it and then lets the
 * ground, path and actor passes paint over one another, so their order decides what stays visible.
 * The passes hand over world positions; the canvas holds the scale and flips the vertical axis.
 * DrawAll repeats this for the levels of the build list inside one headless harness, with the
 * process state reset before and after.
 */
#include "devtools/LevelMap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "characters/EnemyController.h"
#include "characters/HostageController.h"
#include "effects/ExplosiveBarrel.h"
#include "effects/Hazard.h"
#include "level/NavigationNode.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/GameObject.h"
#include "platform/core/ProcessState.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Screen.h"
#include "platform/testing/Harness.h"
#include "player/PlayerController.h"

namespace fs = std::filesystem;

namespace {

struct Rgb {
    uint8_t r, g, b;
};

constexpr Rgb kBackground{16, 23, 43}, kFloor{46, 58, 85}, kWall{200, 208, 232}, kProp{90, 103, 132},
    kPath{242, 194, 48}, kStop{255, 255, 255}, kExit{61, 214, 140}, kEnemy{229, 72, 77}, kHostage{90, 235, 220},
    kBarrel{247, 107, 21}, kHazard{170, 100, 230}, kStart{120, 160, 255};
constexpr float kPixelsPerUnit = 4;
constexpr int kMargin = 24;
constexpr int kLargest = 2400;

/// A picture of the level seen from above: x to the right, forward (+z) up.
class Canvas {
public:
    Canvas(glm::vec2 low, glm::vec2 high) : low_(low), high_(high) {
        const glm::vec2 span = high - low;
        // The longer side gets at most 2400 - 2 * 24 = 2352 pixels between the margins. A span of
        // 100 units keeps the full 4 pixels per unit, while 1000 units drop to 2.352. The 1.0f
        // keeps an empty span from dividing by zero.
        scale_ = std::min(kPixelsPerUnit, float(kLargest - 2 * kMargin) / std::max({span.x, span.y, 1.0f}));
        w_ = int(span.x * scale_) + 2 * kMargin;
        h_ = int(span.y * scale_) + 2 * kMargin;
        rgba_.resize(size_t(w_) * h_ * 4);
        for (size_t i = 0; i < rgba_.size(); i += 4) Set(i, kBackground);
    }

    // The vec2 limits hold world z in their y. Rows grow downwards, so z is measured back from the
    // high edge: the farthest floor edge lands on row 24 and everything nearer lies below it.
    glm::vec2 Pixel(glm::vec3 world) const {
        return {kMargin + (world.x - low_.x) * scale_, kMargin + (high_.y - world.z) * scale_};
    }

    /// A convex outline given in world space, filled.
    void Fill(const std::vector<glm::vec3>& corners, Rgb c) {
        std::vector<glm::vec2> p;
        for (const auto& w : corners) p.push_back(Pixel(w));
        // Needs at least one corner, as the bounds start from p[0]. Only the pixels of the
        // bounding box, cut to the picture, are tested, each at its centre.
        glm::vec2 lo = p[0], hi = p[0];
        for (const auto& q : p) {
            lo = glm::min(lo, q);
            hi = glm::max(hi, q);
        }
        for (int y = std::max(0, int(lo.y)); y <= std::min(h_ - 1, int(hi.y)); ++y)
            for (int x = std::max(0, int(lo.x)); x <= std::min(w_ - 1, int(hi.x)); ++x)
                if (Inside(p, {x + 0.5f, y + 0.5f})) Put(x, y, c);
    }

    // The radius is in pixels, not units, so markers stay readable when a long level is drawn at a
    // smaller scale. Parts outside the picture are dropped by Put.
    void Disk(glm::vec3 world, float radiusPixels, Rgb c) {
        const glm::vec2 o = Pixel(world);
        for (int y = int(o.y - radiusPixels); y <= int(o.y + radiusPixels) + 1; ++y)
            for (int x = int(o.x - radiusPixels); x <= int(o.x + radiusPixels) + 1; ++x)
                if (glm::length(glm::vec2(x + 0.5f, y + 0.5f) - o) <= radiusPixels) Put(x, y, c);
    }

    void Line(glm::vec3 a, glm::vec3 b, float widthPixels, Rgb c) {
        const float steps = std::max(1.0f, glm::length(Pixel(b) - Pixel(a)));
        for (int i = 0; i <= int(steps); ++i) Disk(glm::mix(a, b, i / steps), widthPixels / 2, c);
    }

    std::string Write(const fs::path& png) const { return platform::WritePngFile(png, rgba_, {w_, h_}); }

private:
    // The sign of the cross product tells on which side of an edge the point lies. A point inside
    // a convex outline is on the same side of every edge, whichever way the corners run; a zero,
    // on the edge itself, counts as inside. The test does not hold for an outline with a dent.
    static bool Inside(const std::vector<glm::vec2>& p, glm::vec2 q) {
        bool sawPositive = false, sawNegative = false;
        for (size_t i = 0; i < p.size(); ++i) {
            const glm::vec2 a = p[i], b = p[(i + 1) % p.size()];
            const float cross = (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
            sawPositive = sawPositive || cross > 0;
            sawNegative = sawNegative || cross < 0;
        }
        return !(sawPositive && sawNegative);
    }
    void Set(size_t i, Rgb c) {
        rgba_[i] = c.r;
        rgba_[i + 1] = c.g;
        rgba_[i + 2] = c.b;
        rgba_[i + 3] = 255;
    }
    // Drops pixels outside the picture, which Disk relies on near the borders. The buffer holds
    // four bytes a pixel, row by row: on a picture 112 wide, (3, 2) starts at byte (2 * 112 + 3) *
    // 4 = 908.
    void Put(int x, int y, Rgb c) {
        if (x >= 0 && y >= 0 && x < w_ && y < h_) Set((size_t(y) * w_ + x) * 4, c);
    }

    glm::vec2 low_, high_;
    float scale_ = kPixelsPerUnit;
    int w_ = 0, h_ = 0;
    std::vector<uint8_t> rgba_;
};

// The corners of an object's box in the ground plane, [x0, x1] along its right, [z0, z1] along its forward.
std::vector<glm::vec3> Footprint(const platform::Transform& t, float x0, float x1, float z0, float z1) {
    // Taken through the transform, so a turned wall gives a turned outline. The corners go round
    // in order, as Fill needs; swapping two would cross the outline.
    return {t.TransformPoint({x0, 0, z0}), t.TransformPoint({x1, 0, z0}), t.TransformPoint({x1, 0, z1}),
            t.TransformPoint({x0, 0, z1})};
}

std::vector<platform::GameObject*> Named(const std::string& name) {
    std::vector<platform::GameObject*> out;
    for (auto* t : platform::GameObject::FindObjectsOfType<platform::Transform>())
        if (t->gameObject().name == name) out.push_back(&t->gameObject());
    return out;
}

void DrawGround(Canvas& c) {
    for (auto* floor : Named("Floor")) c.Fill(Footprint(floor->transform(), -8, 8, -8, 8), kFloor);
    for (auto* box : platform::GameObject::FindObjectsOfType<platform::BoxCollider>()) {
        const std::string& name = box->gameObject().name;
        if (name == "Floor" || name == "Wall" || box->isTrigger() || box->gameObject().transform().parent() == nullptr)
            continue;
        // Only direct children of an object called "Level" count as props; boxes nested deeper or
        // at the root are left out.
        const auto* root = box->gameObject().transform().parent();
        if (root->gameObject().name != "Level") continue;
        // The box lies around its own centre in the object's space: centre x 1 with size 4 spans
        // -1 to 3.
        const glm::vec3 lo = box->center() - box->size() * 0.5f, hi = box->center() + box->size() * 0.5f;
        c.Fill(Footprint(box->transform(), lo.x, hi.x, lo.z, hi.z), kProp);
    }
    // Walls are 16 long and 1.2 thick; a doorway leaves its middle 4.8 open.
    for (auto* wall : Named("Wall")) c.Fill(Footprint(wall->transform(), -8, 8, -0.6f, 0.6f), kWall);
    for (const char* name : {"Doorway", "Door"})
        for (auto* door : Named(name)) {
            c.Fill(Footprint(door->transform(), -8, -2.4f, -0.6f, 0.6f), kWall);
            c.Fill(Footprint(door->transform(), 2.4f, 8, -0.6f, 0.6f), kWall);
        }
    // A shut roller door: a thin bar across its opening.
    for (auto* door : Named("Door")) c.Fill(Footprint(door->transform(), -2.4f, 2.4f, -0.25f, 0.25f), kPath);
}

// The player's path: the chain from the root tagged "Path" (enemies have chains of their own).
std::vector<NavigationNode*> PlayerPath() {
    std::vector<NavigationNode*> out;
    for (platform::GameObject* root : platform::GameObject::FindGameObjectsWithTag("Path")) {
        if (root->transform().parent()) continue;
        // The cap of 200 nodes ends a chain that loops back on itself.
        for (NavigationNode* n = root->GetComponent<NavigationNode>(); n && out.size() < 200; n = n->Next.get())
            out.push_back(n);
        // Only the first parentless object with the tag is followed, even if it carries no node.
        break;
    }
    return out;
}

// Lines come first and stops last, so the markers sit on top of the lines that meet at them.
void DrawPath(Canvas& c) {
    const std::vector<NavigationNode*> nodes = PlayerPath();
    for (auto* n : nodes)
        if (NavigationNode* next = n->Next.get())
            c.Line(n->transform().position(), next->transform().position(), 3, kPath);
    // Each enemy's own way, from where it stands through its nodes.
    for (auto* e : platform::GameObject::FindObjectsOfType<EnemyController>()) {
        glm::vec3 from = e->transform().position();
        int guard = 0;
        for (NavigationNode* n = e->currentPath.get(); n && guard < 50; n = n->Next.get(), ++guard) {
            c.Line(from, n->transform().position(), 1, kEnemy);
            c.Disk(n->transform().position(), 3, kEnemy);
            from = n->transform().position();
        }
    }
    for (auto* p : platform::GameObject::FindObjectsOfType<PlayerController>()) {
        // The wider white disk under the narrower one leaves a ring 2 pixels wide.
        c.Disk(p->transform().position(), 8, kStop);
        c.Disk(p->transform().position(), 6, kStart);
        if (!nodes.empty()) c.Line(p->transform().position(), nodes.front()->transform().position(), 2, kStart);
    }
    for (auto* n : nodes) {
        const glm::vec3 at = n->transform().position();
        switch (n->NodeType) {
            case Activities::Shoot:
            case Activities::Save:
                c.Disk(at, 9, kStop);
                c.Disk(at, 6, kPath);
                for (const auto& e : n->Enemies)
                    if (auto* enemy = e.get()) c.Line(at, enemy->transform().position(), 1, kStop);
                break;
            case Activities::Exit: c.Disk(at, 10, kExit); break;
            default: c.Disk(at, 4, kPath);
        }
    }
}

void DrawActors(Canvas& c) {
    for (auto* e : platform::GameObject::FindObjectsOfType<EnemyController>())
        c.Disk(e->transform().position(), 6, kEnemy);
    for (auto* h : platform::GameObject::FindObjectsOfType<HostageController>())
        c.Disk(h->transform().position(), 6, kHostage);
    for (auto* b : platform::GameObject::FindObjectsOfType<ExplosiveBarrel>())
        c.Disk(b->transform().position(), 6, kBarrel);
    for (auto* h : platform::GameObject::FindObjectsOfType<Hazard>()) c.Disk(h->transform().position(), 6, kHazard);
}

}  // namespace

std::string LevelMap::DrawLoaded(const fs::path& png) {
    auto floors = Named("Floor");
    if (floors.empty()) return "the scene has no floor to draw";
    // Starts inside out, so that the first corner replaces both limits. Without a floor they would
    // stay that way and give the canvas a negative size, hence the check above.
    glm::vec2 low(1e9f), high(-1e9f);
    for (auto* f : floors)
        for (const glm::vec3& p : Footprint(f->transform(), -8, 8, -8, 8)) {
            low = glm::min(low, glm::vec2(p.x, p.z));
            high = glm::max(high, glm::vec2(p.x, p.z));
        }
    Canvas canvas(low, high);
    DrawGround(canvas);
    DrawPath(canvas);
    DrawActors(canvas);
    return canvas.Write(png);
}

std::vector<std::string> LevelMap::DrawAll(const fs::path& dir, const fs::path& contentDir,
                                           std::vector<std::string>& errors) {
    std::vector<std::string> written;
    std::error_code ec;
    fs::create_directories(dir / "maps", ec);
    platform::ResetProcessState();
    platform::testing::HarnessOptions ho;
    ho.contentDir = contentDir;
    platform::testing::Harness h(ho);
    const auto scenes = platform::BuildSettings::Current().scenes;
    // Index 0 is the boot scene; the levels follow it.
    for (size_t i = 1; i < scenes.size(); ++i) {
        if (!h.LoadScene(scenes[i])) {
            errors.push_back(scenes[i] + ": the level did not load");
            continue;
        }
        if (std::string e = DrawLoaded(dir / "maps" / (scenes[i] + ".png")); !e.empty()) {
            errors.push_back(scenes[i] + ": " + e);
            continue;
        }
        written.push_back(scenes[i]);
    }
    platform::ResetProcessState();
    return written;
}
