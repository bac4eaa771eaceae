/*
 * Opens one font on first use and renders or measures UTF-8 text with it. Queries reach the font
 * through Open, and those that depend on a style go through Sized, which sets size and weight on
 * the one shared TTF_Font before it is used. The font, its file mapping and the remembered failure
 * live in a single state object that is used without a lock, so calls must not overlap on
 * different threads. The font may read the mapping for as long as it is open, so it has to be
 * closed before the mapping goes.
 */
#include "platform/ui/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <climits>

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/content/Content.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/ui/SurfacePixels.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

// The font file mapped into memory: the font library reads a glyph's outline in many small
// pieces, and through a plain file each piece costs a seek and a read.
class MappedFile {
public:
    MappedFile() = default;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile() { Unmap(); }

    /// A reader over the mapped bytes, or null when the file cannot be mapped (read it as a file then).
    SDL_RWops* Map(const fs::path& file) {
        // Ends the previous mapping, so no open font may still be reading from it.
        Unmap();
#if defined(__unix__) && !defined(__EMSCRIPTEN__)
        const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return nullptr;
        struct stat st {};
        // mmap refuses a length of zero, and SDL takes the size as an int, so empty files and
        // those above INT_MAX are left unmapped.
        if (fstat(fd, &st) == 0 && st.st_size > 0 && st.st_size <= INT_MAX) {
            void* p = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (p != MAP_FAILED) {
                data_ = p;
                size_ = static_cast<size_t>(st.st_size);
            }
        }
        // The mapping stays valid after its descriptor is closed.
        close(fd);
        return data_ ? SDL_RWFromConstMem(data_, static_cast<int>(size_)) : nullptr;
#else
        (void)file;
        return nullptr;
#endif
    }
    void Unmap() {
#if defined(__unix__) && !defined(__EMSCRIPTEN__)
        if (data_) munmap(data_, size_);
#endif
        data_ = nullptr;
        size_ = 0;
    }

private:
    void* data_ = nullptr;
    size_t size_ = 0;
};

struct FontState {
    fs::path override;
    fs::path opened;
    TTF_Font* font = nullptr;
    // Read by the font until it is closed.
    MappedFile mapped;
    bool failed = false;
    int size = 0;
    // This body runs before the members are destroyed, so the font is closed while its mapped
    // bytes still exist.
    ~FontState() {
        if (font) TTF_CloseFont(font);
        if (TTF_WasInit()) TTF_Quit();
    }
};

FontState& S() {
    static FontState s;
    return s;
}

TTF_Font* OpenFile(const fs::path& p) {
    SDL_RWops* in = S().mapped.Map(p);
    if (!in) return TTF_OpenFontIndex(p.string().c_str(), 32, 0);
    // The 1 hands the reader to SDL_ttf, which frees it even when opening fails. The mapped bytes
    // stay ours, hence the Unmap below. The last 0 picks the first face of a collection.
    TTF_Font* font = TTF_OpenFontIndexRW(in, 1, 32, 0);
    if (!font) S().mapped.Unmap();
    return font;
}

// Listed in order of preference: the override, the build setting, then the fallback. Open moves on
// to the next when one cannot be used.
std::vector<fs::path> Candidates() {
    std::vector<fs::path> out;
    if (!S().override.empty()) out.push_back(S().override);
    std::string setting = BuildSettings::Current().Setting("uiFont");
    if (!setting.empty()) {
        fs::path p(setting);
        out.push_back(p.is_absolute() ? p : Content::contentRoot() / p);
    }
    out.emplace_back(Font::kFallbackPath);
    return out;
}

TTF_Font* Open() {
    FontState& s = S();
    // A failure is remembered as well, so later calls neither search again nor repeat the log line
    // until SetPathOverride clears it.
    if (s.font || s.failed) return s.font;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        s.failed = true;
        Log::Error(std::string("UI text is off: SDL_ttf cannot start: ") + TTF_GetError());
        return nullptr;
    }
    std::string tried;
    for (const fs::path& p : Candidates()) {
        // A FIFO or device named as the font would block or never end; only files are opened.
        if (std::string e = CheckRegularFile(p); !e.empty()) {
            tried += (tried.empty() ? "" : ", ") + e;
            continue;
        }
        s.font = OpenFile(p);
        if (s.font) {
            s.opened = p;
            // Must match the size OpenFile passes, or Sized would skip a resize that is needed.
            s.size = 32;
            return s.font;
        }
        tried += (tried.empty() ? "" : ", ") + p.string() + " (" + TTF_GetError() + ")";
    }
    s.failed = true;
    Log::Error("UI text is off: no font could be opened; tried " + tried +
               ". Set \"uiFont\" in build.json or install fonts-wqy-microhei.");
    return nullptr;
}

TTF_Font* Sized(const TextStyle& style) {
    TTF_Font* f = Open();
    if (!f) return nullptr;
    int size = std::clamp(style.pixelSize, 1, 1024);
    // The size is set only when it differs, which spares the font's cached glyphs. It is recorded
    // only on success, so a failed change is tried again on the next call.
    if (S().size != size && TTF_SetFontSize(f, size) == 0) S().size = size;
    TTF_SetFontStyle(f, style.bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
    return f;
}

}  // namespace

void Font::SetPathOverride(const fs::path& path) {
    FontState& s = S();
    if (s.override == path) return;
    // Close first, unmap second: the font reads from the mapping until it is closed. With the font
    // and the failure flag cleared, the next query runs the search again.
    if (s.font) TTF_CloseFont(s.font);
    s.font = nullptr;
    s.mapped.Unmap();
    s.failed = false;
    s.opened.clear();
    s.size = 0;
    s.override = path;
}

bool Font::Available() { return Open() != nullptr; }

fs::path Font::PathInUse() { return Open() ? S().opened : fs::path(); }

bool Font::HasGlyph(uint32_t codePoint) {
    TTF_Font* f = Open();
    return f && TTF_GlyphIsProvided32(f, codePoint) != 0;
}

bool Font::Render(const std::string& utf8, const TextStyle& style, TextRaster& out) {
    out = {};
    if (utf8.empty()) return false;
    TTF_Font* f = Sized(style);
    if (!f) return false;
    static const int kAlign[3] = {TTF_WRAPPED_ALIGN_LEFT, TTF_WRAPPED_ALIGN_CENTER, TTF_WRAPPED_ALIGN_RIGHT};
    TTF_SetFontWrappedAlign(f, kAlign[std::clamp(style.align, 0, 2)]);
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, utf8.c_str(), SDL_Color{255, 255, 255, 255},
                                                    static_cast<Uint32>(std::max(style.wrapWidth, 0)));
    if (!s) return false;
    // RGBA32 names the byte order R, G, B, A in memory whatever the machine's endianness, which is
    // the layout TextRaster promises.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return false;
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba = PackedRgba(*rgba);
    SDL_FreeSurface(rgba);
    return out.width > 0 && out.height > 0;
}

int Font::MeasureWidth(const std::string& utf8, const TextStyle& style) {
    TTF_Font* f = Sized(style);
    int w = 0, h = 0;
    if (!f || utf8.empty() || TTF_SizeUTF8(f, utf8.c_str(), &w, &h) != 0) return 0;
    return w;
}

void Font::MeasureBlock(const std::string& utf8, const TextStyle& style, int& width, int& height) {
    width = height = 0;
    TTF_Font* f = Sized(style);
    if (!f || utf8.empty()) return;
    // Counted in 64 bits, since many lines times the line distance could overflow an int before
    // the limit below is applied.
    const long long skip = std::max(1, TTF_FontLineSkip(f));
    long long lines = 0;
    long long widest = 0;
    size_t start = 0;
    // The <= lets a trailing line feed count as a further empty line: "a\n" has size 2, so a
    // second pass starts at 2 and the result is two lines.
    while (start <= utf8.size()) {
        size_t end = utf8.find('\n', start);
        if (end == std::string::npos) end = utf8.size();
        int w = 0, h = 0;
        std::string line = utf8.substr(start, end - start);
        if (!line.empty() && TTF_SizeUTF8(f, line.c_str(), &w, &h) != 0) w = 0;
        if (style.wrapWidth > 0 && w > style.wrapWidth) {
            lines += (w + style.wrapWidth - 1) / style.wrapWidth;
            widest = std::max<long long>(widest, style.wrapWidth);
        } else {
            lines += 1;
            widest = std::max<long long>(widest, w);
        }
        start = end + 1;
    }
    const long long limit = 1 << 30;
    width = static_cast<int>(std::min(widest, limit));
    height = static_cast<int>(std::min(lines * skip, limit));
}

int Font::LineHeight(const TextStyle& style) {
    TTF_Font* f = Sized(style);
    // Without a font the requested pixel size stands in, so layout still gets a line height.
    return f ? TTF_FontLineSkip(f) : style.pixelSize;
}

}  // namespace platform
