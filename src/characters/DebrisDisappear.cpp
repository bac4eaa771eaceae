#include "characters/DebrisDisappear.h"

#include "characters/FadeAway.h"
#include "platform/core/TypeRegistry.h"

void DebrisDisappear::RegisterFields(platform::Fields<DebrisDisappear>& f) {
    f.Add("currentObject", &DebrisDisappear::currentObject);
    f.Add("grey", &DebrisDisappear::grey);
}

void DebrisDisappear::Awake() {
    if (!currentObject) currentObject = platform::Ref<platform::GameObject>(&gameObject());
    // Free of the character or armour it came from, so it no longer moves with them.
    transform().SetParent(nullptr, true);
    GreyOut();
    ScaleDown();
}

void DebrisDisappear::GreyOut() {
    if (grey) FadeAway::GreyOut(currentObject);
}

void DebrisDisappear::ScaleDown() { FadeAway::ScaleDown(platform::Ref<platform::GameObject>(&gameObject())); }

void RegisterDebrisDisappear() { platform::TypeRegistry::Get().Register<DebrisDisappear>("DebrisDisappear"); }
