// Renders a small fixture scene offscreen with GL and reads the screenshot back.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "RenderTestKit.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderModule.h"
#include "platform/render/Screen.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/UiDraw.h"

using namespace platform;
using rendertest::Fixture;
using rendertest::Kit;

namespace {

struct Rgb {
    int r, g, b;
};

// Owns the decoded image. If loading or converting fails, surface_ stays null, so check ok()
// before calling width, height or At.
class Picture {
public:
    explicit Picture(const std::filesystem::path& png) {
        SDL_Surface* raw = IMG_Load(png.string().c_str());
        if (!raw) return;
        // A fixed RGBA byte order lets At read red, green and blue from bytes 0, 1 and 2 whatever
        // format the PNG was decoded to.
        surface_ = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
    }
    ~Picture() { SDL_FreeSurface(surface_); }
    bool ok() const { return surface_ != nullptr; }
    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    /// Origin bottom-left, as screen points are.
    Rgb At(glm::vec2 p) const {
        // Image rows run from the top down, so y is flipped: in a picture 960 high, y = 5 reads
        // row 954. Points outside are clamped to the nearest edge pixel, so a wrong position gives
        // an edge colour and not a bad read.
        int x = std::clamp(int(p.x), 0, width() - 1), y = std::clamp(height() - 1 - int(p.y), 0, height() - 1);
        auto* px = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
        return {px[0], px[1], px[2]};
    }

private:
    SDL_Surface* surface_ = nullptr;
};

// Compares channels by ratio so that shading may vary the brightness: (90, 40, 40) passes, (90,
// 50, 40) does not because 90 is less than 2 * 50.
bool Reddish(Rgb c) { return c.r > 80 && c.r > 2 * c.g && c.r > 2 * c.b; }
// The lower bound on red keeps black from passing as grey. The fixture's background, about (51,
// 102, 204), fails on the difference between its channels.
bool Greyish(Rgb c) { return std::abs(c.r - c.g) < 12 && std::abs(c.g - c.b) < 12 && c.r > 20; }

// Gives each test a fresh kit with GL and the fixture scene, already stepped so that there is a
// frame to capture. Changes a test makes to the scene show in Shot only after another Step.
class RenderPixels : public ::testing::Test {
protected:
    void SetUp() override {
        h_ = std::make_unique<Kit>(true, Fixture("render/content"));
        // ASSERT ends SetUp here, and GoogleTest then skips the test body, so no test runs on a
        // scene that did not load.
        ASSERT_TRUE(h_->errors().empty()) << h_->errors().front();
        ASSERT_TRUE(RenderingWithGl());
        ASSERT_TRUE(h_->engine().LoadSceneNow(Fixture("render/content/scenes/pixels.json").string()));
        h_->Step(2);
    }
    Picture Shot() {
        std::string error;
        auto file = h_->dataDir() / "shot.png";
        EXPECT_TRUE(SaveScreenshot(file, error)) << error;
        // Built in the return statement, so no copy is made and the surface has a single owner.
        return Picture(file);
    }
    // Projects the object's position through the camera as both stand now. To match a picture,
    // call it with the scene in the state in which that picture was drawn.
    glm::vec2 ScreenOf(const char* name) {
        return glm::vec2(Camera::main()->WorldToScreenPoint(GameObject::Find(name)->transform().position()));
    }
    MeshRenderer& RendererOf(const char* name) { return *GameObject::Find(name)->GetComponent<MeshRenderer>(); }
    std::unique_ptr<Kit> h_;
};

TEST_F(RenderPixels, BackgroundWhereNothingIsAndLitColourWhereAnObjectStands) {
    Picture p = Shot();
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.width(), 540);
    EXPECT_EQ(p.height(), 960);
    Rgb corner = p.At({5, 5});
    EXPECT_NEAR(corner.r, 51, 2);
    EXPECT_NEAR(corner.g, 102, 2);
    EXPECT_NEAR(corner.b, 204, 2);
    EXPECT_TRUE(Reddish(p.At(ScreenOf("Left"))));
    EXPECT_TRUE(Reddish(p.At(ScreenOf("Right"))));
    // Mirrored by a negative scale, the sphere still shows its outside.
    EXPECT_TRUE(Reddish(p.At(ScreenOf("Mirrored"))));
}

TEST_F(RenderPixels, SkinnedVerticesFollowTheirBonesOnTheGpuMirroredOrNot) {
    const auto red = RendererOf("Left").materials;
    // Hides the scene's own red objects so that red found below can come only from the skinned
    // bodies.
    for (const char* name : {"Left", "Right", "Mirrored", "Pillar"}) GameObject::Find(name)->SetActive(false);
    auto box = Meshes::Box({1.2f, 1.2f, 1.2f});
    // Two identical boxes in the same place and the same submesh, differing only in the last
    // number, the bone they follow. Until a bone moves they look like one box.
    auto mesh = Meshes::Combine({{box.get(), glm::mat4(1), 0, 0}, {box.get(), glm::mat4(1), 0, 1}});
    const std::pair<const char*, float> bodies[] = {{"Body", 1.0f}, {"MirroredBody", -1.0f}};
    std::vector<Transform*> movers;
    for (auto [name, xScale] : bodies) {
        GameObject* root = GameObject::Create(name);
        root->transform().SetPosition({xScale * 1.8f, 0, 0});
        // The negative x scale turns the body's triangles inside out, which covers the mirrored
        // case; the body stands at x = -1.8, clear of the other at 1.8.
        root->transform().SetLocalScale({xScale, 1, 1});
        GameObject* still = GameObject::Create("Still", &root->transform());
        GameObject* moved = GameObject::Create("Moved", &root->transform());
        auto* skin = root->AddComponent<SkinnedMeshRenderer>();
        skin->mesh = Ref<Mesh>(mesh.get());
        skin->bones = {&still->transform(), &moved->transform()};
        skin->materials = red;
        movers.push_back(&moved->transform());
    }
    h_->Step(1);
    auto screenOf = [](glm::vec3 world) { return glm::vec2(Camera::main()->WorldToScreenPoint(world)); };
    const glm::vec3 above{0, 2.5f, 0};
    Picture before = Shot();
    // Moves only the second bone of each body. The roots keep a y scale of 1, so the box rises by
    // 2.5 in the world. The boxes are 1.2 high, which leaves a gap of 1.3 between them and makes
    // the two sample points independent.
    for (Transform* t : movers) t->SetLocalPosition(above);
    h_->Step(1);
    Picture after = Shot();
    for (auto [name, xScale] : bodies) {
        const glm::vec3 at{xScale * 1.8f, 0, 0};
        EXPECT_TRUE(Reddish(before.At(screenOf(at)))) << name;
        // Shows that the upper point is not red beforehand, so that red there later must come from
        // the moved box.
        EXPECT_FALSE(Reddish(before.At(screenOf(at + above)))) << name;
        EXPECT_TRUE(Reddish(after.At(screenOf(at)))) << name << ": the still bone's box stays";
        EXPECT_TRUE(Reddish(after.At(screenOf(at + above)))) << name << ": the moved bone's box went with it";
    }
}

TEST_F(RenderPixels, FlatFacesFacingTheLightAreBrighterThanTheOthers) {
    // Seen slightly from above, the cube's top face (toward the light) is brighter than its front.
    GameObject::Find("Main Camera")->transform().SetPositionAndRotation({0, 5, -10}, EulerToQuat({20, 0, 0}));
    h_->Step(1);
    Picture p = Shot();
    // Projected after the camera has moved, so the offsets below are pixels from the cube's new
    // centre: 10 down lands on the front face and 45 up on the top face.
    glm::vec2 centre = ScreenOf("Right");
    Rgb front = p.At(centre - glm::vec2(0, 10));
    Rgb top = p.At(centre + glm::vec2(0, 45));
    EXPECT_TRUE(Reddish(front));
    EXPECT_TRUE(Reddish(top));
    EXPECT_GT(top.r, front.r + 10);
}

TEST_F(RenderPixels, GreyoutThroughABlockGreysOneRendererAndNotItsNeighbour) {
    MaterialPropertyBlock block;
    // Starts from the renderer's present block and adds one value to it before handing it back.
    RendererOf("Left").GetPropertyBlock(block);
    block.SetFloat("greyout", 0.01f);
    RendererOf("Left").SetPropertyBlock(block);
    h_->Step(1);
    Picture p = Shot();
    EXPECT_TRUE(Greyish(p.At(ScreenOf("Left"))));
    // Shows that the change went to the one renderer and not into anything it shares with its
    // neighbour.
    EXPECT_TRUE(Reddish(p.At(ScreenOf("Right"))));
}

TEST_F(RenderPixels, ColourBlockOverridesOnlyItsRenderer) {
    MaterialPropertyBlock block;
    block.SetColor("_BaseColor", Color(0.1f, 0.9f, 0.1f));
    RendererOf("Right").SetPropertyBlock(block);
    h_->Step(1);
    Picture p = Shot();
    Rgb right = p.At(ScreenOf("Right"));
    // A ratio and not an exact colour, since lighting scales the result: the block asks for 0.9
    // green against 0.1 red.
    EXPECT_GT(right.g, 2 * right.r);
    EXPECT_TRUE(Reddish(p.At(ScreenOf("Left"))));
}

TEST_F(RenderPixels, SharedMaterialColourChangesEveryUser) {
    // The pillar's upper half uses a themed material whose colour property is named by its shader.
    glm::vec2 upper = ScreenOf("Pillar") + glm::vec2(0, 25);
    Picture before = Shot();
    Rgb b = before.At(upper);
    EXPECT_GT(b.g, 200);
    EXPECT_LT(b.r, 30);
    // Changes the registered material itself, with no call on any renderer. The next frame has to
    // pick up the new colour, so red at the sample point goes from under 30 to over 200.
    AssetRegistry::Get().Find<Material>("fixture-theme-wall")->SetColor("Color_theme", Color(1, 1, 0));
    h_->Step(1);
    Picture after = Shot();
    Rgb a = after.At(upper);
    EXPECT_GT(a.r, 200);
    EXPECT_GT(a.g, 200);
    // The lower half must stay red, which shows that the new colour reached only the part using
    // this material.
    EXPECT_TRUE(Reddish(after.At(ScreenOf("Pillar") - glm::vec2(0, 25))));
}

TEST_F(RenderPixels, DisabledRendererDrawsNothing) {
    RendererOf("Left").SetEnabled(false);
    h_->Step(1);
    Picture p = Shot();
    Rgb c = p.At(ScreenOf("Left"));
    // Blue at 204 is the background. A colour that passes Reddish has blue below 128, so this one
    // channel tells the two apart.
    EXPECT_NEAR(c.b, 204, 2);
}

TEST_F(RenderPixels, FramesPreparedWithoutDrawingKeepTheLastDrawnPictureUntilDrawingResumes) {
    // Drawing stops before the renderer is disabled, so no picture without the object is drawn yet
    // and the screenshot can be told apart from the current scene.
    SetGlDrawing(false);
    RendererOf("Left").SetEnabled(false);
    h_->Step(2);
    EXPECT_GT(LastRenderStats().drawCalls, 0u) << "the frame is still prepared and counted";
    EXPECT_TRUE(Reddish(Shot().At(ScreenOf("Left")))) << "the picture is the last one drawn";
    // Drawing has to be on again before the next Step, or the disabled object would stay in the
    // picture.
    SetGlDrawing(true);
    h_->Step(1);
    EXPECT_NEAR(Shot().At(ScreenOf("Left")).b, 204, 2);
}

TEST_F(RenderPixels, RenderScaleHalfHalvesTheSceneTargetNotTheScreenshot) {
    SetRenderScale(0.5f);
    h_->Step(1);
    RenderStats s = LastRenderStats();
    // The statistics are already copied, so full scale can be restored before the checks. No frame
    // is drawn in between, so the screenshot below still shows the one rendered at half scale, 540
    // * 0.5 = 270 by 960 * 0.5 = 480, at full screen size.
    SetRenderScale(1);
    EXPECT_EQ(s.sceneSize, glm::ivec2(270, 480));
    EXPECT_EQ(s.screenSize, glm::ivec2(540, 960));
    Picture p = Shot();
    EXPECT_EQ(p.width(), 540);
    EXPECT_TRUE(Reddish(p.At(ScreenOf("Left"))));
}

TEST(RenderScale, ClampedToHalfAndFull) {
    // NaN needs its own case because every ordering comparison with it is false, so a plain clamp
    // would let it through.
    const std::pair<float, float> cases[] = {{0.2f, 0.5f}, {0.75f, 0.75f}, {3.0f, 1.0f}, {NAN, 1.0f}};
    for (auto [in, out] : cases) {
        SetRenderScale(in);
        EXPECT_FLOAT_EQ(GetRenderScale(), out) << in;
    }
    // The scale is set through a free function and not through a kit, so it goes back to full for
    // whatever runs next.
    SetRenderScale(1);
}

TEST(Screenshot, RefusedWithoutGl) {
    Kit h(false);
    h.Step(1);
    std::string error;
    EXPECT_FALSE(SaveScreenshot(h.dataDir() / "x.png", error));
    EXPECT_NE(error.find("headless"), std::string::npos);
    // A refusal must leave nothing behind, not even an empty file.
    EXPECT_FALSE(std::filesystem::exists(h.dataDir() / "x.png"));
}

}  // namespace

namespace {

TEST(UiOverlay, TexturedTrianglesDrawOverTheSceneWithTopRowFirstAndAlpha) {
    Kit kit(true);
    UiDraw* draw = UiDraw::Get();
    ASSERT_NE(draw, nullptr);
    // Two rows: red on top, blue below.
    const uint8_t rgba[] = {255, 0, 0, 255, 0, 0, 255, 255};
    TextureId tex = draw->CreateTexture(1, 2, rgba);
    EXPECT_EQ(draw->TextureSize(tex), glm::ivec2(1, 2));
    // Builds two triangles from the lower left corner a to the upper right corner b. Screen y
    // grows upwards while texture row 0 is the top one, so v is 1 at the bottom and 0 at the top.
    auto quad = [](glm::vec2 a, glm::vec2 b, Color c) {
        std::vector<UiVertex> v = {{{a.x, a.y}, {0, 1}, c}, {{b.x, a.y}, {1, 1}, c}, {{b.x, b.y}, {1, 0}, c},
                                   {{a.x, a.y}, {0, 1}, c}, {{b.x, b.y}, {1, 0}, c}, {{a.x, b.y}, {0, 0}, c}};
        return v;
    };
    // The callback runs during Step and holds the locals by reference. It is therefore cleared at
    // the end of the test, before they go out of scope.
    draw->SetOverlayCallback([&] {
        auto textured = quad({0, 0}, {100, 200}, Color::white());
        draw->DrawTriangles(tex, textured.data(), textured.size());
        auto half = quad({200, 0}, {300, 100}, Color(1, 1, 1, 0.5f));
        // Texture 0 is plain white, so the vertex colour alone decides the result: half of 255
        // over black gives about 128.
        draw->DrawTriangles(0, half.data(), half.size());
    });
    kit.Step(1);
    EXPECT_EQ(LastRenderStats().uiDrawCalls, 1u) << "two textures, one draw";
    std::string error;
    auto file = kit.dataDir() / "ui.png";
    ASSERT_TRUE(SaveScreenshot(file, error)) << error;
    Picture p(file);
    // The first quad is 200 high, so y = 190 lies in the red upper half and y = 10 in the blue
    // lower half. The point (400, 400) is outside both quads.
    Rgb top = p.At({50, 190}), bottom = p.At({50, 10}), grey = p.At({250, 50}), none = p.At({400, 400});
    EXPECT_GT(top.r, 200);
    EXPECT_LT(top.b, 60);
    EXPECT_GT(bottom.b, 200);
    EXPECT_LT(bottom.r, 60);
    EXPECT_NEAR(grey.r, 128, 3);  // half white over the black of no camera
    EXPECT_EQ(none.r + none.g + none.b, 0);
    draw->DestroyTexture(tex);
    // A destroyed texture reports size zero, so the old handle no longer names an image.
    EXPECT_EQ(draw->TextureSize(tex), glm::ivec2(0));
    draw->SetOverlayCallback({});
}

}  // namespace

namespace {

// Each texture one solid colour; quads overlap in a staircase, each later one over the one before,
// more of them than one draw samples, with the white texture (0) among them.
TEST(UiOverlay, BatchesOfManyTexturesKeepTheOrderOfTheirQuads) {
    Kit kit(true);
    UiDraw* draw = UiDraw::Get();
    ASSERT_NE(draw, nullptr);
    constexpr int kQuads = 19;
    std::vector<TextureId> textures;
    std::vector<Rgb> colours;
    for (int i = 0; i < kQuads; ++i) {
        Rgb c{(i * 97) % 256, (i * 53 + 40) % 256, (i * 29 + 200) % 256};
        // Picks quads 3, 8, 13 and 18, which leaves 15 textures of their own and, with the white
        // one, 16 different textures in all.
        if (i % 5 == 3) {
            textures.push_back(0);  // plain white, tinted by the vertex colour below
            colours.push_back({255, 255, 255});
            continue;
        }
        const uint8_t rgba[] = {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b), 255};
        textures.push_back(draw->CreateTexture(1, 1, rgba));
        colours.push_back(c);
    }
    auto quad = [](glm::vec2 a, glm::vec2 b) {
        const Color c = Color::white();
        return std::vector<UiVertex>{{{a.x, a.y}, {0, 1}, c}, {{b.x, a.y}, {1, 1}, c}, {{b.x, b.y}, {1, 0}, c},
                                     {{a.x, a.y}, {0, 1}, c}, {{b.x, b.y}, {1, 0}, c}, {{a.x, b.y}, {0, 0}, c}};
    };
    draw->SetOverlayCallback([&] {
        for (int i = 0; i < kQuads; ++i) {
            // Quads are 40 wide and start 20 apart, so each overlaps the one before it by 20
            // pixels: quad 1 covers 30 to 70 and quad 2 covers 50 to 90, both ways.
            const glm::vec2 at(10.0f + 20.0f * i, 10.0f + 20.0f * i);
            auto v = quad(at, at + glm::vec2(40, 40));
            draw->DrawTriangles(textures[size_t(i)], v.data(), v.size());
        }
        // The first texture again after all the others: it must still come out on top.
        auto last = quad({45, 45}, {49, 49});
        // The quad from 45 to 49 lies over quads 0 and 1 and ends before quad 2 starts at 50.
        // Joining it to the earlier triangles of the same texture would put it underneath quad 1.
        draw->DrawTriangles(textures[0], last.data(), last.size());
    });
    kit.Step(1);
    const size_t calls = LastRenderStats().uiDrawCalls;
    EXPECT_GE(calls, 2u) << "more textures than one draw samples";
    // Twenty quads are submitted, so the upper bound shows that they are still gathered into
    // batches and not drawn one by one.
    EXPECT_LE(calls, 4u);
    std::string error;
    auto file = kit.dataDir() / "batches.png";
    ASSERT_TRUE(SaveScreenshot(file, error)) << error;
    Picture p(file);
    // Starts at 1 because quad 0 has none before it. The sample is 10 pixels into quad i, in the
    // middle of the overlap and short of quad i + 1: for i = 1 it is (40, 40), which the small
    // last quad does not touch either.
    for (int i = 1; i < kQuads; ++i) {
        // Where quad i overlaps quad i - 1, quad i shows.
        Rgb got = p.At({10.0f + 20.0f * i + 10, 10.0f + 20.0f * i + 10});
        Rgb want = colours[size_t(i)];
        EXPECT_NEAR(got.r, want.r, 2) << "quad " << i;
        EXPECT_NEAR(got.g, want.g, 2) << "quad " << i;
        EXPECT_NEAR(got.b, want.b, 2) << "quad " << i;
    }
    Rgb top = p.At({47, 47});  // over quad 1
    // Quad 0's colour is (0, 40, 200) and quad 1's is (97, 93, 229), so a tolerance of 2 clearly
    // tells which one is on top.
    EXPECT_NEAR(top.r, colours[0].r, 2) << "the last quad, in the first batch's texture";
    EXPECT_NEAR(top.g, colours[0].g, 2);
    EXPECT_NEAR(top.b, colours[0].b, 2);
    for (TextureId t : textures) draw->DestroyTexture(t);
    draw->SetOverlayCallback({});
}

}  // namespace
