#include "level/Door.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"

void Door::RegisterFields(platform::Fields<Door>& f) {
    f.Add("animComp", &Door::animComp);
    f.Add("doorOpen", &Door::doorOpen);
}

void Door::OnTriggerEnter(platform::Collider& other) {
    if (doorOpen || !other.gameObject().CompareTag("Player")) return;
    doorOpen = true;
    if (platform::Animator* anim = animComp.get()) anim->SetTrigger("open");
}

void RegisterDoor() { platform::TypeRegistry::Get().Register<Door>("Door"); }
