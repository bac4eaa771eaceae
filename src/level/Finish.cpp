/*
 * Reacts once to the player entering a trigger volume: the first contact latches a flag, switches
 * on up to three confetti objects and plays a sound if a sound player exists.
 */
#include "level/Finish.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "services/SoundPlayer.h"

void Finish::RegisterFields(platform::Fields<Finish>& f) {
    f.Add("crossed", &Finish::crossed);
    f.Add("confettiRain", &Finish::confettiRain);
    f.Add("confettiLeft", &Finish::confettiLeft);
    f.Add("confettiRight", &Finish::confettiRight);
}

namespace {

void Show(const platform::Ref<platform::GameObject>& confetti) {
    if (platform::GameObject* o = confetti.get()) o->SetActive(true);
}

}  // namespace

void Finish::OnTriggerEnter(platform::Collider& other) {
    if (crossed || !other.gameObject().CompareTag("Player")) return;
    // Set before the effects, so a later entry, or a second collider tagged Player, returns at the
    // test above.
    crossed = true;
    Show(confettiRain);
    Show(confettiLeft);
    Show(confettiRight);
    if (SoundPlayer* sounds = SoundPlayer::instance.get()) sounds->play("finish", 1, 1);
}

void RegisterFinish() { platform::TypeRegistry::Get().Register<Finish>("Finish"); }
