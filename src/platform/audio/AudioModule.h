#pragma once

namespace platform {
class Engine;

enum class AudioBackendKind {
    Recorder,  ///< logs what was played (tests, headless)
    Device,    ///< the SDL audio device, silent when there is none
};

/// Adds the audio system and registers the audio component types.
void InstallAudio(Engine& engine, AudioBackendKind backend);
}  // namespace platform
