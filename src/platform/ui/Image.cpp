/*
 * Turns an image's settings into textured quads, or a polygon for radial fills. Draw takes a
 * snapshot of the settings, finds the texture and the rectangle, and hands over to the routine for
 * the image type. ChangedSinceDraw compares a fresh snapshot with the stored one, so a new setting
 * that affects the drawing has to be added to Drawn and Current too, or edits to it will not show.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/ui/UiMeshBatch.h"
#include "platform/ui/UiSystem.h"

namespace platform {

void Image::RegisterFields(Fields<Image>& f) {
    AddGraphicFields(f);
    f.Add("sprite", &Image::sprite);
    // "type" names the component in content, so the image type goes by another name.
    f.Add("imageType", &Image::type);
    f.Add("fillMethod", &Image::fillMethod);
    f.Add("fillOrigin", &Image::fillOrigin);
    f.Add("fillAmount", &Image::fillAmount);
    f.Add("fillClockwise", &Image::fillClockwise);
    f.Add("preserveAspect", &Image::preserveAspect);
}

namespace {

const UiRect kFullUv{{0, 0}, {1, 1}};

// Position of p within r as a fraction, 0 at min and 1 at max; the floor on the size avoids
// dividing by zero for an empty rectangle.
glm::vec2 UvOf(const UiRect& r, glm::vec2 p) { return (p - r.min) / glm::max(r.size(), glm::vec2(1e-6f)); }

}  // namespace

UiRect Image::DrawnRect() const {
    UiRect r = rectTransform()->rect();
    Sprite* s = sprite.get();
    if (!preserveAspect || !s) return r;
    glm::vec2 size = r.size();
    float spriteAspect = static_cast<float>(s->width()) / static_cast<float>(s->height());
    // The tighter side decides: a square sprite in a 200 by 100 rectangle compares 2 > 1, so the
    // height rules and the result is 100 by 100.
    glm::vec2 fit = size.x / std::max(size.y, 1e-6f) > spriteAspect ? glm::vec2(size.y * spriteAspect, size.y)
                                                                    : glm::vec2(size.x, size.x / spriteAspect);
    glm::vec2 c = r.center();
    return {c - fit * 0.5f, c + fit * 0.5f};
}

// Whether the sprite resolves is kept beside its id, so a sprite that appears or goes away under
// an unchanged id still counts as a change.
Image::Drawn Image::Current() const {
    return {sprite.id(), sprite.get() != nullptr, type,          fillMethod, fillOrigin,
            fillAmount,  fillClockwise,           preserveAspect};
}

bool Image::ChangedSinceDraw() const { return BaseChangedSinceDraw() || !(Current() == drawn_); }

void Image::Draw(UiDrawContext& ctx) {
    KeepDrawnBase();
    // Stored before the early return, so an element without a RectTransform does not report a
    // change forever.
    drawn_ = Current();
    if (!rectTransform()) return;
    Sprite* s = sprite.get();
    TextureId texture = s ? ctx.system.SpriteTexture(*s) : 0;
    UiRect r = DrawnRect();
    switch (type) {
        case ImageType::Simple: ctx.Quad(texture, r, kFullUv, color); break;
        case ImageType::Sliced: DrawSliced(ctx, texture, r); break;
        case ImageType::Filled: DrawFilled(ctx, texture, r); break;
    }
}

void Image::DrawSliced(UiDrawContext& ctx, TextureId texture, const UiRect& r) {
    Sprite* s = sprite.get();
    glm::vec4 b = s ? s->border() : glm::vec4(0);
    if (!s || b == glm::vec4(0)) {
        ctx.Quad(texture, r, kFullUv, color);
        return;
    }
    // One sprite pixel is one reference pixel; borders that do not fit shrink together.
    glm::vec2 size = r.size();
    // Borders of 30 and 30 in a width of 40 scale by 40 / 60 to about 20 each. The middle column
    // then has no width left and is skipped below.
    float sx = b.x + b.z > size.x ? size.x / (b.x + b.z) : 1;
    float sy = b.y + b.w > size.y ? size.y / (b.y + b.w) : 1;
    float xs[4] = {r.min.x, r.min.x + b.x * sx, r.max.x - b.z * sx, r.max.x};
    float ys[4] = {r.min.y, r.min.y + b.y * sy, r.max.y - b.w * sy, r.max.y};
    float w = static_cast<float>(s->width()), h = static_cast<float>(s->height());
    // Texture cuts use the unscaled borders, so shrunken borders show their whole artwork smaller
    // instead of cropped.
    float us[4] = {0, b.x / w, 1 - b.z / w, 1};
    float vs[4] = {0, b.y / h, 1 - b.w / h, 1};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            UiRect cell{{xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}};
            if (cell.size().x <= 0 || cell.size().y <= 0) continue;
            ctx.Quad(texture, cell, {{us[i], vs[j]}, {us[i + 1], vs[j + 1]}}, color);
        }
}

void Image::DrawFilled(UiDrawContext& ctx, TextureId texture, const UiRect& r) {
    float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    // Written as a negated test so that a NaN amount, which passes through clamp, also draws
    // nothing.
    if (!(amount > 0)) return;
    if (fillMethod == FillMethod::Radial360) {
        DrawRadial(ctx, texture, r, amount);
        return;
    }
    // Rectangle and texture are cut by the same fraction, so the sprite is uncovered rather than
    // squeezed. With amount 0.25 and origin 1, a width of 200 keeps its last 50 units and u from
    // 0.75 to 1. Any origin other than 1 fills from the min side.
    UiRect part = r;
    UiRect uv = kFullUv;
    int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
    float length = r.size()[axis] * amount;
    if (fillOrigin == 1) {
        part.min[axis] = r.max[axis] - length;
        uv.min[axis] = 1 - amount;
    } else {
        part.max[axis] = r.min[axis] + length;
        uv.max[axis] = amount;
    }
    ctx.Quad(texture, part, uv, color);
}

void Image::DrawRadial(UiDrawContext& ctx, TextureId texture, const UiRect& r, float amount) {
    if (amount >= 1) {
        ctx.Quad(texture, r, kFullUv, color);
        return;
    }
    constexpr float kTau = 2 * std::numbers::pi_v<float>;
    const glm::vec2 c = r.center();
    const glm::vec2 half = r.size() * 0.5f;
    // y points up, so angles grow anticlockwise and a clockwise fill runs towards smaller ones.
    const float dir = fillClockwise ? -1.0f : 1.0f;
    const float starts[4] = {-kTau / 4, 0, kTau / 4, kTau / 2};
    const float start = starts[std::clamp(fillOrigin, 0, 3)];
    const float sweep = amount * kTau;
    // Follows the ray from the centre to whichever side it meets first. A ray parallel to a pair
    // of sides gets an infinite distance to them, so the other pair decides.
    auto edgePoint = [&](float angle) {
        glm::vec2 d(std::cos(angle), std::sin(angle));
        float tx = std::fabs(d.x) > 1e-6f ? half.x / std::fabs(d.x) : INFINITY;
        float ty = std::fabs(d.y) > 1e-6f ? half.y / std::fabs(d.y) : INFINITY;
        return c + d * std::min(tx, ty);
    };
    // The outline runs from the start ray along the edges, through each corner passed, to the end ray.
    struct Stop {
        float along;
        glm::vec2 p;
    };
    std::vector<Stop> stops;
    glm::vec2 corners[4] = {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
    for (glm::vec2 k : corners) {
        float a = std::atan2(k.y - c.y, k.x - c.x);
        // Distance turned from the start to this corner, in 0 to one turn. Two turns are added
        // because fmod keeps the sign of its input. In a square filled clockwise from the bottom,
        // the bottom left corner lies at -135 degrees: (-135 + 90) * -1 = 45, so a quarter fill
        // passes it, while the top left at 135 is left out.
        float along = std::fmod((a - start) * dir + 2 * kTau, kTau);
        if (along < sweep) stops.push_back({along, k});
    }
    std::sort(stops.begin(), stops.end(), [](const Stop& x, const Stop& y) { return x.along < y.along; });
    // The centre comes first: past half a turn the outline is no longer convex, but triangles
    // fanned from the centre still cover it exactly.
    std::vector<glm::vec2> pts{c, edgePoint(start)};
    for (const Stop& s : stops) pts.push_back(s.p);
    pts.push_back(edgePoint(start + dir * sweep));
    std::vector<glm::vec2> uvs;
    for (glm::vec2 p : pts) uvs.push_back(UvOf(r, p));
    ctx.Polygon(texture, pts.data(), uvs.data(), pts.size(), color);
}

}  // namespace platform
