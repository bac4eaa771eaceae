#include "screens/LoseController.h"

void LoseController::RegisterFields(platform::Fields<LoseController>& f) {
    f.Add("overlay", &LoseController::overlay);
    f.Add("FailTextTransform", &LoseController::FailTextTransform);
    f.Add("RetryTransform", &LoseController::RetryTransform);
    f.Add("RetryButton", &LoseController::RetryButton);
    f.Add("ElasticCurve", &LoseController::ElasticCurve);
}

void LoseController::RegisterMethods(platform::Methods<LoseController>& m) {
    m.Add("RetryLevel", &LoseController::RetryLevel);
}

void LoseController::RetryLevel() {}
void LoseController::OnEnable() {}
void LoseController::OnDisable() {}

void RegisterLoseController() {
    platform::TypeRegistry::Get().Register<LoseController>("LoseController");
}
