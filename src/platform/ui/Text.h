#pragma once
#include <cstdint>
#include <string>

#include "platform/core/FieldsFwd.h"
#include "platform/render/UiDraw.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace platform {

/// Where a text block sits in its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// A UTF-8 text label. The glyphs are drawn into a texture only when the text, its size, its
/// wrapping width or the canvas scale changed, never per frame; colour and alpha changes cost nothing.
class Text : public Graphic {
public:
    static void RegisterFields(Fields<Text>& f);
    static void RegisterMethods(Methods<Text>& m);
    ~Text() override;

    std::string text;
    /// A key of the strings table: the label then shows that text in the player's language, from
    /// its first activation and again after every change of language. Labels whose text code
    /// writes have no key.
    std::string key;
    /// Draws a text too large for its rectangle smaller, keeping its proportions, so that every
    /// language fits the same box.
    bool shrinkToFit = false;
    /// Em size in reference pixels.
    int fontSize = 40;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    /// Breaks lines at the rectangle's width (line feeds always break).
    bool wrap = true;
    bool bold = false;

    void SetText(const std::string& value) { text = value; }

    void Awake() override;
    void Draw(UiDrawContext& ctx) override;
    bool ChangedSinceDraw() const override;
    void PrefetchContent() const override {
        __builtin_prefetch(text.data());
        __builtin_prefetch(renderedText_.data());
    }
    /// Takes the text under `key` when the language changed since it last did (nothing without a key).
    void Localise();

    /// The point after the first `bytes` bytes of the text (single line), in the element's own
    /// space, at the bottom of the line; and the line's height. Valid after the text was drawn.
    glm::vec2 CaretPoint(size_t bytes) const;
    float lineHeight() const { return lineHeight_; }
    /// How many times the glyphs were drawn into a texture (for tests and benchmarks).
    int renderCount() const { return renderCount_; }
    /// Size of the drawn text in reference pixels (0 before it was drawn, or without a font).
    glm::vec2 renderedSize() const { return quad_.size(); }

private:
    // What the texture was drawn with besides the text itself, which is kept apart so that the
    // per-frame check copies nothing.
    struct Key {
        int pixelSize = 0;
        int wrapWidth = 0;
        int align = 0;
        bool bold = false;
        uint64_t epoch = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };
    // The settings the last Draw used, besides the text (which renderedText_ holds).
    struct Drawn {
        int fontSize = 0;
        TextAnchor alignment = TextAnchor::MiddleCenter;
        bool wrap = false;
        bool bold = false;
        bool shrinkToFit = false;
        friend bool operator==(const Drawn&, const Drawn&) = default;
    };
    Drawn Current() const { return {fontSize, alignment, wrap, bold, shrinkToFit}; }
    void Rebuild(const Key& want, UiDrawContext& ctx);
    UiRect Place(const UiRect& r, glm::vec2 size) const;

    Key key_;
    Drawn drawn_;
    uint64_t stringsEpoch_ = 0;
    std::string renderedText_;
    TextureId texture_ = 0;
    uint64_t textureEpoch_ = 0;
    glm::vec2 textureUnits_{0};  // the texture's size in reference pixels
    float unitsPerPixel_ = 1;
    float lineHeight_ = 0;
    UiRect quad_;
    int renderCount_ = 0;
};

template <>
struct EnumNames<TextAnchor> {
    static std::vector<std::pair<const char*, TextAnchor>> values() {
        return {{"UpperLeft", TextAnchor::UpperLeft},       {"UpperCenter", TextAnchor::UpperCenter},
                {"UpperRight", TextAnchor::UpperRight},     {"MiddleLeft", TextAnchor::MiddleLeft},
                {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
                {"LowerLeft", TextAnchor::LowerLeft},       {"LowerCenter", TextAnchor::LowerCenter},
                {"LowerRight", TextAnchor::LowerRight}};
    }
};

}  // namespace platform
