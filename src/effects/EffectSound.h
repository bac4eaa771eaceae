#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/TypeRegistry.h"

/// Plays one sound of the sound player when its effect appears, at a pitch drawn from
/// `minPitch`..`maxPitch`: the sound belongs to the effect's template, beside its particles.
class EffectSound : public platform::Behaviour {
public:
    static void RegisterFields(platform::Fields<EffectSound>& f);

    std::string sound;
    float minPitch = 1;
    float maxPitch = 1;
    float volume = 1;

    void OnEnable() override;
};

/// Registers EffectSound. Idempotent.
void RegisterEffectSound();
