// Sprites: generated shapes, "Sprite" assets in content and PNG files.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numbers>

#include "UiTestSupport.h"
#include "platform/core/Asset.h"
#include "platform/core/BuildPaths.h"
#include "platform/ui/Sprite.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// One pixel's channels. As ints they print as plain numbers when a check fails.
struct Px {
    int r, g, b, a;
};

/// The pixel at (x, y) with y up from the bottom edge.
Px At(const Sprite& s, int x, int y) {
    // Rows are stored from the top while y counts from the bottom, hence the flip. In a 64x64
    // sprite (0, 0) is row 63, at byte (63 * 64 + 0) * 4 = 16128. The caller must keep x and y
    // inside the sprite.
    const uint8_t* p = &s.pixels()[(static_cast<size_t>(s.height() - 1 - y) * s.width() + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Generates a sprite from a description whose other fields keep their defaults. setup runs last,
// so it can change any field.
std::unique_ptr<Sprite> Shape(SpriteShape shape, glm::ivec2 size, auto setup) {
    ShapeDesc d;
    d.shape = shape;
    d.size = size;
    setup(d);
    return GenerateSprite(d);
}

// Parses one asset as if it were the first in a file, so reported paths start with /assets/0.
// Errors go to ctx.
std::unique_ptr<Sprite> FromJson(const char* text, LoadContext& ctx) {
    return Sprite::FromJson(Json::parse(text), ctx, "/assets/0");
}

}  // namespace

TEST(Sprites, GeneratedShapesCoverWhatTheyShould) {
    auto circle = Shape(SpriteShape::Circle, {64, 64}, [](ShapeDesc&) {});
    EXPECT_EQ(At(*circle, 32, 32).a, 255);
    EXPECT_EQ(At(*circle, 0, 0).a, 0);
    // The centre of this edge pixel is about 31.5 from the middle of a circle of radius 32. It may
    // be partly covered by a smoothed edge, so any alpha above 0 will do.
    EXPECT_EQ(At(*circle, 63, 32).a > 0, true) << "the circle reaches the edge";

    // With an outer radius of 32 and a thickness of 8 the band runs from 24 to 32. The pixel at y
    // = 60 lies about 28.5 from the middle, inside the band; the one at y = 50 lies about 18.5
    // away, in the hole.
    auto ring = Shape(SpriteShape::Ring, {64, 64}, [](ShapeDesc& d) { d.thickness = 8; });
    EXPECT_EQ(At(*ring, 32, 32).a, 0);
    EXPECT_EQ(At(*ring, 32, 60).a, 255);
    EXPECT_EQ(At(*ring, 32, 50).a, 0);

    auto rounded = Shape(SpriteShape::RoundedRect, {64, 32}, [](ShapeDesc& d) { d.radius = 12; });
    EXPECT_EQ(At(*rounded, 0, 0).a, 0) << "corners are cut";
    EXPECT_EQ(At(*rounded, 32, 0).a, 255);
    EXPECT_EQ(At(*rounded, 0, 16).a, 255);
    // The border must match the corner radius on all four sides.
    EXPECT_EQ(rounded->border(), glm::vec4(12));

    auto rays = Shape(SpriteShape::Rays, {256, 256}, [](ShapeDesc& d) {
        d.count = 4;
        d.spread = 0.5f;
    });
    // Four rays, each covering half of its quarter, sit on the diagonals with the gaps on the axes.
    EXPECT_EQ(At(*rays, 128 + 60, 128).a, 0);
    // An offset of (42, 42) is about 59 from the middle, close to the 60 tested on the axis, so
    // the two checks differ in direction and hardly in distance.
    EXPECT_GT(At(*rays, 128 + 42, 128 + 42).a, 0);
    // Compares alpha at about 10 from the middle with alpha at about 100, adding an axis point and
    // a diagonal point at both distances.
    EXPECT_GT(At(*rays, 128 + 10, 128).a + At(*rays, 128 + 7, 128 + 7).a,
              At(*rays, 128 + 100, 128).a + At(*rays, 128 + 70, 128 + 70).a)
        << "a shine fades outwards";
}

TEST(Sprites, TheDialShowsItsZonesClockwiseFromTheLeft) {
    auto dial = Shape(SpriteShape::Dial, {400, 200}, [](ShapeDesc& d) {
        d.thickness = 0;
        // Each zone gives the angle where it ends and starts where the one before it ended: green
        // covers 66 to 120 degrees. The samples below fall on both sides of the boundaries.
        d.zones = {{66, Color(1, 0, 0)}, {120, Color(0, 1, 0)}, {154, Color(0, 0, 1)}, {180, Color(1, 1, 0)}};
    });
    struct Case {
        float swept;  // degrees from the left end
        Px color;
    } cases[] = {{10, {255, 0, 0, 255}},    {60, {255, 0, 0, 255}},   {72, {0, 255, 0, 255}},
                 {118, {0, 255, 0, 255}},   {125, {0, 0, 255, 255}},  {150, {0, 0, 255, 255}},
                 {160, {255, 255, 0, 255}}, {178, {255, 255, 0, 255}}};
    for (const Case& c : cases) {
        // Turns degrees swept clockwise from the left into the usual angle counted from the right.
        // A sweep of 60 becomes 120 degrees, which at radius 150 around (200, 0) is the pixel
        // (125, 129), in the red zone.
        float a = (180 - c.swept) * std::numbers::pi_v<float> / 180;
        int x = static_cast<int>(200 + 150 * std::cos(a)), y = static_cast<int>(150 * std::sin(a));
        Px p = At(*dial, x, y);
        EXPECT_EQ(p.r, c.color.r) << c.swept;
        EXPECT_EQ(p.g, c.color.g) << c.swept;
        EXPECT_EQ(p.b, c.color.b) << c.swept;
        EXPECT_EQ(p.a, 255) << c.swept;
    }
    // This point is about 272 from the dial's centre at (200, 0), well beyond the radius of 200.
    EXPECT_EQ(At(*dial, 5, 190).a, 0) << "outside the half disc";
}

TEST(Sprites, TheGameSpritesLoadFromContent) {
    Log::SetEcho(false);
    Engine engine;
    Content::SetRoots(platform::CheckoutContentDir(), platform::CheckoutGeneratedDir());
    Content::Install(engine);
    InstallUi(engine);
    // Only the UI is installed here: other modules' assets are not this test's business.
    for (auto& e : Content::LoadAll())
        if (e.find("ui-sprites.json") != std::string::npos) ADD_FAILURE() << e;
    for (const char* name : {"ui-rounded", "ui-circle", "ui-ring", "ui-shine", "ui-reward-dial"})
        EXPECT_NE(AssetRegistry::Get().Find<Sprite>(name), nullptr) << name;
    Sprite* dial = AssetRegistry::Get().Find<Sprite>("ui-reward-dial");
    // Repeats the check as an ASSERT because the pointer is used next; the loop above only notes
    // missing names and goes on.
    ASSERT_NE(dial, nullptr);
    EXPECT_EQ(dial->width(), 512);
    EXPECT_EQ(dial->height(), 256);
    // The registry is shared by the whole process, so the loaded assets are dropped before the
    // engine goes and other tests run.
    AssetRegistry::Get().Clear();
}

// Every refused asset must give a null sprite and an error that names the file, the JSON path and
// the reason. Giving both a shape and a file is refused just like giving neither, and dial zones
// must end at rising angles, so 30 after 90 is reported at index 1.
TEST(Sprites, BadSpriteAssetsAreRefusedWithWhereAndWhy) {
    struct Case {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({"type": "Sprite", "name": "a", "shape": "hexagon"})", "/assets/0/shape: unknown value \"hexagon\""},
        {R"({"type": "Sprite", "name": "a", "shape": "circle", "size": [100000, 10]})", "/assets/0/size: each side"},
        {R"({"type": "Sprite", "name": "a", "shape": "circle", "size": [0, 10]})", "/assets/0/size: each side"},
        {R"({"type": "Sprite", "name": "a", "shape": "rays", "count": 0})", "/assets/0/count"},
        {R"({"type": "Sprite", "name": "a", "shape": "rays", "spread": 0})", "/assets/0/spread"},
        {R"({"type": "Sprite", "name": "a", "shape": "dial"})", "/assets/0/zones: a dial needs"},
        {R"({"type": "Sprite", "name": "a", "shape": "dial", "zones": [{"end": 90}, {"end": 30}]})",
         "/assets/0/zones/1/end"},
        {R"({"type": "Sprite", "name": "a", "shape": "circle", "radius": -1})", "/assets/0/radius"},
        {R"({"type": "Sprite", "name": "a", "shape": "circle", "colour": [1, 0, 0]})",
         "/assets/0/colour: unknown field"},
        {R"({"type": "Sprite", "name": "a"})", "either a \"shape\" or a \"file\""},
        {R"({"type": "Sprite", "name": "a", "shape": "circle", "file": "x.png"})", "either a \"shape\" or a \"file\""},
        {R"({"type": "Sprite", "name": "a", "file": "no/such.png"})",
         "/assets/0/file: no/such.png: not a readable image"},
    };
    for (const Case& c : cases) {
        // A new context for each case, so that errors[0] cannot come from an earlier one.
        LoadContext ctx;
        ctx.file = "ui.json";
        EXPECT_EQ(FromJson(c.json, ctx), nullptr) << c.json;
        ASSERT_FALSE(ctx.errors.empty()) << c.json;
        EXPECT_NE(ctx.errors[0].find(c.error), std::string::npos) << ctx.errors[0];
        EXPECT_EQ(ctx.errors[0].rfind("ui.json: ", 0), 0u) << "names the file: " << ctx.errors[0];
    }
}

TEST(Sprites, PngFilesKeepTheirPixelsAndSizeLimits) {
    fs::path dir = fs::temp_directory_path() / ("skewer-ui-png-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Two rows: red above blue, with one half-transparent pixel.
    uint8_t px[] = {255, 0, 0, 255, 255, 0, 0, 128, 0, 0, 255, 255, 0, 0, 255, 255};
    // The surface uses px directly without copying it, so the array must outlive the surface. The
    // 8 is the length of a row in bytes, 2 pixels of 4. RGBA32 means the byte order R, G, B, A on
    // any machine.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px, 2, 2, 32, 8, SDL_PIXELFORMAT_RGBA32);
    ASSERT_EQ(IMG_SavePNG(s, (dir / "tiny.png").c_str()), 0);
    SDL_FreeSurface(s);
    std::string error;
    auto sprite = Sprite::FromPng(dir / "tiny.png", error);
    ASSERT_NE(sprite, nullptr) << error;
    // All 16 bytes must come back unchanged. That proves the top row is stored first and that red
    // next to an alpha of 128 stays 255, not multiplied by the alpha.
    EXPECT_EQ(std::vector<uint8_t>(px, px + 16), sprite->pixels());

    // One pixel wider than the limit. The size in the expected message, 4097x1, follows from a
    // kMaxSide of 4096.
    SDL_Surface* big = SDL_CreateRGBSurfaceWithFormat(0, Sprite::kMaxSide + 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_EQ(IMG_SavePNG(big, (dir / "wide.png").c_str()), 0);
    SDL_FreeSurface(big);
    EXPECT_EQ(Sprite::FromPng(dir / "wide.png", error), nullptr);
    EXPECT_NE(error.find("4097x1 pixels"), std::string::npos) << error;

    // The temporary stream closes at the end of this statement, so the text is on disk before
    // FromPng opens the file.
    std::ofstream(dir / "fake.png") << "not a picture";
    EXPECT_EQ(Sprite::FromPng(dir / "fake.png", error), nullptr);
    EXPECT_NE(error.find("not a readable image"), std::string::npos) << error;
    fs::remove_all(dir);
}
