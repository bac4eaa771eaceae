/*
 * Turns RGBA frames into GIF bytes held in one growing string. The constructor writes the header.
 * AddFrame picks a palette for the frame, maps pixels to it through 4096 colour buckets, and
 * appends the frame header, the colour table and the LZW-packed indices. Finish adds the trailer
 * to a copy of the string. ScaleRgba stands apart and resizes RGBA images by averaging.
 */
#include "platform/render/GifEncoder.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace platform {
namespace {

constexpr int kBuckets = 4096;  // 4 bits a channel
constexpr int kMaxCodes = 4096;

// Keeps the top four bits of each channel: (255, 128, 16) gives 15, 8 and 1, and so bucket 0xF81,
// which is 3969.
int Bucket(const uint8_t* p) { return (p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4); }

void Put16(std::string& out, int v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>((v >> 8) & 0xff);
}

struct Palette {
    std::array<uint8_t, 256 * 3> rgb{};
    std::array<uint8_t, kBuckets> index{};  // bucket -> palette entry
};

// The 256 fullest buckets, each the mean of its pixels; every other bucket takes the nearest.
Palette MakePalette(const uint8_t* rgba, int pixels) {
    std::vector<uint32_t> count(kBuckets, 0);
    std::vector<std::array<uint32_t, 3>> sum(kBuckets, {0, 0, 0});
    for (int i = 0; i < pixels; ++i) {
        const uint8_t* p = rgba + size_t(i) * 4;
        const int b = Bucket(p);
        count[b]++;
        for (int c = 0; c < 3; ++c) sum[b][c] += p[c];
    }
    std::vector<int> order(kBuckets);
    std::iota(order.begin(), order.end(), 0);
    // Stable, so buckets with equal counts stay in number order and the same frame gives the same
    // palette.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return count[a] > count[b]; });
    Palette pal;
    int used = 0;
    for (; used < 256 && count[order[used]] > 0; ++used)
        for (int c = 0; c < 3; ++c) pal.rgb[used * 3 + c] = uint8_t(sum[order[used]][c] / count[order[used]]);
    // With no pixels the search below still needs one entry; it is black, as rgb starts at zero.
    used = std::max(used, 1);
    for (int b = 0; b < kBuckets; ++b) {
        // Times 17 stretches 0..15 over 0..255, so 8 stands for 136. The weighted distance is at
        // most 9 * 255 * 255 = 585225, below the starting bestD, so some entry is sure to win.
        const int r = (b >> 8) * 17, g = ((b >> 4) & 15) * 17, bl = (b & 15) * 17;
        int best = 0, bestD = 1 << 30;
        for (int e = 0; e < used; ++e) {
            const int dr = r - pal.rgb[e * 3], dg = g - pal.rgb[e * 3 + 1], db = bl - pal.rgb[e * 3 + 2];
            const int d = 2 * dr * dr + 4 * dg * dg + 3 * db * db;
            if (d < bestD) bestD = d, best = e;
        }
        pal.index[b] = uint8_t(best);
    }
    return pal;
}

// Codes packed from the low bit up, in sub-blocks of at most 255 bytes.
class BitWriter {
public:
    explicit BitWriter(std::string& out) : out_(out) {}
    // Fewer than 8 bits are left between calls, so a 12-bit code makes at most 19 pending and acc_
    // cannot overflow. Code 256 in 9 bits puts out a zero byte and leaves a single 1 bit.
    void Write(int code, int bits) {
        acc_ |= uint32_t(code) << nbits_;
        nbits_ += bits;
        while (nbits_ >= 8) Byte();
    }
    // Pads a partial last byte with zero bits; the empty sub-block then marks the end of the data.
    void Flush() {
        if (nbits_ > 0) Byte();
        if (!block_.empty()) EndBlock();
        out_ += '\0';
    }

private:
    void Byte() {
        block_ += static_cast<char>(acc_ & 0xff);
        acc_ >>= 8;
        nbits_ = std::max(0, nbits_ - 8);
        if (block_.size() == 255) EndBlock();
    }
    void EndBlock() {
        out_ += static_cast<char>(block_.size());
        out_ += block_;
        block_.clear();
    }
    std::string& out_;
    std::string block_;
    uint32_t acc_ = 0;
    int nbits_ = 0;
};

void Compress(const std::vector<uint8_t>& indices, std::string& out) {
    constexpr int kClear = 256, kEnd = 257;
    out += '\x08';  // minimum code size
    BitWriter bits(out);
    // A row of 256 for each code: the code for that prefix followed by k, or -1 while there is
    // none.
    std::vector<int16_t> next(size_t(kMaxCodes) * 256, -1);
    int codeSize = 9, nextCode = kEnd + 1;
    bits.Write(kClear, codeSize);
    int prefix = indices.empty() ? -1 : indices[0];
    for (size_t i = 1; i < indices.size(); ++i) {
        const int k = indices[i];
        const int16_t found = next[size_t(prefix) * 256 + k];
        if (found >= 0) {
            prefix = found;
            continue;
        }
        bits.Write(prefix, codeSize);
        next[size_t(prefix) * 256 + k] = int16_t(nextCode);
        // A decoder adds its entries one code later than this loop, so the width grows once 512 is
        // given out, not 511; the next code then takes 10 bits.
        if (nextCode == (1 << codeSize) && codeSize < 12) codeSize++;
        // A full table starts again at once, so a decoder never has to grow past 12 bits.
        if (++nextCode == kMaxCodes) {
            bits.Write(kClear, codeSize);
            std::fill(next.begin(), next.end(), int16_t(-1));
            codeSize = 9;
            nextCode = kEnd + 1;
        }
        prefix = k;
    }
    if (prefix >= 0) bits.Write(prefix, codeSize);
    bits.Write(kEnd, codeSize);
    bits.Flush();
}

}  // namespace

GifEncoder::GifEncoder(int width, int height) : width_(width), height_(height) {
    bytes_ = "GIF89a";
    Put16(bytes_, width);
    Put16(bytes_, height);
    bytes_ += std::string("\x00\x00\x00", 3);  // no global colour table
    // The explicit length keeps the zero bytes; from the literal alone the string would stop at
    // the first of them.
    bytes_ += std::string("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
}

void GifEncoder::AddFrame(const uint8_t* rgba, int centiseconds) {
    const int pixels = width_ * height_;
    const Palette pal = MakePalette(rgba, pixels);
    std::vector<uint8_t> indices(pixels);
    for (int i = 0; i < pixels; ++i) indices[i] = pal.index[Bucket(rgba + size_t(i) * 4)];
    bytes_ += std::string("\x21\xf9\x04\x04", 4);  // graphic control: keep the frame, no transparency
    Put16(bytes_, std::clamp(centiseconds, 1, 65535));
    bytes_ += std::string("\x00\x00", 2);
    bytes_ += '\x2c';
    Put16(bytes_, 0);
    Put16(bytes_, 0);
    Put16(bytes_, width_);
    Put16(bytes_, height_);
    bytes_ += '\x87';  // a local table of 256 colours
    bytes_.append(reinterpret_cast<const char*>(pal.rgb.data()), pal.rgb.size());
    Compress(indices, bytes_);
    frames_++;
}

// Works on a copy, so more frames can be added afterwards.
std::string GifEncoder::Finish() const { return bytes_ + '\x3b'; }

std::vector<uint8_t> ScaleRgba(const std::vector<uint8_t>& rgba, int w, int h, int outW, int outH) {
    std::vector<uint8_t> out(size_t(outW) * outH * 4);
    for (int y = 0; y < outH; ++y) {
        // Source rows y0 up to, not including, y1. Shrinking 5 rows to 2 averages rows 0-1 and
        // 2-4; when enlarging, the max keeps at least one row, so n is not zero.
        const int y0 = y * h / outH, y1 = std::max(y0 + 1, (y + 1) * h / outH);
        for (int x = 0; x < outW; ++x) {
            const int x0 = x * w / outW, x1 = std::max(x0 + 1, (x + 1) * w / outW);
            std::array<uint32_t, 4> sum{0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx)
                    for (int c = 0; c < 4; ++c) sum[c] += rgba[(size_t(sy) * w + sx) * 4 + c];
            const uint32_t n = uint32_t((y1 - y0) * (x1 - x0));
            for (int c = 0; c < 4; ++c) out[(size_t(y) * outW + x) * 4 + c] = uint8_t(sum[c] / n);
        }
    }
    return out;
}

}  // namespace platform
