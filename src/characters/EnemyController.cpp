#include "characters/EnemyController.h"

void EnemyController::RegisterFields(platform::Fields<EnemyController>& f) {
    f.Add("moveSpeed", &EnemyController::moveSpeed);
}
void EnemyController::InitEnemy(platform::Ref<PlayerController>) {}
void EnemyController::CharacterHit() {}
void EnemyController::CharacterHit(const glm::vec3&) {}
void EnemyController::CharacterHit(const glm::vec3&, bool) {}
void EnemyController::Awake() {}
void EnemyController::Update() {}
