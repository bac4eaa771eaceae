/*
 * Keeps the frame size and the 3D render scale in function-local statics, and turns an RGBA8 image
 * into a PNG on disk. Both setters clamp before they store, so the getters return the value as it
 * is. A PNG goes from a surface laid over the caller's pixels, through SDL_image and a hand-made
 * SDL stream, into a string that reaches WriteFileAtomic once encoding has succeeded.
 */
#include "platform/render/Screen.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Files.h"

namespace platform {
namespace {
// 540 by 960 stands until the first SetSize.
glm::ivec2& ScreenSize() {
    static glm::ivec2 s{540, 960};
    return s;
}
float& Scale() {
    static float s = 1;
    return s;
}
}  // namespace

int Screen::width() { return ScreenSize().x; }
int Screen::height() { return ScreenSize().y; }
glm::ivec2 Screen::size() { return ScreenSize(); }
// Each side is at least 1, so 0 by 720 is kept as 1 by 720 and dividing by a side stays defined.
void Screen::SetSize(glm::ivec2 pixels) { ScreenSize() = glm::max(pixels, glm::ivec2(1)); }

namespace {

// An SDL stream that appends to a string, so the encoder's output is kept whole in memory.
size_t AppendToString(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    auto* out = static_cast<std::string*>(rw->hidden.unknown.data1);
    out->append(static_cast<const char*>(data), size * count);
    // SDL takes a result below `count` as a failed write.
    return count;
}
Sint64 StringSize(SDL_RWops* rw) {
    return static_cast<Sint64>(static_cast<std::string*>(rw->hidden.unknown.data1)->size());
}
// Offset and origin are ignored: the stream can only append, so its position is always the end.
Sint64 SeekToEnd(SDL_RWops* rw, Sint64, int) { return StringSize(rw); }
int CloseString(SDL_RWops* rw) {
    // Frees the stream alone; the string is a local of WritePngFile, which still needs it.
    SDL_FreeRW(rw);
    return 0;
}

}  // namespace

std::string WritePngFile(const std::filesystem::path& png, const std::vector<uint8_t>& rgba, glm::ivec2 size) {
    // The casts come before the product so that it cannot overflow int. A 2 by 3 image needs 24
    // bytes; extra bytes are ignored.
    if (size.x <= 0 || size.y <= 0 || rgba.size() < static_cast<size_t>(size.x) * static_cast<size_t>(size.y) * 4)
        return "cannot write " + png.string() + ": no image to write";
    // The surface borrows the pixels without copying them, so `rgba` must outlive it.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), size.x, size.y, 32,
                                                              size.x * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return "cannot write " + png.string() + ": cannot make an image: " + SDL_GetError();
    std::string bytes;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        SDL_FreeSurface(surface);
        return "cannot write " + png.string() + ": " + SDL_GetError();
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &bytes;
    rw->write = AppendToString;
    rw->size = StringSize;
    rw->seek = SeekToEnd;
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->close = CloseString;
    // The 1 makes SDL_image close the stream through CloseString, so `rw` must not be used or
    // freed after this.
    int rc = IMG_SavePNG_RW(surface, rw, 1);
    SDL_FreeSurface(surface);
    if (rc != 0) return "cannot write " + png.string() + ": cannot encode the image: " + IMG_GetError();
    return WriteFileAtomic(png, bytes);
}

float RenderPipeline::renderScale() { return Scale(); }

void RenderPipeline::SetRenderScale(float scale) {
    // A NaN from a frame-rate average must not reach the frame buffer size.
    if (!std::isfinite(scale)) scale = kMaxRenderScale;
    // 0.2 is stored as 0.5 and 1.7 as 1.
    Scale() = std::clamp(scale, kMinRenderScale, kMaxRenderScale);
}

}  // namespace platform
