#include "characters/HostageController.h"

void HostageController::RegisterFields(platform::Fields<HostageController>&) {}
void HostageController::InitHostage() {}
void HostageController::Celebrate() {}
void HostageController::CharacterHit() {}
void HostageController::Update() {}
