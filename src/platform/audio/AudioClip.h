#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/core/Asset.h"

namespace platform {

/// A sound: decoded samples and their rate. Its name is the file name without ".wav".
class AudioClip : public Asset {
public:
    /// Reads a WAV file (PCM 8/16/24/32-bit, float, ADPCM, A-law, µ-law; mono or stereo).
    /// Returns null and says why in `error` when the file is missing, not a WAV or empty.
    static std::unique_ptr<AudioClip> Load(const std::filesystem::path& file, std::string& error);
    /// A clip from samples in -1..1 (interleaved when stereo); for tests and generated sounds.
    static std::unique_ptr<AudioClip> FromSamples(std::string name, int sampleRate, int channels,
                                                  std::vector<float> samples);

    /// Seconds at pitch 1.
    float length() const { return static_cast<float>(data_->length()); }
    int frequency() const { return data_->sampleRate; }
    int channels() const { return data_->channels; }
    /// Frames (one sample per channel each).
    size_t samples() const { return data_->frames(); }
    const std::vector<float>& data() const { return data_->samples; }

    /// The samples as voices hold them.
    const std::shared_ptr<const PcmData>& pcm() const { return data_; }

private:
    std::shared_ptr<const PcmData> data_ = std::make_shared<PcmData>();
};

}  // namespace platform
