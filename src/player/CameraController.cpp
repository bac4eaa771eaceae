#include "player/CameraController.h"

#include "tween/Tween.h"

platform::Ref<CameraController> CameraController::instance;

void CameraController::RegisterFields(platform::Fields<CameraController>& f) {
    f.Add("screenShakeTimer", &CameraController::screenShakeTimer);
    f.Add("active", &CameraController::active);
}

void CameraController::SetFocusTarget(platform::Ref<platform::GameObject> value) { focusTarget_ = value; }
void CameraController::UpdateScreenShake(float) {}
void CameraController::StopScreenShake() {}
void CameraController::UpdateEffects() {}
void CameraController::Awake() {}
void CameraController::Start() {}
void CameraController::LateUpdate() {}
void CameraController::OnDisable() {}
void CameraController::OnDestroy() {}
