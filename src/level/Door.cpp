#include "level/Door.h"

void Door::RegisterFields(platform::Fields<Door>& f) {
    f.Add("animComp", &Door::animComp);
    f.Add("doorOpen", &Door::doorOpen);
}

void Door::OnTriggerEnter(platform::Collider&) {}

void RegisterDoor() { platform::TypeRegistry::Get().Register<Door>("Door"); }
