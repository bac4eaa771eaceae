/*
 * Turns a recipe's sound into samples and packs them as WAV bytes. Render gives each layer its own
 * buffer and noise generator, adds the layer's notes to that buffer, filters it, then mixes it in
 * by the layer's gain. Scaling comes last, since the peak is known only once all layers are
 * summed. A looping sound wraps late notes round to the start and runs its filters in a matching
 * steady state.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace soundgen {
namespace {

/// xorshift32: the same noise on every machine, unlike the standard library's distributions.
class Noise {
public:
    // Xorshift never leaves state 0, so a zero seed becomes 1.
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
    double Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // A nonzero 32-bit state maps to just above -1 up to exactly 1.
        return state_ / 2147483647.5 - 1.0;
    }

private:
    uint32_t state_;
};

// The phase counts cycles, not radians, and only its fraction matters: 2.25 gives the same value
// as 0.25.
double Periodic(Wave wave, double phase) {
    const double f = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine: return std::sin(2 * std::numbers::pi * f);
        case Wave::Triangle: return 1 - 4 * std::abs(f - 0.5);
        case Wave::Square: return f < 0.5 ? 1 : -1;
        case Wave::Saw: return 2 * f - 1;
        case Wave::Noise: return 0;
    }
    return 0;
}

// Multiplying the three parts lets attack and release overlap in a short note without a jump.
// After `decay` seconds the fall alone leaves about 0.37.
double Envelope(const Layer& l, double t, double duration) {
    double a = l.attack > 0 ? std::min(1.0, t / l.attack) : 1.0;
    double d = l.decay > 0 ? std::exp(-t / l.decay) : 1.0;
    double r = l.release > 0 ? std::clamp((duration - t) / l.release, 0.0, 1.0) : 1.0;
    return a * d * r;
}

/// Where sample `i` of a note lands: wrapped round in a loop, dropped past the end otherwise.
bool Place(long i, long total, bool loop, long& at) {
    if (i < 0) return false;
    if (i < total) {
        at = i;
        return true;
    }
    if (!loop) return false;
    // With 100 samples in the loop, sample 250 lands at 50.
    at = i % total;
    return true;
}

void RenderNote(const Layer& l, const Note& n, int rate, bool loop, Noise& noise, std::vector<double>& buf) {
    const long total = static_cast<long>(buf.size());
    const long first = std::lround(n.start * rate);
    const long count = std::lround(n.duration * rate);
    double phase = 0;
    for (long k = 0; k < count; ++k) {
        const double t = static_cast<double>(k) / rate;
        long at = 0;
        if (!Place(first + k, total, loop, at)) {
            if (!loop) break;
            continue;
        }
        double v = 0;
        if (l.wave == Wave::Noise) {
            v = noise.Next();
        } else {
            for (const auto& [ratio, gain] : l.partials) v += gain * Periodic(l.wave, phase * ratio);
            // Summing the phase keeps the wave unbroken while the pitch glides; 440 to 880 Hz
            // passes 622 Hz halfway.
            phase += n.from * std::pow(n.to / n.from, t / n.duration) / rate;
        }
        // Adds rather than assigns, as notes and wrapped tails may overlap.
        buf[static_cast<size_t>(at)] += v * Envelope(l, t, n.duration);
    }
}

/// One-pole low or high pass. A loop is filtered twice round so the filter's state at its start
/// is what its end leaves, and the seam does not click.
void Filter(std::vector<double>& buf, double cutoff, bool high, int rate, bool loop) {
    if (cutoff <= 0 || buf.empty()) return;
    // The share of the gap closed per sample: 1000 Hz at a rate of 44100 gives about 0.133.
    const double a = 1 - std::exp(-2 * std::numbers::pi * cutoff / rate);
    double low = 0;
    if (loop)
        for (double x : buf) low += a * (x - low);
    for (double& x : buf) {
        low += a * (x - low);
        x = high ? x - low : low;
    }
}

void PutLE(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

}  // namespace

std::vector<float> Render(const Sound& sound, int sampleRate) {
    const size_t total = static_cast<size_t>(std::max(1L, std::lround(sound.length * sampleRate)));
    std::vector<double> mix(total, 0.0);
    for (const Layer& l : sound.layers) {
        std::vector<double> buf(total, 0.0);
        // Shared by the layer's notes, so each noise note continues the sequence instead of
        // repeating it.
        Noise noise(l.seed);
        for (const Note& n : l.notes) RenderNote(l, n, sampleRate, sound.loop, noise, buf);
        Filter(buf, l.lowpass, false, sampleRate, sound.loop);
        Filter(buf, l.highpass, true, sampleRate, sound.loop);
        for (size_t i = 0; i < total; ++i) mix[i] += buf[i] * l.gain;
    }
    double peak = 0;
    for (double v : mix) peak = std::max(peak, std::abs(v));
    // A mix peaking at 2 with a target of 0.89 is scaled by 0.445; a silent mix stays silent
    // instead of dividing by zero.
    const double scale = peak > 0 ? sound.peak / peak : 0;
    std::vector<float> out(total);
    for (size_t i = 0; i < total; ++i) out[i] = static_cast<float>(mix[i] * scale);
    return out;
}

std::string EncodeWav(const std::vector<float>& samples, int sampleRate) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The RIFF size leaves out its own 8-byte chunk header: 44 - 8 = 36.
    PutLE(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    PutLE(out, 16, 4);
    PutLE(out, 1, 2);  // PCM
    PutLE(out, 1, 2);  // mono
    PutLE(out, static_cast<uint32_t>(sampleRate), 4);
    PutLE(out, static_cast<uint32_t>(sampleRate) * 2, 4);
    PutLE(out, 2, 2);
    PutLE(out, 16, 2);
    out += "data";
    PutLE(out, dataBytes, 4);
    for (float s : samples) {
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        // Passing through int16_t keeps the two's complement bits, so -1 is written as ff ff.
        PutLE(out, static_cast<uint32_t>(static_cast<int16_t>(v)), 2);
    }
    return out;
}

}  // namespace soundgen
