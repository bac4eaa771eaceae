#include "platform/audio/SdlAudioOutput.h"

#include <SDL.h>

#include "platform/audio/Mixer.h"

namespace platform {
namespace {

void Pull(void* user, Uint8* stream, int bytes) {
    static_cast<Mixer*>(user)->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

}  // namespace

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Open(Mixer& mixer, std::string& why) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
        why = std::string("SDL audio cannot start: ") + SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = mixer.outputRate();
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;  // ~11 ms at 48 kHz: a shot is heard in the frame it is fired
    want.callback = Pull;
    want.userdata = &mixer;
    // No changes allowed: SDL converts to whatever the device wants, the mixer stays simple.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device == 0) {
        why = std::string("no audio output device: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlAudioOutput> out(new SdlAudioOutput());
    out->device_ = device;
    const char* driver = SDL_GetCurrentAudioDriver();
    out->driver_ = driver ? driver : "";
    SDL_PauseAudioDevice(device, 0);
    return out;
}

SdlAudioOutput::~SdlAudioOutput() {
    // Closing waits for the audio thread, so the mixer is never pulled after this.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace platform
