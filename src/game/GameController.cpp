/*
 * Gives GameController methods that change nothing: commands and lifecycle methods are empty, and
 * queries return fixed results, apart from WrapNegativeLevel, which hands its level back as it
 * came. Callers get null for the transition controller and the four clocks, so they must check
 * before use.
 */
#include "game/GameController.h"

// No method here sets it. While it is empty, Init::ContinueToMainMenu logs an error in the boot
// scene and loads no level.
platform::Ref<GameController> GameController::instance;

void GameController::RegisterFields(platform::Fields<GameController>&) {}
void GameController::RegisterMethods(platform::Methods<GameController>&) {}
void GameController::LoadLevel(int) {}
void GameController::SetLevel(int) {}
void GameController::RestartGame() {}
void GameController::StartGame() {}
void GameController::Win() {}
void GameController::Fail() {}
void GameController::KilledEnemy() {}
void GameController::Headshot() {}
void GameController::ActivateHitEffect() {}
TransitionController* GameController::GetTransitionController() const { return nullptr; }
platform::GlobalClock* GameController::GetGameClock() const { return nullptr; }
platform::GlobalClock* GameController::GetLevelClock() const { return nullptr; }
platform::GlobalClock* GameController::GetEnemyClock() const { return nullptr; }
platform::GlobalClock* GameController::GetPlayerClock() const { return nullptr; }
bool GameController::OnCheckTry() { return false; }
bool GameController::GetRandWeaponLock() { return false; }
void GameController::ShowCancel() {}
void GameController::GetTryWeapon() {}
void GameController::CancelTryWeapon() {}
void GameController::OpenShop() {}
void GameController::CloseShop() {}
void GameController::CheckEarnings() {}
bool GameController::MainMenuIdle() const { return false; }
// A value-initialised SceneChoice, the same for every pair of arguments.
GameController::SceneChoice GameController::ChooseScene(int, int) { return {}; }
int GameController::WrapNegativeLevel(int lvl, int) { return lvl; }
int GameController::ThemeForLevel(int) { return 0; }
void GameController::Awake() {}
void GameController::OnEnable() {}
void GameController::Start() {}
void GameController::Update() {}
void GameController::OnDisable() {}
void GameController::OnDestroy() {}
void GameController::OnApplicationQuit() {}
// Adds nothing to the type registry, so RegisterGameFlowTypes can call it at any point.
void RegisterGameController() {}
