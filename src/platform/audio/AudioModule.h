#pragma once

namespace platform {
class Engine;

enum class AudioBackendKind {
    Recorder,  ///< no output; every voice started is recorded (tests, headless runs)
    Device,    ///< the SDL audio device, silent when there is none
};

/// Adds the audio system and registers the audio component types and the ".wav" clip loader.
/// Once per engine; a second call on the same engine does nothing.
void InstallAudio(Engine& engine, AudioBackendKind backend);
/// Registers AudioSource and the ".wav" loader without an engine (content checks). Idempotent.
void RegisterAudioTypes();
}  // namespace platform
