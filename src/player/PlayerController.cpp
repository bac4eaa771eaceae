#include "player/PlayerController.h"

#include "level/NavigationNode.h"
#include "player/CameraController.h"

platform::Ref<PlayerController> PlayerController::instance;
float PlayerController::maxSpeed = 0.4f;

void PlayerController::RegisterFields(platform::Fields<PlayerController>& f) {
    f.Add("walkSpeed", &PlayerController::walkSpeed);
    f.Add("accelerate", &PlayerController::accelerate);
    f.Add("brakeSpeed", &PlayerController::brakeSpeed);
    f.Add("timeComp", &PlayerController::timeComp);
    f.Add("camComp", &PlayerController::camComp);
    f.Add("bullet", &PlayerController::bullet);
    f.Add("inputOffset", &PlayerController::inputOffset);
    f.Add("instantFire", &PlayerController::instantFire);
    f.Add("playerCam", &PlayerController::playerCam);
    f.Add("gunDeath", &PlayerController::gunDeath);
}

void PlayerController::RegisterMethods(platform::Methods<PlayerController>& m) {
    m.Add("PlayerStartGame", &PlayerController::PlayerStartGame);
    m.Add("Die", &PlayerController::Die);
}

void PlayerController::Start() { instance = this; }
void PlayerController::Update() {}
void PlayerController::OnDestroy() {}
void PlayerController::PlayerStartGame() {}
void PlayerController::Die() {}
void PlayerController::MeasurePath() {}
float PlayerController::BrakingDistance() const { return 0; }
void PlayerController::Shoot(glm::vec2, bool) {}

void RegisterPlayerController() {
    platform::TypeRegistry::Get().Register<PlayerController>("PlayerController");
    platform::TypeRegistry::Get().Register<CameraController>("CameraController");
}
