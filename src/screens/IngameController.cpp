#include "screens/IngameController.h"

void IngameController::RegisterFields(platform::Fields<IngameController>& f) {
    f.Add("CurrentLevel", &IngameController::CurrentLevel);
    f.Add("NextLevel", &IngameController::NextLevel);
    f.Add("ProgressBar", &IngameController::ProgressBar);
    f.Add("ComboAmount", &IngameController::ComboAmount);
    f.Add("ComboAmountTransform", &IngameController::ComboAmountTransform);
    f.Add("ComboTransform", &IngameController::ComboTransform);
    f.Add("ComboCanvasGroup", &IngameController::ComboCanvasGroup);
    f.Add("HeadshotTransform", &IngameController::HeadshotTransform);
    f.Add("HeadshotCanvas", &IngameController::HeadshotCanvas);
    f.Add("elasticCurve", &IngameController::elasticCurve);
}

void IngameController::RegisterMethods(platform::Methods<IngameController>& m) {
    m.Add("AddCombo", &IngameController::AddCombo);
    m.Add("DoHeadShot", &IngameController::DoHeadShot);
    m.Add("ResetUI", &IngameController::ResetUI);
}

void IngameController::AddCombo() {}
void IngameController::DoHeadShot() {}
void IngameController::ResetUI() {}
void IngameController::makeHeadShotTween() {}
void IngameController::Awake() {}
void IngameController::Update() {}
void IngameController::ShowLevelNumbers() {}
void IngameController::UpdateProgress() {}
void IngameController::StartComboFade() {}

void RegisterIngameController() {
    platform::TypeRegistry::Get().Register<IngameController>("IngameController");
}
