/*
 * Forwards button presses from the templates to whichever controller or bridge is live at that
 * moment. Nothing is cached: the singleton is looked up again on every press, so a replaced
 * controller is picked up without rebinding. A press that finds no target is dropped.
 */
#include "menus/MenuButtons.h"

#include "flow/GameController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Methods.h"
#include "services/DNZQManager.h"

namespace {

GameController* Controller(const char* action) {
    // Logs the failed action by name and returns null, so callers need only test the result.
    GameController* gc = GameController::instance.get();
    if (!gc) platform::Log::Error(std::string("Menu button '") + action + "': no GameController in the scene");
    return gc;
}

}  // namespace

void MenuButtons::RegisterMethods(platform::Methods<MenuButtons>& m) {
    // These strings are the names bindings refer to, so they must stay as they are even if a
    // method is renamed.
    m.Add("StartGame", &MenuButtons::StartGame);
    m.Add("OpenShop", &MenuButtons::OpenShop);
    m.Add("CloseShop", &MenuButtons::CloseShop);
    m.Add("GetTryWeapon", &MenuButtons::GetTryWeapon);
    m.Add("CancelTryWeapon", &MenuButtons::CancelTryWeapon);
    m.Add("OpenSettings", &MenuButtons::OpenSettings);
    m.Add("OpenExit", &MenuButtons::OpenExit);
}

void MenuButtons::StartGame() {
    if (GameController* gc = Controller("StartGame")) gc->StartGame();
}

void MenuButtons::OpenShop() {
    if (GameController* gc = Controller("OpenShop")) gc->OpenShop();
}

void MenuButtons::CloseShop() {
    if (GameController* gc = Controller("CloseShop")) gc->CloseShop();
}

void MenuButtons::GetTryWeapon() {
    if (GameController* gc = Controller("GetTryWeapon")) gc->GetTryWeapon();
}

void MenuButtons::CancelTryWeapon() {
    if (GameController* gc = Controller("CancelTryWeapon")) gc->CancelTryWeapon();
}

void MenuButtons::OpenSettings() {
    GameController* gc = Controller("OpenSettings");
    if (!gc) return;
    if (platform::GameObject* s = gc->setting.get()) s->SetActive(true);
}

void MenuButtons::OpenExit() {
    // Goes to the bridge rather than the controller, and so does not log when its target is
    // absent.
    if (DNZQManager* bridge = DNZQManager::instance.get()) bridge->OnBackKey();
}
