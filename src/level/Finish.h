#pragma once
#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"

/// The finish line's trigger volume: the first time the player crosses it, shows the confetti and
/// plays "finish". Winning is decided by the Exit node, not here.
class Finish : public platform::Behaviour {
public:
    static void RegisterFields(platform::Fields<Finish>& f);

    bool crossed = false;
    /// Confetti objects, each optional, hidden until the player crosses.
    platform::Ref<platform::GameObject> confettiRain;
    platform::Ref<platform::GameObject> confettiLeft;
    platform::Ref<platform::GameObject> confettiRight;

    void OnTriggerEnter(platform::Collider& other) override;
};

/// Registers Finish. Idempotent.
void RegisterFinish();
