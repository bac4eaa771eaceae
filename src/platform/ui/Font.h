#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

/// How a block of text is drawn into pixels.
struct TextStyle {
    int pixelSize = 32;
    bool bold = false;
    /// Lines break at this width in pixels (0: only at line feeds).
    int wrapWidth = 0;
    /// Line alignment inside the block: 0 left, 1 centre, 2 right.
    int align = 0;
};

/// White text on transparent pixels, RGBA8 rows from the top.
struct TextRaster {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

/// The UI font: the file named by the build setting "uiFont" (relative paths are under the content
/// folder), else WenQuanYi Micro Hei. Opened on first use and kept for the process.
class Font {
public:
    static constexpr const char* kFallbackPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

    /// Replaces the setting (tests, the command line); an empty path goes back to the setting.
    static void SetPathOverride(const std::filesystem::path& path);
    /// Whether a font could be opened. The first failure is logged once, naming every path tried.
    static bool Available();
    /// The file in use, or empty.
    static std::filesystem::path PathInUse();
    /// Whether the font has a glyph for this code point.
    static bool HasGlyph(uint32_t codePoint);
    /// Renders UTF-8 text; false (nothing drawn) for empty text or without a font.
    static bool Render(const std::string& utf8, const TextStyle& style, TextRaster& out);
    /// Width in pixels of one line of text.
    static int MeasureWidth(const std::string& utf8, const TextStyle& style);
    /// The size in pixels Render would give, found from line widths alone without drawing (for
    /// wrapped text an estimate that can only fall short by the slack at each break).
    static void MeasureBlock(const std::string& utf8, const TextStyle& style, int& width, int& height);
    /// Distance between baselines in pixels.
    static int LineHeight(const TextStyle& style);
};

}  // namespace platform
