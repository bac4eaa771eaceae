#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

/// An animated GIF built frame by frame in memory: each frame gets its own palette of at most 256
/// colours (the most common colours of that frame), so a clip keeps its colours as scenes change.
/// Frames are compressed as they are added; only the bytes are kept.
class GifEncoder {
public:
    /// Every frame is `width` x `height` pixels; the clip loops for ever.
    GifEncoder(int width, int height);

    /// Adds a frame of RGBA rows from the top (alpha is ignored), shown for `centiseconds`.
    void AddFrame(const uint8_t* rgba, int centiseconds);
    int frames() const { return frames_; }
    /// The whole file so far, with its trailer.
    std::string Finish() const;

private:
    int width_;
    int height_;
    int frames_ = 0;
    std::string bytes_;
};

/// RGBA rows scaled to `outW` x `outH`: each output pixel is the mean of the source pixels it covers.
std::vector<uint8_t> ScaleRgba(const std::vector<uint8_t>& rgba, int w, int h, int outW, int outH);

}  // namespace platform
