#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Recipe.h"

namespace soundgen {

/// Renders a sound to mono samples in -1..1 at `sampleRate`; the same recipe always gives the
/// same samples.
std::vector<float> Render(const Sound& sound, int sampleRate);

/// A mono 16-bit PCM WAV file holding `samples` (clamped to -1..1).
std::string EncodeWav(const std::vector<float>& samples, int sampleRate);

}  // namespace soundgen
