#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"

namespace platform {

/// A picture for UI images: RGBA8 pixels (not premultiplied), rows from the top. Immutable.
/// `border` (left, bottom, right, top, in pixels) marks the edges a sliced image keeps unstretched.
class Sprite : public Asset {
public:
    /// Makes the pixels of a generated picture, `width` x `height` x 4 bytes.
    using Painter = std::function<std::vector<uint8_t>()>;

    Sprite(int width, int height, std::vector<uint8_t> rgba, glm::vec4 border = glm::vec4(0));
    /// A sprite whose pixels are painted the first time they are asked for: generated art costs
    /// nothing until it is shown (and nothing at all without GL, whose textures need no pixels).
    Sprite(int width, int height, Painter paint, glm::vec4 border = glm::vec4(0));

    int width() const { return width_; }
    int height() const { return height_; }
    /// Paints them first when the sprite was made with a painter.
    const std::vector<uint8_t>& pixels() const;
    glm::vec4 border() const { return border_; }

    /// The largest side a sprite may have, in pixels.
    static constexpr int kMaxSide = 4096;

    /// Reads a PNG file. Null, with `error` set, when it cannot be read or is too large.
    static std::unique_ptr<Sprite> FromPng(const std::filesystem::path& file, std::string& error);
    /// A "Sprite" asset of content: either a generated shape or a PNG file with slicing borders.
    ///   {"type": "Sprite", "name": "button", "shape": "roundedRect", "size": [128, 128], "radius": 32}
    ///   {"type": "Sprite", "name": "panel", "file": "ui/panel.png", "border": [24, 24, 24, 24]}
    static std::unique_ptr<Sprite> FromJson(const Json& j, LoadContext& ctx, const std::string& path);

private:
    int width_;
    int height_;
    mutable std::vector<uint8_t> pixels_;
    mutable Painter paint_;
    glm::vec4 border_;
};

/// The generated shapes, drawn white (or in `color`) with soft one-pixel edges.
enum class SpriteShape { RoundedRect, Circle, Ring, Rays, Dial };

/// One zone of a dial: it ends `end` degrees into the sweep, which starts at the dial's left end and
/// turns clockwise over the top to its right end (180 degrees in all).
struct DialZone {
    float end = 180;
    Color color;
    static void RegisterFields(Fields<DialZone>& f);
};

struct ShapeDesc {
    SpriteShape shape = SpriteShape::RoundedRect;
    glm::ivec2 size{64, 64};
    Color color;
    /// RoundedRect: corner radius in pixels (also its slicing border).
    float radius = 16;
    /// Ring: width of the band in pixels. Dial: width of the band (0 fills the half disc).
    float thickness = 8;
    /// Rays: number of rays, and the fraction of each ray's sector it covers.
    int count = 12;
    float spread = 0.5f;
    /// Dial: zones in sweep order; the last should end at 180.
    std::vector<DialZone> zones;
};

/// Draws a shape. A dial is a half disc whose centre is the middle of the bottom edge.
std::unique_ptr<Sprite> GenerateSprite(const ShapeDesc& desc);

template <>
struct EnumNames<SpriteShape> {
    static std::vector<std::pair<const char*, SpriteShape>> values() {
        return {{"roundedRect", SpriteShape::RoundedRect},
                {"circle", SpriteShape::Circle},
                {"ring", SpriteShape::Ring},
                {"rays", SpriteShape::Rays},
                {"dial", SpriteShape::Dial}};
    }
};

}  // namespace platform
