#include "level/Finish.h"

void Finish::RegisterFields(platform::Fields<Finish>& f) {
    f.Add("crossed", &Finish::crossed);
    f.Add("confettiRain", &Finish::confettiRain);
    f.Add("confettiLeft", &Finish::confettiLeft);
    f.Add("confettiRight", &Finish::confettiRight);
}

void Finish::OnTriggerEnter(platform::Collider&) {}

void RegisterFinish() { platform::TypeRegistry::Get().Register<Finish>("Finish"); }
