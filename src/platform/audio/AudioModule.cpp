/*
 * Installs audio into an engine: registers the component type and the ".wav" loader, resets the
 * master volume and adds the AudioSystem.
 */
#include "platform/audio/AudioModule.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/content/Content.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

void RegisterAudioTypes() {
    RegisterCoreTypes();
    TypeRegistry::Get().Register<AudioSource>("AudioSource");
    Content::RegisterFileAsset(".wav", [](const std::filesystem::path& file, std::string& error) {
        // A failed load goes on as null, with the reason in `error`.
        return std::unique_ptr<Asset>(AudioClip::Load(file, error));
    });
}

void InstallAudio(Engine& engine, AudioBackendKind backend) {
    if (engine.GetSystem<AudioSystem>()) return;
    RegisterAudioTypes();
    // A new engine starts at full volume, whatever an earlier one was left at.
    AudioListener::SetVolume(1);
    // Comes after SetVolume, because the system's constructor copies the master volume into its
    // mixer.
    engine.AddSystem(std::make_unique<AudioSystem>(backend));
}

}  // namespace platform
