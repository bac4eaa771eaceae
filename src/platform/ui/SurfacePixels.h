#pragma once
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace platform {

/// The pixels of an RGBA32 surface, rows packed one after another without SDL's row padding.
inline std::vector<uint8_t> PackedRgba(const SDL_Surface& rgba) {
    const size_t row = static_cast<size_t>(rgba.w) * 4;
    std::vector<uint8_t> out(row * static_cast<size_t>(rgba.h));
    const auto* src = static_cast<const uint8_t*>(rgba.pixels);
    for (int y = 0; y < rgba.h; ++y)
        std::copy_n(src + static_cast<size_t>(y) * rgba.pitch, row, out.data() + static_cast<size_t>(y) * row);
    return out;
}

}  // namespace platform
