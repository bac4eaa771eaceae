/*
 * Picks one variant in Awake and keeps it in currentObject, with its collider, for the later fall.
 * EnablePhysics and ScaleDown then act on the slot's own object, while GreyOut works on the
 * variant.
 */
#include "characters/MafiaAccessory.h"

#include "characters/FadeAway.h"
#include "platform/core/Random.h"
#include "platform/core/TypeRegistry.h"

void MafiaAccessory::RegisterFields(platform::Fields<MafiaAccessory>& f) {
    f.Add("accesories", &MafiaAccessory::accesories);
    f.Add("currentObject", &MafiaAccessory::currentObject);
    f.Add("currentCollider", &MafiaAccessory::currentCollider);
}

void MafiaAccessory::Awake() {
    if (accesories.empty()) return;
    const int pick = platform::Random::Range(0, static_cast<int>(accesories.size()));
    platform::GameObject* chosen = accesories[static_cast<size_t>(pick)].get();
    // An empty entry replaces a preset object with nothing; GreyOut then falls back to the whole
    // slot.
    currentObject = platform::Ref<platform::GameObject>(chosen);
    if (!chosen) return;
    // Inactive objects are included in the search, as the variant is only switched on below.
    currentCollider = platform::Ref<platform::Collider>(chosen->GetComponentInChildren<platform::Collider>(true));
    chosen->SetActive(true);
}

void MafiaAccessory::EnablePhysics() {
    auto* body = gameObject().AddComponent<platform::Rigidbody>();
    body->SetInterpolation(platform::RigidbodyInterpolation::Interpolate);
    thisRigidbody = platform::Ref<platform::Rigidbody>(body);
    if (platform::Collider* c = currentCollider.get()) c->SetEnabled(true);
}

void MafiaAccessory::GreyOut() {
    FadeAway::GreyOut(currentObject ? currentObject : platform::Ref<platform::GameObject>(&gameObject()));
}

void MafiaAccessory::ScaleDown() { FadeAway::ScaleDown(platform::Ref<platform::GameObject>(&gameObject())); }

void RegisterMafiaAccessory() { platform::TypeRegistry::Get().Register<MafiaAccessory>("MafiaAccessory"); }
