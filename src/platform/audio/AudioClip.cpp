/*
 * Turns a WAV file or ready-made samples into an AudioClip. Load reads the whole file into memory,
 * lets SDL decode it, refuses what the mixer cannot play and has ToFloat turn the samples into
 * floats; a failure returns null with the reason in `error`. The rate and channel count stay the
 * file's own, since the mixer resamples while playing.
 */
#include "platform/audio/AudioClip.h"

#include <SDL.h>

#include <cstring>
#include <optional>

#include "platform/core/Files.h"

namespace platform {
namespace {

/// SDL's WAV buffer, freed however the load ends.
struct WavBuffer {
    Uint8* bytes = nullptr;
    Uint32 length = 0;
    ~WavBuffer() {
        if (bytes) SDL_FreeWAV(bytes);
    }
};

std::string SdlError() {
    const char* e = SDL_GetError();
    return e && *e ? e : "unknown reason";
}

/// Converts whatever SDL decoded into 32-bit floats at the file's own rate and channel count.
bool ToFloat(const SDL_AudioSpec& wavFormat, const WavBuffer& wav, PcmData& out, std::string& error) {
    // Our own sounds are 16-bit: scaled straight into the samples, as SDL's converter scales them,
    // without its buffer of twice the file's size.
    if (wavFormat.format == AUDIO_S16SYS) {
        // An odd byte at the end is dropped: 7 bytes give 3 samples.
        const size_t count = wav.length / sizeof(Sint16);
        out.samples.resize(count);
        for (size_t i = 0; i < count; ++i) {
            Sint16 v;
            std::memcpy(&v, wav.bytes + i * sizeof(Sint16), sizeof v);
            // Maps -32768 to -1 and 16384 to 0.5; the top value, 32767, lands just below 1.
            out.samples[i] = static_cast<float>(v) * (1.0f / 32768.0f);
        }
        return true;
    }
    SDL_AudioCVT cvt;
    // Rate and channels are the same on both sides, so only the sample format changes.
    if (SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_F32SYS, wavFormat.channels,
                          wavFormat.freq) < 0) {
        error = "unsupported sample format (" + SdlError() + ")";
        return false;
    }
    // SDL converts in place, so the buffer needs room for the grown result: 8-bit samples take
    // four times the space as floats.
    std::vector<Uint8> buffer(static_cast<size_t>(wav.length) * static_cast<size_t>(cvt.len_mult));
    std::memcpy(buffer.data(), wav.bytes, wav.length);
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(wav.length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        error = "cannot convert its samples (" + SdlError() + ")";
        return false;
    }
    // Samples that are floats already need no conversion, and then SDL_ConvertAudio has not run to
    // fill in len_cvt.
    const size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : wav.length;
    out.samples.resize(bytes / sizeof(float));
    std::memcpy(out.samples.data(), buffer.data(), out.samples.size() * sizeof(float));
    return true;
}

}  // namespace

std::unique_ptr<AudioClip> AudioClip::Load(const std::filesystem::path& file, std::string& error) {
    // Read in one piece: SDL's reader takes a file in many small reads and seeks, each a system call.
    std::string readError;
    const std::optional<std::string> bytes = ReadFile(file, &readError);
    if (!bytes) {
        error = "not a readable WAV file (" + readError + ")";
        return nullptr;
    }
    SDL_AudioSpec wavFormat;
    WavBuffer wav;
    // `in` reads straight from `bytes`, which must live until the load is over. The 1 passed below
    // makes SDL close `in`, also when loading fails.
    SDL_RWops* in = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    if (!in || !SDL_LoadWAV_RW(in, 1, &wavFormat, &wav.bytes, &wav.length)) {
        error = "not a readable WAV file (" + SdlError() + ")";
        return nullptr;
    }
    if (!wav.bytes || wav.length == 0) {
        error = "holds no samples";
        return nullptr;
    }
    if (wavFormat.channels != 1 && wavFormat.channels != 2) {
        error = "has " + std::to_string(wavFormat.channels) + " channels; only mono and stereo clips are played";
        return nullptr;
    }
    auto pcm = std::make_shared<PcmData>();
    pcm->sampleRate = wavFormat.freq;
    pcm->channels = wavFormat.channels;
    if (!ToFloat(wavFormat, wav, *pcm, error)) return nullptr;
    // Samples need not make a whole frame: one sample in two channels counts as 1 / 2 = 0 frames.
    if (pcm->frames() == 0) {
        error = "holds no samples";
        return nullptr;
    }
    auto clip = std::make_unique<AudioClip>();
    clip->name = file.stem().string();
    clip->data_ = std::move(pcm);
    return clip;
}

// Takes rate and channels as given; Mixer::Play returns 0 for data without frames, without a
// positive rate, or with other than one or two channels.
std::unique_ptr<AudioClip> AudioClip::FromSamples(std::string name, int sampleRate, int channels,
                                                  std::vector<float> samples) {
    auto pcm = std::make_shared<PcmData>();
    pcm->sampleRate = sampleRate;
    pcm->channels = channels;
    pcm->samples = std::move(samples);
    auto clip = std::make_unique<AudioClip>();
    clip->name = std::move(name);
    clip->data_ = std::move(pcm);
    return clip;
}

}  // namespace platform
