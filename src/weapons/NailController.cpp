#include "weapons/NailController.h"

void NailController::RegisterFields(platform::Fields<NailController>& f) {
    f.Add("bulletForce", &NailController::bulletForce);
}
void NailController::ActivateBullet(const glm::vec3&, const glm::quat&) {}
bool NailController::canSkewer(platform::Collider&) { return false; }
bool NailController::doSkewer(platform::Collider&) { return true; }
void NailController::BulletHit() {}
void NailController::OnEnable() {}
void NailController::Update() {}
