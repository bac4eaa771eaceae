#include "screens/WinController.h"

void WinController::RegisterFields(platform::Fields<WinController>& f) {
    f.Add("overlay", &WinController::overlay);
    f.Add("WinTextTransform", &WinController::WinTextTransform);
    f.Add("BannerTransform", &WinController::BannerTransform);
    f.Add("ContinueTransform", &WinController::ContinueTransform);
    f.Add("ContinueButton", &WinController::ContinueButton);
    f.Add("ElasticCurve", &WinController::ElasticCurve);
}

void WinController::RegisterMethods(platform::Methods<WinController>& m) {
    m.Add("ContinueGame", &WinController::ContinueGame);
}

void WinController::ContinueGame() {}
void WinController::OnEnable() {}
void WinOpening::Reset() const {}
void WinOpening::Play() const {}

void RegisterWinController() {
    platform::TypeRegistry::Get().Register<WinController>("WinController");
}
