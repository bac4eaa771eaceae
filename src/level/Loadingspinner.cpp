/*
 * Awake settles which rectangle turns, and Update turns it by a step scaled to the frame's length.
 */
#include "level/Loadingspinner.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"

void Loadingspinner::RegisterFields(platform::Fields<Loadingspinner>& f) { f.Add("rect", &Loadingspinner::rect); }

void Loadingspinner::Awake() {
    // Null when the object has a plain transform; Update then does nothing.
    if (!rect) rect = dynamic_cast<platform::RectTransform*>(&transform());
}

void Loadingspinner::Update() {
    platform::RectTransform* r = rect.get();
    if (!r) return;
    r->Rotate({0, 0, kDegreesPerSecond * platform::Time::deltaTime()});
}

void RegisterLoadingspinner() { platform::TypeRegistry::Get().Register<Loadingspinner>("Loadingspinner"); }
