/*
 * Draws a label by turning its text into a texture and placing that as one quad. Draw first
 * refreshes the text for the current language, then compares everything that shapes the pixels
 * with what the texture was made from, and calls Rebuild only on a difference. Pixels are made at
 * window resolution, and unitsPerPixel_ converts their sizes back to reference units for placing
 * the quad and the caret. A texture belongs to one renderer epoch, and its id is dropped once that
 * epoch has passed.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/content/ValueChecks.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Methods.h"
#include "platform/ui/Font.h"
#include "platform/ui/Strings.h"
#include "platform/ui/UiMeshBatch.h"
#include "platform/ui/UiSystem.h"

namespace platform {

namespace {

// Larger textures are not safe on every phone GPU; longer texts are drawn at a smaller size and stretched.
constexpr int kMaxTextureSide = 4096;

// The size scaled down, proportions kept, until it fits `box`; as it is when it already does.
glm::vec2 Fitted(glm::vec2 size, glm::vec2 box) {
    // Keeps the divisions below away from zero. For a size of 200x50 in a 100x100 box the factor
    // is min(1, 0.5, 2) = 0.5, giving 100x25.
    if (size.x <= 0 || size.y <= 0) return size;
    float f = std::min({1.0f, box.x / size.x, box.y / size.y});
    return size * std::max(f, 0.0f);
}

// Column and Row rely on TextAnchor listing three anchors per row from the top: LowerCenter is 7,
// so column 1 and row 2.
int Column(TextAnchor a) { return static_cast<int>(a) % 3; }
int Row(TextAnchor a) { return static_cast<int>(a) / 3; }

// The byte length of the first `characters` UTF-8 characters of `s` (all of it when shorter).
size_t PrefixBytes(const std::string& s, size_t characters) {
    size_t seen = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character and are not counted.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
        // Stops at the first byte of the character after the last wanted one, so no character is
        // split: two characters of "aéb" take 3 bytes.
        if (seen++ == characters) return i;
    }
    return s.size();
}

// The factor that brings a block of this size within the largest texture (1 when it fits).
float ShrinkToFit(int width, int height) {
    int side = std::max(width, height);
    return side > kMaxTextureSide ? static_cast<float>(kMaxTextureSide) / static_cast<float>(side) : 1.0f;
}

}  // namespace

void Text::RegisterFields(Fields<Text>& f) {
    AddGraphicFields(f);
    f.Add("text", &Text::text);
    f.Add("key", &Text::key);
    f.Add("shrinkToFit", &Text::shrinkToFit);
    f.Add("fontSize", &Text::fontSize);
    f.Add("alignment", &Text::alignment);
    f.Add("wrap", &Text::wrap);
    f.Add("bold", &Text::bold);
}

void Text::RegisterMethods(Methods<Text>& m) { m.Add("SetText", &Text::SetText); }

Text::~Text() {
    // An id from an earlier renderer must not reach the present one, where it could name another
    // texture.
    if (!texture_ || textureEpoch_ != UiSystem::liveEpoch()) return;
    if (UiDraw* d = UiDraw::Get()) d->DestroyTexture(texture_);
}

void Text::Awake() { Localise(); }

void Text::Localise() {
    // With a key, text written by code stays until the epoch next moves, then is replaced.
    if (key.empty() || stringsEpoch_ == Strings::epoch()) return;
    stringsEpoch_ = Strings::epoch();
    text = Strings::Get(key);
}

bool Text::ChangedSinceDraw() const {
    // A change of language shows up here only after Localise has replaced the text.
    return BaseChangedSinceDraw() || !(Current() == drawn_) || text != renderedText_;
}

void Text::Draw(UiDrawContext& ctx) {
    // Must come before the comparison with renderedText_, so that a new language is drawn in this
    // same call.
    Localise();
    KeepDrawnBase();
    drawn_ = Current();
    RectTransform* rt = rectTransform();
    if (!rt) return;
    UiRect r = rt->rect();
    Key want;
    // Font size 40 at a canvas scale of 1.5 is drawn with 60-pixel glyphs, which keeps them sharp.
    want.pixelSize = std::clamp(static_cast<int>(std::lround(fontSize * ctx.canvasScale)), 1, 1024);
    want.wrapWidth = wrap ? std::max(0, static_cast<int>(std::floor(r.size().x * ctx.canvasScale))) : 0;
    want.align = Column(alignment);
    want.bold = bold;
    // Makes the key differ after a change of renderer, which forces a new texture.
    want.epoch = ctx.system.epoch();
    // Colour, shrinkToFit and the vertical anchor are not compared, because they affect only the
    // quad and not the pixels.
    if (!(want == key_) || text != renderedText_) Rebuild(want, ctx);
    quad_ = Place(r, shrinkToFit ? Fitted(textureUnits_, r.size()) : textureUnits_);
    if (!texture_ || textureUnits_.x <= 0) return;
    ctx.Quad(texture_, quad_, {{0, 0}, {1, 1}}, color);
}

void Text::Rebuild(const Key& want, UiDrawContext& ctx) {
    // Recorded before the work, so a text that fails to render is not tried again on each draw
    // until something changes.
    key_ = want;
    renderedText_ = text;
    if (textureEpoch_ != want.epoch) texture_ = 0;  // made by a renderer that is gone
    textureEpoch_ = want.epoch;
    TextStyle style{want.pixelSize, want.bold, want.wrapWidth, want.align};
    // A runaway text must not cost seconds and gigabytes: it is cut, and sized, before any pixel is drawn.
    const std::string* shown = &text;
    std::string cut;
    if (size_t bytes = PrefixBytes(text, kMaxTextCharacters); bytes < text.size()) {
        cut = text.substr(0, bytes);
        shown = &cut;
        Log::Warning("Text on '" + gameObject().name + "' is longer than " + std::to_string(kMaxTextCharacters) +
                     " characters; only those are drawn");
    }
    int width = 0, height = 0;
    Font::MeasureBlock(*shown, style, width, height);
    float shrink = ShrinkToFit(width, height);
    if (shrink < 1) {
        // A block 8192 pixels wide gives a shrink of 0.5, so 60-pixel glyphs are drawn at 30. The
        // wrap width shrinks along, to keep the line breaks about where they were.
        style.pixelSize = std::max(1, static_cast<int>(style.pixelSize * shrink));
        style.wrapWidth = static_cast<int>(style.wrapWidth * shrink);
    }
    TextRaster raster;
    bool ok = Font::Render(*shown, style, raster);
    // The estimate misses the slack at wrapped breaks; one more step down covers it.
    if (ok && std::max(raster.width, raster.height) > kMaxTextureSide) {
        float more = ShrinkToFit(raster.width, raster.height);
        shrink *= more;
        style.pixelSize = std::max(1, static_cast<int>(style.pixelSize * more));
        style.wrapWidth = static_cast<int>(style.wrapWidth * more);
        ok = Font::Render(*shown, style, raster) && std::max(raster.width, raster.height) <= kMaxTextureSide;
    }
    ++renderCount_;
    // Dividing by the shrink as well stretches a reduced texture back to its intended size: scale
    // 1.5 and shrink 0.5 give 1.33 units per pixel.
    unitsPerPixel_ = 1.0f / (ctx.canvasScale * shrink);
    lineHeight_ = static_cast<float>(Font::LineHeight(style)) * unitsPerPixel_;
    if (!ok) {
        // A zero size makes Draw skip the quad, while the texture id is kept for the next
        // successful render.
        textureUnits_ = glm::vec2(0);
        return;
    }
    textureUnits_ = glm::vec2(raster.width, raster.height) * unitsPerPixel_;
    UiDraw* draw = ctx.system.draw();
    // The sizes above are already set, so they can be read without a renderer too.
    if (!draw) return;
    if (texture_) draw->UpdateTexture(texture_, raster.width, raster.height, raster.rgba.data());
    else texture_ = draw->CreateTexture(raster.width, raster.height, raster.rgba.data());
}

UiRect Text::Place(const UiRect& r, glm::vec2 size) const {
    glm::vec2 c = r.center();
    // Text larger than the rectangle is not clipped here: it spills away from the anchored edge,
    // or to both sides when centred.
    float x = Column(alignment) == 0 ? r.min.x : Column(alignment) == 1 ? c.x - size.x * 0.5f : r.max.x - size.x;
    float y = Row(alignment) == 0 ? r.max.y - size.y : Row(alignment) == 1 ? c.y - size.y * 0.5f : r.min.y;
    return {{x, y}, {x + size.x, y + size.y}};
}

glm::vec2 Text::CaretPoint(size_t bytes) const {
    TextStyle style{key_.pixelSize, key_.bold, 0, key_.align};
    float prefix = static_cast<float>(Font::MeasureWidth(text.substr(0, std::min(bytes, text.size())), style));
    // The line height stands in when the quad is lower than a line, as with nothing drawn.
    float height = std::max(lineHeight_, quad_.size().y);
    UiRect line = Place(rectTransform() ? rectTransform()->rect() : UiRect{}, {quad_.size().x, height});
    return {line.min.x + prefix * unitsPerPixel_, line.min.y};
}

}  // namespace platform
