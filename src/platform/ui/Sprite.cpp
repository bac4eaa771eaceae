/*
 * Builds sprites from an image file or from a description of a shape, and reads either kind from
 * JSON content. FromJson loads the fields, insists on exactly one of the two sources and hands
 * over to FromPng or GenerateSprite. FromPng decodes at once, while GenerateSprite only stores a
 * painter, so a shape costs no pixel memory until pixels() is first called. PaintShape then works
 * out each pixel's coverage from its distance to the shape's edge, which gives soft edges without
 * oversampling. Failures return null, with the reason in the error string or in the load context.
 */
#include "platform/ui/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>
#include <utility>

#include "platform/content/Content.h"
#include "platform/ui/SurfacePixels.h"

namespace platform {

Sprite::Sprite(int width, int height, std::vector<uint8_t> rgba, glm::vec4 border)
    : width_(width), height_(height), pixels_(std::move(rgba)), border_(border) {}

Sprite::Sprite(int width, int height, Painter paint, glm::vec4 border)
    : width_(width), height_(height), paint_(std::move(paint)), border_(border) {}

const std::vector<uint8_t>& Sprite::pixels() const {
    if (!paint_) return pixels_;
    // The painter is taken out of the sprite before it runs, so later calls return the stored
    // pixels and whatever it captured is freed once it finishes. This first call therefore writes
    // to the sprite although the method is const.
    pixels_ = std::exchange(paint_, {})();
    // A painter that got the size wrong still gives a picture of the size the sprite says.
    pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
    return pixels_;
}

std::unique_ptr<Sprite> Sprite::FromPng(const std::filesystem::path& file, std::string& error) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) {
        error = std::string("not a readable image: ") + IMG_GetError();
        return nullptr;
    }
    // RGBA32 names the byte order R, G, B, A in memory on any processor, the same order PaintShape
    // writes. The loaded surface is freed before the result is checked, so the failure path has
    // nothing left to release.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = std::string("cannot convert the image to RGBA: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<Sprite> out;
    if (rgba->w < 1 || rgba->h < 1 || rgba->w > kMaxSide || rgba->h > kMaxSide) {
        error = "the image is " + std::to_string(rgba->w) + "x" + std::to_string(rgba->h) +
                " pixels; sprites are 1 to " + std::to_string(kMaxSide) + " pixels a side";
    } else {
        out = std::make_unique<Sprite>(rgba->w, rgba->h, PackedRgba(*rgba));
    }
    SDL_FreeSurface(rgba);
    return out;
}

void DialZone::RegisterFields(Fields<DialZone>& f) {
    f.Add("end", &DialZone::end);
    f.Add("color", &DialZone::color);
}

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

/// Coverage of a pixel by a shape from its signed distance (negative inside), one pixel of softness.
float Coverage(float sdf) { return std::clamp(0.5f - sdf, 0.0f, 1.0f); }

// Signed distance from `p`, measured from the centre, to the outline. Taking abs folds the four
// corners into one, and q is the offset from the centre of that corner's circle. With half (32,
// 32) and r 16, the point (32, 0) gives q (16, -16) and 16 + 0 - 16 = 0, on the edge; the centre
// gives 0 - 16 - 16 = -32. `r` must not exceed the smaller half side, which PaintShape's clamp
// ensures.
float RoundedRectSdf(glm::vec2 p, glm::vec2 half, float r) {
    glm::vec2 q = glm::abs(p) - (half - glm::vec2(r));
    return glm::length(glm::max(q, glm::vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// Opacity of a burst of `count` rays around the origin, fading linearly from the centre to nothing
// at `radius`. Each ray sits in the middle of its sector and fills the fraction `spread` of it: 12
// rays at 0.5 have 30-degree sectors, each with a 15-degree ray. `count` must be at least 1
// because it divides the circle.
float RaysAlpha(glm::vec2 p, float radius, int count, float spread) {
    float d = glm::length(p);
    if (d >= radius) return 0;
    float sector = 2 * kPi / static_cast<float>(count);
    float a = std::atan2(p.y, p.x) + kPi;
    float local = std::fmod(a, sector) - sector * 0.5f;
    float halfWidth = sector * spread * 0.5f;
    // The angular gap measured as an arc at this radius, so edges stay one pixel soft everywhere.
    float cover = Coverage((std::fabs(local) - halfWidth) * std::max(d, 1.0f));
    return cover * (1 - d / radius) * Coverage(d - radius);
}

struct DialSample {
    float alpha;
    Color color;
};

DialSample DialAt(glm::vec2 p, float radius, float band, const std::vector<DialZone>& zones) {
    float d = glm::length(p);
    float cover = Coverage(d - radius) * Coverage(-p.y);
    // The band is measured inwards from the rim; with 0 nothing is cut out and the dial is a
    // filled half disc.
    if (band > 0) cover *= Coverage((radius - band) - d);
    // Degrees swept clockwise from the left end of the base line: 0 at the left, 90 straight up,
    // 180 at the right.
    float swept = 180.0f - std::atan2(std::max(p.y, 0.0f), p.x) * 180.0f / kPi;
    Color c = zones.empty() ? Color::white() : zones.back().color;
    // The first zone whose end reaches the angle wins, so zones must ascend. With ends 60, 120 and
    // 180, straight up (90) takes the second. An angle past the last end keeps the last zone's
    // colour, set above.
    for (const DialZone& z : zones)
        if (swept <= z.end) {
            c = z.color;
            break;
        }
    return {cover, c};
}

}  // namespace

namespace {

std::vector<uint8_t> PaintShape(const ShapeDesc& d, int w, int h) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    const glm::vec2 half(w * 0.5f, h * 0.5f);
    const float radius = std::min(half.x, half.y);
    const float corner = std::clamp(d.radius, 0.0f, radius);
    for (int row = 0; row < h; ++row) {
        for (int x = 0; x < w; ++x) {
            // Pixel centres, y up from the bottom edge.
            glm::vec2 p(x + 0.5f, h - row - 0.5f);
            Color c = d.color;
            float a = 0;
            switch (d.shape) {
                case SpriteShape::RoundedRect: a = Coverage(RoundedRectSdf(p - half, half, corner)); break;
                case SpriteShape::Circle: a = Coverage(glm::length(p - half) - radius); break;
                case SpriteShape::Ring: {
                    float t = std::clamp(d.thickness, 0.0f, radius);
                    // Distance from the ring's middle line, less half its thickness: radius 32 and
                    // thickness 8 put the line at 28 and the ring between 24 and 32.
                    a = Coverage(std::fabs(glm::length(p - half) - (radius - t * 0.5f)) - t * 0.5f);
                    break;
                }
                case SpriteShape::Rays:
                    a = RaysAlpha(p - half, radius, std::max(d.count, 1), std::clamp(d.spread, 0.0f, 1.0f));
                    break;
                case SpriteShape::Dial: {
                    // The dial's centre is the middle of the bottom edge, so its radius is limited
                    // by half the width but the whole height: 128x64 gives a radius of 64.
                    DialSample s =
                        DialAt(p - glm::vec2(half.x, 0), std::min(half.x, static_cast<float>(h)), d.thickness, d.zones);
                    a = s.alpha;
                    c = Color(s.color.r * d.color.r, s.color.g * d.color.g, s.color.b * d.color.b,
                              s.color.a * d.color.a);
                    break;
                }
            }
            uint8_t* o = &px[(static_cast<size_t>(row) * w + x) * 4];
            auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
            o[0] = byte(c.r);
            o[1] = byte(c.g);
            o[2] = byte(c.b);
            // Coverage scales alpha alone; the colour bytes stay at full strength even in clear
            // pixels (straight, not premultiplied, alpha).
            o[3] = byte(c.a * a);
        }
    }
    return px;
}

}  // namespace

std::unique_ptr<Sprite> GenerateSprite(const ShapeDesc& d) {
    const int w = std::clamp(d.size.x, 1, Sprite::kMaxSide);
    const int h = std::clamp(d.size.y, 1, Sprite::kMaxSide);
    const float corner = std::clamp(d.radius, 0.0f, std::min(w * 0.5f, h * 0.5f));
    glm::vec4 border(0);
    // Rounded up so that the border takes in the whole corner: a radius of 10.5 gives 11. The
    // corner is clamped as in PaintShape, so radius 16 on a 20x20 sprite gives 10.
    if (d.shape == SpriteShape::RoundedRect) border = glm::vec4(std::ceil(corner));
    // The description is captured by value because painting may happen long after the caller's
    // copy is gone. The clamped w and h go along, so the painted size matches the sprite's.
    return std::make_unique<Sprite>(w, h, Sprite::Painter([d, w, h] { return PaintShape(d, w, h); }), border);
}

namespace {

/// The fields a "Sprite" asset may have besides its type and name.
struct SpriteJson {
    SpriteShape shape = SpriteShape::RoundedRect;
    // Not a registered field: FromJson sets it from the key's presence, since `shape` has a
    // default and cannot show whether it was written.
    bool hasShape = false;
    std::string file;
    glm::vec2 size{64, 64};
    Color color;
    float radius = 16;
    float thickness = 8;
    int count = 12;
    float spread = 0.5f;
    std::vector<DialZone> zones;
    glm::vec4 border{0};

    static void RegisterFields(Fields<SpriteJson>& f) {
        f.Add("shape", &SpriteJson::shape);
        f.Add("file", &SpriteJson::file);
        f.Add("size", &SpriteJson::size);
        f.Add("color", &SpriteJson::color);
        f.Add("radius", &SpriteJson::radius);
        f.Add("thickness", &SpriteJson::thickness);
        f.Add("count", &SpriteJson::count);
        f.Add("spread", &SpriteJson::spread);
        f.Add("zones", &SpriteJson::zones);
        f.Add("border", &SpriteJson::border);
    }
};

bool CheckShape(const SpriteJson& s, LoadContext& ctx, const std::string& path) {
    // Counting errors lets every problem be reported in one load, and those already in the context
    // do not fail this sprite. The limits apply whatever the shape, so a circle with a bad count
    // is refused too.
    size_t before = ctx.errors.size();
    auto side = [](float v) { return v >= 1 && v <= Sprite::kMaxSide; };
    if (!side(s.size.x) || !side(s.size.y))
        ctx.Error(path + "/size", "each side must be 1 to " + std::to_string(Sprite::kMaxSide) + " pixels");
    if (s.radius < 0) ctx.Error(path + "/radius", "must not be negative");
    if (s.thickness < 0) ctx.Error(path + "/thickness", "must not be negative");
    if (s.count < 1 || s.count > 360) ctx.Error(path + "/count", "must be 1 to 360");
    if (!(s.spread > 0 && s.spread <= 1)) ctx.Error(path + "/spread", "must be above 0 and at most 1");
    if (s.shape == SpriteShape::Dial && s.zones.empty()) ctx.Error(path + "/zones", "a dial needs at least one zone");
    for (size_t i = 1; i < s.zones.size(); ++i)
        if (s.zones[i].end < s.zones[i - 1].end)
            ctx.Error(path + "/zones/" + std::to_string(i) + "/end", "zones must be in ascending order");
    return ctx.errors.size() == before;
}

}  // namespace

std::unique_ptr<Sprite> Sprite::FromJson(const Json& j, LoadContext& ctx, const std::string& path) {
    Json rest = j;
    rest.erase("type");
    rest.erase("name");
    SpriteJson s;
    s.hasShape = rest.contains("shape");
    size_t before = ctx.errors.size();
    LoadStructFields(StructFields<SpriteJson>(), &s, rest, ctx, path, "Sprite");
    if (ctx.errors.size() != before) return nullptr;
    // Equal flags mean that both sources were given or neither was.
    if (s.hasShape == !s.file.empty()) {
        ctx.Error(path, "a sprite has either a \"shape\" or a \"file\"");
        return nullptr;
    }
    if (!s.file.empty()) {
        std::string error;
        auto sprite = FromPng(Content::contentRoot() / s.file, error);
        if (!sprite) {
            ctx.Error(path + "/file", s.file + ": " + error);
            return nullptr;
        }
        sprite->border_ = s.border;
        return sprite;
    }
    if (!CheckShape(s, ctx, path)) return nullptr;
    ShapeDesc d;
    d.shape = s.shape;
    // CheckShape has already held each side between 1 and kMaxSide, and rounding cannot leave that
    // range: 63.5 becomes 64.
    d.size = glm::ivec2(glm::round(s.size));
    d.color = s.color;
    d.radius = s.radius;
    d.thickness = s.thickness;
    d.count = s.count;
    d.spread = s.spread;
    d.zones = s.zones;
    auto sprite = GenerateSprite(d);
    // Only a written border replaces the one GenerateSprite worked out from the corner; without
    // this test the default of 0 would wipe it.
    if (rest.contains("border")) sprite->border_ = s.border;
    return sprite;
}

}  // namespace platform
