/*
 * Boots the game: Awake sets frame rate and volume, loads the save and starts a named timer, Start
 * applies the saved sound choice, and the timer ends in ContinueToMainMenu, which hands the saved
 * level to the GameController. The loaded state lives in GameData's statics, and its init flag
 * keeps a second Init from loading again.
 */
#include "flow/Init.h"

#include "flow/GameController.h"
#include "game/GameData.h"
#include "game/SaveLocation.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Log.h"
#include "platform/core/Methods.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/sdk/Analytics.h"
#include "services/SoundPlayer.h"

namespace {
constexpr const char* kContinueToMainMenu = "ContinueToMainMenu";
constexpr const char* kInitScene = "Init";
constexpr int kTargetFrameRate = 60;
}  // namespace

void Init::RegisterMethods(platform::Methods<Init>& m) { m.Add("ContinueToMainMenu", &Init::ContinueToMainMenu); }

void Init::Awake() {
    platform::Time::SetTargetFrameRate(kTargetFrameRate);
    platform::AudioListener::SetVolume(1);
    InitGameData();
    Invoke(kContinueToMainMenu, kContinueDelay, [this] { ContinueToMainMenu(); });
}

void Init::Start() {
    // The settings panel applies it too, but only when first opened: without this the first
    // level would play sound although the player switched it off.
    SoundPlayer::ApplySound(SoundPlayer::SavedSoundOn());
}

void Init::InitGameData() {
    if (!GameData::init) return;
    GameData::init = false;
    // Set before the load, because LoadGameData ends by saving and writes this number into the
    // file.
    GameData::build = 1;
    GameData::gameMode = GameMode::sandbox;
    platform::Analytics::Initialize();
    platform::Time::SetTimeScale(1);
    // LoadGameData needs the path first: with an empty one it starts a new game and writes no
    // file.
    GameData::saveFilePath = SaveLocation::SaveFilePath();
    GameData::LoadGameData();
}

void Init::ContinueToMainMenu() {
    // Drops the timer when the call came some other way, so it does not fire a second time.
    CancelInvoke(kContinueToMainMenu);
    if (platform::SceneManager::GetActiveScene().name != kInitScene) return;
    GameController* controller = GameController::instance.get();
    if (!controller) {
        platform::Log::Error("Init: the boot scene has no GameController, so no level can be loaded");
        return;
    }
    controller->LoadLevel(GameData::level);
}

void Init::OnDisable() { CancelInvoke(); }

void RegisterInit() { platform::TypeRegistry::Get().Register<Init>("Init"); }
