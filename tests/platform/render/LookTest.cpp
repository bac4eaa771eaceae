// The look of a level: the sun's shadow map, the sky and ground fill and the distance fog. What a
// picture shows is checked on tiny offscreen scenes, what is drawn on the null renderer.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>

#include "RenderTestKit.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/render/RenderModule.h"
#include "platform/render/ShadowView.h"

using namespace platform;
using rendertest::Kit;

namespace {

struct Rgb {
    int r, g, b;
    int sum() const { return r + g + b; }
};

Material* MakeMaterial(const char* name, const char* shader, Color c) {
    auto m = std::make_unique<Material>();
    m->shader = AssetRegistry::Get().Find<Shader>(shader);
    m->SetColor("_BaseColor", c);
    // The registry takes ownership; the pointer returned here is only borrowed.
    return AssetRegistry::Get().Add(name, std::move(m));
}

MeshRenderer* Box(const char* name, Material* mat, glm::vec3 pos, glm::vec3 scale, const char* mesh = "Cube") {
    GameObject* go = GameObject::Create(name);
    go->transform().SetPosition(pos);
    go->transform().SetLocalScale(scale);
    // The cube is one unit across, so scale is the box's full size and it reaches half of that to
    // each side of pos.
    go->AddComponent<MeshFilter>()->mesh = AssetRegistry::Get().Find<Mesh>(mesh);
    auto* r = go->AddComponent<MeshRenderer>();
    r->materials = {mat};
    return r;
}

Light* Sun(glm::vec3 euler) {
    GameObject* go = GameObject::Create("Sun");
    // Angles are in degrees and light travels along the object's forward axis: a pitch of 90
    // shines straight down, and one of 0 travels level toward +z.
    go->transform().SetRotation(EulerToQuat(euler));
    return go->AddComponent<Light>();
}

Camera* MainCamera(glm::vec3 pos, glm::vec3 euler) {
    GameObject* go = GameObject::Create("Main Camera");
    // PixelAt finds its camera through Camera::main, which prefers this tag.
    go->tag = "MainCamera";
    go->transform().SetPositionAndRotation(pos, EulerToQuat(euler));
    return go->AddComponent<Camera>();
}

/// The look's process-wide switches and overrides go back to their defaults around every test.
class LookTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override {
        // The kit goes before the switches are reset, so no engine is left running when the
        // defaults come back.
        kit_.reset();
        Reset();
    }
    static void Reset() {
        SetLookSwitches({});
        ClearRenderEnvironment();
    }
    void Start(bool gl) {
        kit_ = std::make_unique<Kit>(gl);
        if (gl) {
            ASSERT_TRUE(RenderingWithGl());
        }
    }
    RenderStats Frame() {
        kit_->Step(1);
        return LastRenderStats();
    }
    /// The pixel under `world` in a fresh frame's screenshot (origin bottom-left).
    Rgb PixelAt(glm::vec3 world) {
        kit_->Step(1);
        std::string error;
        auto file = kit_->dataDir() / "look.png";
        EXPECT_TRUE(SaveScreenshot(file, error)) << error;
        SDL_Surface* raw = IMG_Load(file.string().c_str());
        // A picture that cannot be read gives -1 in each channel, a colour no real pixel has.
        if (!raw) return {-1, -1, -1};
        // Fixes the byte order as red, green, blue, alpha, which the indexing below counts on
        // whatever format the file had.
        SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
        glm::vec3 p = Camera::main()->WorldToScreenPoint(world);
        // Image rows run from the top and screen y from the bottom, so y is flipped: with 960
        // rows, screen y 0 is row 959. A point outside the picture is clamped and reads an edge
        // pixel.
        int x = std::clamp(int(p.x), 0, s->w - 1), y = std::clamp(s->h - 1 - int(p.y), 0, s->h - 1);
        // Rows are stepped by pitch, in bytes, because a surface may pad them beyond four bytes a
        // pixel.
        auto* px = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
        Rgb c{px[0], px[1], px[2]};
        SDL_FreeSurface(s);
        return c;
    }
    std::unique_ptr<Kit> kit_;
};

TEST_F(LookTest, ShadowPassDrawsSolidLitCastersOnly) {
    Start(false);
    MainCamera({0, 6, -12}, {20, 0, 0});
    Light* sun = Sun({50, 20, 0});
    Material* lit = MakeMaterial("lit", "Lit", Color(0.8f, 0.8f, 0.8f));
    Material* glow = MakeMaterial("glow", "ParticlesAdditive", Color(1, 0.8f, 0.2f));
    Box("Ground", lit, {0, -0.1f, 0}, {30, 0.2f, 30});
    // Many copies of one mesh draw instanced: the crate row is one draw in each pass.
    std::vector<MeshRenderer*> crates;
    for (int i = 0; i < 5; ++i) crates.push_back(Box("Crate", lit, {float(i) * 2 - 4, 1, 2}, {1, 1, 1}, "Cylinder"));
    GameObject* fx = GameObject::Create("Fx");
    fx->transform().SetPosition({0, 1, 0});
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->materials = {glow};
    ps->emissionRate = 50;
    ps->Play();
    // Debris particles in a solid lit material cast nothing either.
    GameObject* debris = GameObject::Create("Debris");
    auto* chips = debris->AddComponent<ParticleSystem>();
    chips->materials = {lit};
    chips->emissionRate = 50;
    chips->Play();
    // The first frame's counts are dropped; the ones kept for comparison come from the next, when
    // the emitters have been running for longer.
    Frame();
    RenderStats all = Frame();
    EXPECT_GT(all.sceneDrawCalls, all.shadowDrawCalls) << "the particles draw in the scene, not in the shadow map";
    EXPECT_EQ(all.shadowDrawCalls, 2u) << "the floor and the instanced crate row";
    EXPECT_EQ(all.drawCalls, all.sceneDrawCalls + all.shadowDrawCalls + all.uiDrawCalls);

    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<void()> undo;
        // Only unmarking the crates leaves a caster behind, the ground, so that case expects some
        // shadow draws and the others expect none.
        bool fewer;  ///< fewer shadow draws than with everything on; else none at all
    };
    const Case cases[] = {
        {"crates marked as not casting",
         [&] {
             for (auto* c : crates) c->castShadows = false;
         },
         [&] {
             for (auto* c : crates) c->castShadows = true;
         },
         true},
        {"light without shadows", [&] { sun->shadows = false; }, [&] { sun->shadows = true; }, false},
        {"shadow strength 0", [&] { sun->shadowStrength = 0; }, [&] { sun->shadowStrength = 0.7f; }, false},
        {"shadows switched off",
         [] {
             // The first switch is for shadows and the second for fog, so fog stays on here.
             SetLookSwitches({false, true});
         },
         [] { SetLookSwitches({}); }, false},
        {"no light", [&] { sun->SetEnabled(false); }, [&] { sun->SetEnabled(true); }, false},
    };
    // Each case is undone and checked again, so the next one starts from the full scene and a
    // change that sticks is caught at its own case.
    for (const Case& c : cases) {
        c.change();
        RenderStats s = Frame();
        if (c.fewer) {
            EXPECT_LT(s.shadowDrawCalls, all.shadowDrawCalls) << c.what;
            EXPECT_GT(s.shadowDrawCalls, 0u) << c.what;
        } else {
            EXPECT_EQ(s.shadowDrawCalls, 0u) << c.what;
        }
        EXPECT_EQ(s.sceneDrawCalls, all.sceneDrawCalls) << c.what << ": the scene itself draws the same";
        c.undo();
        EXPECT_EQ(Frame().shadowDrawCalls, all.shadowDrawCalls) << c.what << ", undone";
    }
}

TEST_F(LookTest, CastersBehindTheCameraStillCastIntoTheView) {
    Start(false);
    MainCamera({0, 2, 0}, {10, 0, 0});
    Sun({30, 0, 0});  // low and travelling forward: what stands behind the camera throws its shadow ahead
    Material* lit = MakeMaterial("lit", "Lit", Color::white());
    Box("Ground", lit, {0, -0.1f, 10}, {30, 0.2f, 30});
    Frame();
    // Taken before the towers exist, so the difference later is theirs alone.
    const size_t before = Frame().shadowDrawCalls;
    // Two towers of one mesh draw as one instanced draw: culled from the view, kept as casters.
    Box("Tower", lit, {-2, 6, -15}, {2, 6, 2}, "Cylinder");
    Box("Tower", lit, {2, 6, -15}, {2, 6, 2}, "Cylinder");
    RenderStats s = Frame();
    // Both towers share a mesh and a material and so add a single instanced draw, while the culled
    // count goes by object and gives 2.
    EXPECT_EQ(s.shadowDrawCalls, before + 1);
    EXPECT_EQ(s.culled, 2u);
}

TEST_F(LookTest, ShadowBoxHoldsWhatTheCameraSeesUpToTheShadowDistance) {
    Start(false);
    Light* sun = Sun({50, -35, 0});
    sun->shadowDistance = 40;
    const glm::vec3 eulers[] = {{0, 0, 0}, {20, 90, 0}, {-10, 215, 0}, {60, 30, 0}};
    for (glm::vec3 e : eulers) {
        Camera* cam = MainCamera({3, 5, -7}, e);
        // The fit needs only a camera and a light, so no frame has to be drawn.
        ShadowView v = FitShadowView(*cam, *sun);
        ASSERT_TRUE(v.enabled);
        EXPECT_GT(v.texelWorld, 0.0f);
        // The depths run from the near plane to just short of the light's shadow distance of 40,
        // and the pixels are three corners and the centre of a 540 by 960 screen. Together they
        // probe the outer edges of the visible volume, not just its middle.
        for (float d : {cam->nearClipPlane, 10.0f, 39.0f})
            for (glm::vec2 px : {glm::vec2(0, 0), glm::vec2(540, 960), glm::vec2(270, 480), glm::vec2(0, 960)}) {
                glm::vec3 world = cam->ScreenToWorldPoint({px.x, px.y, d});
                glm::vec4 clip = v.view.viewProjection * glm::vec4(world, 1);
                // After the divide, whatever lies in the box has x, y and z between -1 and 1.
                glm::vec3 ndc = glm::vec3(clip) / clip.w;
                EXPECT_LE(std::abs(ndc.x), 1.0f) << "yaw " << e.y << " depth " << d;
                EXPECT_LE(std::abs(ndc.y), 1.0f) << "yaw " << e.y << " depth " << d;
                EXPECT_LE(std::abs(ndc.z), 1.0f) << "yaw " << e.y << " depth " << d;
            }
        EXPECT_GT(v.fadeEnd, v.fadeStart);
        // Shadows have to be faded out by the time the shadow distance is reached, or they would
        // end in a hard edge.
        EXPECT_LE(v.fadeEnd, 40.0f);
        // Removed at once, so the next round's camera is the only one in the scene.
        DestroyImmediate(&cam->gameObject());
    }
}

TEST_F(LookTest, ShadowBoxMovesInWholeTexelsAsTheCameraMoves) {
    // Edges that slide by fractions of a texel from frame to frame crawl; whole texels do not.
    Start(false);
    Light* sun = Sun({50, -35, 0});
    Camera* cam = MainCamera({0, 5, 0}, {10, 0, 0});
    ShadowView first = FitShadowView(*cam, *sun);
    const glm::vec3 anchor(1.25f, 0, 7.5f);
    auto texelOf = [&](const ShadowView& v) {
        glm::vec4 c = v.view.viewProjection * glm::vec4(anchor, 1);
        // Clip space is 2 wide, so half of it times the map size gives texels. The offset to the
        // map's corner is left out because only differences are used, and there is no divide by w,
        // which counts on w being 1.
        return glm::vec2(c) * 0.5f * float(kShadowMapSize);
    };
    const glm::vec2 start = texelOf(first);
    for (float step : {0.013f, 0.4f, 1.7f, 5.3f}) {
        cam->transform().SetPosition({step, 5, step * 2});
        ShadowView v = FitShadowView(*cam, *sun);
        // If the box changed size, a texel would cover a different stretch of world and the two
        // positions could not be compared; hence an assert that stops the test.
        ASSERT_FLOAT_EQ(v.texelWorld, first.texelWorld) << "the box keeps its size";
        glm::vec2 moved = texelOf(v) - start;
        // A shift of 3.01 texels passes and one of 3.4 fails.
        EXPECT_NEAR(moved.x, std::round(moved.x), 0.02f) << step;
        EXPECT_NEAR(moved.y, std::round(moved.y), 0.02f) << step;
    }
}

TEST_F(LookTest, EnvironmentComesFromTheOverrideThenTheComponentsThenTheirDefaults) {
    Start(false);
    Camera* cam = MainCamera({0, 0, 0}, {0, 0, 0});
    cam->backgroundColor = Color(0.2f, 0.3f, 0.4f);
    Light* sun = Sun({50, 0, 0});
    sun->ambientColor = Color(0.4f, 0.4f, 0.4f);

    ResolvedEnvironment d = ResolveEnvironment(cam, sun);
    EXPECT_GT(d.sky.r, d.ground.r) << "without colours of its own the sky gives more than the ground";
    EXPECT_GT(d.sky.b, d.sky.r) << "and takes on the hue of the blue background";
    // The weights add up to 1, so the grey ambient of 0.4 has a brightness of 0.4 and the sky is
    // expected near 0.46. The background's own brightness is only about 0.28, which shows that the
    // sky takes its hue and not its level.
    const glm::vec3 lumWeights(0.299f, 0.587f, 0.114f);
    EXPECT_NEAR(glm::dot(d.sky, lumWeights), 0.4f * 1.15f, 0.03f) << "but not its brightness";
    EXPECT_EQ(d.fogColor, glm::vec3(0.2f, 0.3f, 0.4f)) << "fog melts into the background";
    EXPECT_TRUE(d.fog);

    sun->skyColor = Color(0.6f, 0.7f, 0.9f);
    sun->groundColor = Color(0.3f, 0.2f, 0.1f);
    cam->fogColor = Color(1, 0, 0);
    ResolvedEnvironment own = ResolveEnvironment(cam, sun);
    EXPECT_EQ(own.sky, glm::vec3(0.6f, 0.7f, 0.9f));
    EXPECT_EQ(own.ground, glm::vec3(0.3f, 0.2f, 0.1f));
    EXPECT_EQ(own.fogColor, glm::vec3(1, 0, 0));

    // Sets just three fields; ground colour and fog start are left empty to show that each field
    // falls back on its own.
    RenderEnvironment theme;
    theme.skyColor = Color(0, 0, 1);
    theme.fogColor = Color(0, 1, 0);
    theme.fogEnd = 300.0f;
    SetRenderEnvironment(theme);
    ResolvedEnvironment over = ResolveEnvironment(cam, sun);
    EXPECT_EQ(over.sky, glm::vec3(0, 0, 1));
    EXPECT_EQ(over.ground, glm::vec3(0.3f, 0.2f, 0.1f)) << "what the override leaves out stays the Light's";
    EXPECT_EQ(over.fogColor, glm::vec3(0, 1, 0));
    EXPECT_FLOAT_EQ(over.fogEnd, 300.0f);
    EXPECT_FLOAT_EQ(over.fogStart, cam->fogStart);
    ClearRenderEnvironment();
    // Clearing the override brings the Light's own colour back, so the override never wrote into
    // the component.
    EXPECT_EQ(ResolveEnvironment(cam, sun).sky, glm::vec3(0.6f, 0.7f, 0.9f));

    EXPECT_FALSE(ResolveEnvironment(nullptr, sun).fog) << "no camera, no fog";
    SetLookSwitches({true, false});
    EXPECT_FALSE(ResolveEnvironment(cam, sun).fog);
}

TEST(FogAmount, GrowsFromStartToEnd) {
    ResolvedEnvironment e;
    e.fog = true;
    e.fogStart = 10;
    e.fogEnd = 30;
    // The amount grows in a straight line and is held between 0 and 1: at 15 it is (15 - 10) / (30
    // - 10) = 0.25, and at 500 it is still 1.
    const std::pair<float, float> cases[] = {{0, 0}, {10, 0}, {15, 0.25f}, {20, 0.5f}, {30, 1}, {500, 1}};
    for (auto [distance, amount] : cases) EXPECT_FLOAT_EQ(FogAmount(e, distance), amount) << distance;
    e.fog = false;
    EXPECT_FLOAT_EQ(FogAmount(e, 500), 0);
}

TEST_F(LookTest, FogWithItsEndBeforeItsStartIsAWallNotADivisionByZero) {
    Start(false);
    Camera* cam = MainCamera({0, 0, 0}, {0, 0, 0});
    cam->fogStart = 20;
    // Start and end are equal, so the usual division by end minus start would be by zero. The fog
    // must jump from 0 to 1 at the start instead.
    cam->fogEnd = 20;
    ResolvedEnvironment e = ResolveEnvironment(cam, nullptr);
    EXPECT_FLOAT_EQ(FogAmount(e, 19.9f), 0);
    EXPECT_FLOAT_EQ(FogAmount(e, 20.1f), 1);
    cam->fogEnd = 5;
    e = ResolveEnvironment(cam, nullptr);
    // With the end at 5 and the start at 20, a distance of 19.9 is past the end and still clear:
    // the start decides where the wall stands.
    EXPECT_FLOAT_EQ(FogAmount(e, 19.9f), 0);
    EXPECT_FLOAT_EQ(FogAmount(e, 21), 1);
    // An end that is not finite turns fog off when the environment is resolved, so FogAmount gives
    // 0 at any distance.
    for (float bad : {NAN, INFINITY}) {
        cam->fogEnd = bad;
        e = ResolveEnvironment(cam, nullptr);
        EXPECT_FALSE(e.fog) << bad;
        EXPECT_FLOAT_EQ(FogAmount(e, 100), 0) << bad;
    }
}

TEST_F(LookTest, ShadowStrengthOrDistanceThatIsNotANumberMeansNoShadows) {
    Start(false);
    Camera* cam = MainCamera({0, 2, 0}, {10, 0, 0});
    // Each pair spoils one value and keeps the other usable. Negative values must end the same way
    // as NaN, which needs care because every ordered comparison with NaN is false: a test such as
    // x <= 0 does not catch it.
    const std::pair<float, float> cases[] = {{NAN, 60}, {0.7f, NAN}, {-1, 60}, {0.7f, -5}};
    for (auto [strength, distance] : cases) {
        Light* sun = Sun({50, 0, 0});
        sun->shadowStrength = strength;
        sun->shadowDistance = distance;
        EXPECT_FALSE(FitShadowView(*cam, *sun).enabled) << strength << " " << distance;
        DestroyImmediate(&sun->gameObject());
    }
}

class LookPixels : public LookTest {
protected:
    /// A tall block on a white floor, seen from straight above, under a sun that travels toward +z:
    /// its shadow lies on the floor on the +z side.
    void ShadowScene() {
        Start(true);
        // Fog is off so that the floor's colour depends on the light alone and not on how far away
        // it is.
        MainCamera({0, 14, 0}, {90, 0, 0})->fog = false;
        Light* sun = Sun({55, 0, 0});
        sun->shadowStrength = 0.8f;
        Material* white = MakeMaterial("white", "Lit", Color(0.8f, 0.8f, 0.8f));
        floor_ = Box("Floor", white, {0, -0.5f, 0}, {30, 1, 30});
        // The block is 6 high and its far side is at z 0. With the sun at 55 degrees its shadow is
        // 6 / tan 55, about 4.2 long, so it covers the shaded point at z 2.5. The point beside it,
        // at x 3, is clear of the block, which ends at x 1.
        Box("Block", white, {0, 3, -1}, {2, 6, 2});
    }
    const glm::vec3 shaded_{0, 0, 2.5f};  ///< in the block's shadow
    const glm::vec3 beside_{3, 0, 2.5f};  ///< the same floor in the sun
    const glm::vec3 before_{0, 0, -4};    ///< the floor on the sun's side of the block
    MeshRenderer* floor_ = nullptr;
};

TEST_F(LookPixels, FloorInACastShadowIsDarkerThanBesideIt) {
    ShadowScene();
    Rgb shaded = PixelAt(shaded_), beside = PixelAt(beside_), before = PixelAt(before_);
    // The sums run over three channels, so 60 means about 20 levels a channel, and the 6 below
    // about 2.
    EXPECT_LT(shaded.sum() + 60, beside.sum()) << shaded.r << " vs " << beside.r;
    EXPECT_NEAR(before.sum(), beside.sum(), 6) << "no acne: the sunlit floor is one even colour";
}

TEST_F(LookPixels, FloorThatReceivesNoShadowsOrNoCasterStaysLit) {
    ShadowScene();
    // Measured once with everything at its defaults; all cases are held against this one reading
    // of sunlit floor.
    const Rgb beside = PixelAt(beside_);
    struct Case {
        const char* what;
        std::function<void(bool)> set;  ///< true: the change, false: undone
    };
    const Case cases[] = {
        {"floor receives no shadows", [this](bool on) { floor_->receiveShadows = !on; }},
        {"block casts none",
         [](bool on) { GameObject::Find("Block")->GetComponent<MeshRenderer>()->castShadows = !on; }},
        {"shadows switched off",
         [](bool on) {
             SetLookSwitches({!on, true});
         }},
    };
    for (const Case& c : cases) {
        c.set(true);
        EXPECT_NEAR(PixelAt(shaded_).sum(), beside.sum(), 6) << c.what;
        c.set(false);
        // Checks that the shadow is back; without this, a scene that had lost its shadow for good
        // would pass the remaining cases.
        EXPECT_LT(PixelAt(shaded_).sum() + 60, beside.sum()) << c.what << ", undone";
    }
}

TEST_F(LookPixels, FogBlendsTowardItsColourWithDistance) {
    Start(true);
    Camera* cam = MainCamera({0, 0, 0}, {0, 0, 0});
    cam->backgroundColor = Color(0, 0, 1);
    cam->fogStart = 5;
    cam->fogEnd = 45;
    // Unlit white, so that fog is the only thing that can change the colour, and no light is
    // needed.
    Material* white = MakeMaterial("white", "Unlit", Color::white());
    Box("Near", white, {-1.5f, 0, 8}, {1, 1, 1});
    Box("Far", white, {4, 0, 35}, {1, 1, 1});
    const glm::vec3 nearFace(-1.5f, 0, 7.5f), farFace(4, 0, 34.5f);
    Rgb nearPx = PixelAt(nearFace), farPx = PixelAt(farFace);
    // Near: 7% of the way into the fog; far: 74%.
    EXPECT_GT(nearPx.r, 225);
    // Far: the face is about 34.7 away, and (34.7 - 5) / 40 is about 0.74. White fades into a blue
    // with no red, so red drops to about 66.
    EXPECT_NEAR(farPx.r, 255 * (1 - 0.74f), 12);
    // Blue is full in both the white box and the blue fog, so no blend of the two can lower it.
    EXPECT_EQ(farPx.b, 255);

    RenderEnvironment red;
    red.fogColor = Color(1, 0, 0);
    SetRenderEnvironment(red);
    Rgb redFar = PixelAt(farFace);
    EXPECT_EQ(redFar.r, 255);
    // The roles swap under red fog: red stays full and blue falls to about 66.
    EXPECT_LT(redFar.b, 100) << "the override's colour, not the background's";
    ClearRenderEnvironment();

    cam->fog = false;
    EXPECT_GT(PixelAt(farFace).r, 250);
}

TEST_F(LookPixels, SkyLightsTopsAndGroundLightsUndersides) {
    Start(true);
    MainCamera({0, 0, -6}, {0, 0, 0})->fog = false;
    // Pointing straight down, the sun would light the tops, so its intensity has to be 0 for the
    // fill to be seen by itself.
    Light* sun = Sun({90, 0, 0});
    sun->intensity = 0;  // the fill alone
    sun->skyColor = Color(0.9f, 0.9f, 0.9f);
    sun->groundColor = Color(0.1f, 0.1f, 0.1f);
    Material* white = MakeMaterial("white", "Lit", Color::white());
    // The lower box has its top at y -1.5 and the upper one its underside at y 1.5, so a camera at
    // y 0 sees both faces.
    Box("Top", white, {0, -2.5f, 0}, {2, 2, 2});
    Box("Under", white, {0, 2.5f, 0}, {2, 2, 2});
    // Seen from the side, the lower box shows its top and the upper one its underside.
    GameObject::Find("Main Camera")->transform().SetPosition({0, 0, -6});
    Rgb top = PixelAt({0, -1.5f, -0.5f}), under = PixelAt({0, 1.5f, -0.5f});
    // Full sky light of 0.9 would give about 230 and full ground light of 0.1 about 26; the limits
    // leave room on both sides.
    EXPECT_GT(top.r, 200);
    EXPECT_LT(under.r, 60);
}

}  // namespace
