/*
 * Takes a level from load to result: a level number becomes a scene, a mirror flag and a theme,
 * the scene-loaded callback prepares menus and enemies, and the first win or loss closes the
 * attempt. Awake claims the shared instance, subscribes to gameplay events and makes the clocks;
 * OnEnable adds the scene listener on which the set-up depends. The mirror decision waits in a
 * member until that set-up reads it. Menus and services may be unset, and the steps that need them
 * are then skipped.
 */
#include "flow/GameController.h"

#include <algorithm>
#include <string>

#include "characters/EnemyController.h"
#include "effects/ExplosiveBarrel.h"
#include "flow/TryWeaponOffer.h"
#include "game/GameData.h"
#include "game/GameEvents.h"
#include "level/ThemeSwitcher.h"
#include "level/TransitionController.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Methods.h"
#include "platform/core/Prefs.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/PublisherStats.h"
#include "platform/sdk/Vibration.h"
#include "player/PlayerController.h"
#include "services/AdManager.h"
#include "services/DNZQManager.h"
#include "weapons/WeaponsData.h"

// Set in Awake and cleared in OnDestroy by the controller it points to, so a duplicate that goes
// away leaves it alone.
platform::Ref<GameController> GameController::instance;

namespace {
constexpr const char* kBootScene = "Init";
constexpr const char* kRestartGame = "RestartGame";
constexpr const char* kGameVersionKey = "gameVersion";
constexpr float kHitEffectSeconds = 0.05f;

// Levels count from 0 in the code and from 1 in these names: level 0 is reported as "level_1".
std::string LevelName(int level) { return "level_" + std::to_string(level + 1); }

bool InBootScene() { return platform::SceneManager::GetActiveScene().name == kBootScene; }

// An unset object is passed over without a warning; callers that want one use MissingReference.
void SetShown(platform::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

// Turns an unset screen into a null object, which SetShown and Hidden both accept.
template <class T>
platform::GameObject* ObjectOf(const platform::Ref<T>& component) {
    T* c = component.get();
    return c ? &c->gameObject() : nullptr;
}

// A missing panel counts as hidden, so it cannot keep MainMenuIdle from being true.
bool Hidden(const platform::GameObject* object) { return !object || !object->activeInHierarchy(); }

platform::Routine HitEffect() { co_await platform::WaitForSeconds(kHitEffectSeconds); }
}  // namespace

// Covers settings and references. Per-level state such as gameStarted, shootNum and doMirror is
// left out, because the flow sets it while running.
void GameController::RegisterFields(platform::Fields<GameController>& f) {
    f.Add("bannerStart", &GameController::bannerStart);
    f.Add("interstitialStart", &GameController::interstitialStart);
    f.Add("interstitialBeforeWin", &GameController::interstitialBeforeWin);
    f.Add("noAds", &GameController::noAds);
    f.Add("gameClock", &GameController::gameClock);
    f.Add("levelClock", &GameController::levelClock);
    f.Add("enemyClock", &GameController::enemyClock);
    f.Add("playerClock", &GameController::playerClock);
    f.Add("transitionComp", &GameController::transitionComp);
    f.Add("setting", &GameController::setting);
    f.Add("menuMain", &GameController::menuMain);
    f.Add("winMenu", &GameController::winMenu);
    f.Add("loseMenu", &GameController::loseMenu);
    f.Add("ingameMenu", &GameController::ingameMenu);
    f.Add("shopMenu", &GameController::shopMenu);
    f.Add("earningsMenu", &GameController::earningsMenu);
    f.Add("checkEarnings", &GameController::checkEarnings);
    f.Add("shopButton", &GameController::shopButton);
    f.Add("upgradeTabs", &GameController::upgradeTabs);
    f.Add("cheatMenu", &GameController::cheatMenu);
    f.Add("data", &GameController::data);
    f.Add("MaxLevel", &GameController::MaxLevel);
    f.Add("overrideTheme", &GameController::overrideTheme);
}

void GameController::RegisterMethods(platform::Methods<GameController>& m) {
    m.Add("LoadLevel", &GameController::LoadLevel);
    m.Add("SetLevel", &GameController::SetLevel);
    m.Add("RestartGame", &GameController::RestartGame);
    m.Add("StartGame", &GameController::StartGame);
    m.Add("Win", &GameController::Win);
    m.Add("Fail", &GameController::Fail);
    m.Add("ShowCancel", &GameController::ShowCancel);
    m.Add("GetTryWeapon", &GameController::GetTryWeapon);
    m.Add("CancelTryWeapon", &GameController::CancelTryWeapon);
    m.Add("OpenShop", &GameController::OpenShop);
    m.Add("CloseShop", &GameController::CloseShop);
    m.Add("CheckEarnings", &GameController::CheckEarnings);
}

int GameController::WrapNegativeLevel(int lvl, int maxLevel) {
    // A maxLevel of 0 or less returns the number unchanged, since the remainder below would divide
    // by zero.
    if (lvl >= 0 || maxLevel <= 0) return lvl;
    // The same as (maxLevel + lvl) % maxLevel from -1 down to -maxLevel; below that, that
    // remainder would stay negative and name a scene before the boot scene.
    return (lvl % maxLevel + maxLevel) % maxLevel;
}

// Levels below maxLevel play their own scene. Later ones cycle through scenes 5 to maxLevel - 1,
// so the first five are not replayed. With maxLevel 31 a lap is 26 levels: level 31 has r = 26 and
// plays scene 5 mirrored, level 56 plays scene 30 mirrored, and level 57 has r = 52 and plays
// scene 5 unmirrored again.
GameController::SceneChoice GameController::ChooseScene(int lvl, int maxLevel) {
    if (lvl < maxLevel) return {lvl, false};
    const int r = lvl - 5;
    const int m = maxLevel - 5;
    if (m <= 0) return {maxLevel > 0 ? lvl % maxLevel : 0, false};  // refused in Awake; never divide by 0
    return {r % m + 5, (r / m) % 2 == 1};
}

// Five levels in a row share a theme: 0 to 4 give quotient 0, 5 to 9 give 1, and the remainder
// wraps the quotient round the number of themes.
int GameController::ThemeForLevel(int level) {
    if (ThemeSwitcher::MaxThemes <= 0) return 0;
    return (level / 5) % ThemeSwitcher::MaxThemes;
}

void GameController::ApplyTheme(int level) {
    // An override is used as it is, without the wrap that ThemeForLevel applies.
    ThemeSwitcher::Theme = overrideTheme != -1 ? overrideTheme : ThemeForLevel(level);
    ThemeSwitcher::ChosenByFlow = true;
}

void GameController::LoadLevel(int lvl) {
    if (lvl < 0) {
        lvl = WrapNegativeLevel(lvl, MaxLevel);
        platform::Log::Debug("LoadLevel: level variable below zero, correcting with maxLevel(" +
                             std::to_string(MaxLevel) + ")... " + std::to_string(lvl));
    }
    // The cap comes after the wrap and before the save, so the stored level and the scene choice
    // start from the same number.
    lvl = std::min(lvl, GameData::kMaxLevel);
    GameData::level = lvl;
    const SceneChoice choice = ChooseScene(lvl, MaxLevel);
    // Must be decided here, because SetUpLevelScene reads it when the scene has loaded and has no
    // other source for it.
    doMirror = choice.mirror;
    GameData::SaveGameData();
    ApplyTheme(choice.sceneLevel);
    // Build index 0 is the boot scene, hence the offset: level 31 with 31 scenes chooses scene
    // level 5 and loads index 6.
    platform::SceneManager::LoadScene(choice.sceneLevel + 1);
    gameStarted = false;
    gameOver = false;
    loseReason = LoseReason::None;
    shootNum = 0;
    headShoot = 0;
}

// Stores the number as given; the wrap and the cap belong to LoadLevel.
void GameController::SetLevel(int lvl) {
    GameData::level = lvl;
    GameData::SaveGameData();
}

// Leaves doMirror alone: the reloaded scene comes back unmirrored, and SetUpLevelScene flips it
// again from the same flag.
void GameController::RestartGame() {
    CancelInvoke(kRestartGame);
    gameStarted = false;
    gameOver = false;
    loseReason = LoseReason::None;
    // Each attempt counts its own shots and headshots, as a freshly loaded level does.
    shootNum = 0;
    headShoot = 0;
    ApplyTheme(GameData::level);
    const platform::Scene& active = platform::SceneManager::GetActiveScene();
    // A scene outside the build list (a test fixture) is known only by its file.
    const bool inBuild = active.buildIndex >= 0 || active.path.empty();
    // The path is used only for a scene with a negative build index and a non-empty path;
    // otherwise the name serves.
    platform::SceneManager::LoadScene(inBuild ? active.name : active.path);
}

void GameController::StartGame() {
    if (InBootScene()) return;
    // A true answer means the offer takes over and the level is not started here. Without an offer
    // on this object the answer is false, and the level starts at once.
    if (OnCheckTry()) {
        if (DNZQManager* bridge = Bridge()) bridge->OnHideZq();
    } else {
        StartLevel();
    }
    // Sent whether the level started or the offer came first, and with the level counted from 0,
    // unlike the names LevelName makes.
    platform::PublisherStats::Custom("self_Start", {{"level", std::to_string(GameData::level)}, {"start", "1"}});
    if (DNZQManager* bridge = Bridge()) bridge->OnTjStartLevel(GameData::level);
}

void GameController::StartLevel() {
    SetShown(menuMain.get(), false);
    // Set before the player is set off, so code run by PlayerStartGame already sees
    // HasGameStarted() as true.
    gameStarted = true;
    gameOver = false;
    loseReason = LoseReason::None;
    platform::GameObject* playerObject = platform::GameObject::FindWithTag("Player");
    // A tagged object without a PlayerController ends in the same error as no tagged object, and
    // the start is then not reported to analytics.
    PlayerController* player = playerObject ? playerObject->GetComponent<PlayerController>() : nullptr;
    if (!player) {
        platform::Log::Error("Player not found");
        return;
    }
    player->PlayerStartGame();
    platform::Analytics::Progression(platform::ProgressionStatus::Start, LevelName(GameData::level));
}

void GameController::Win() {
    // Shares its flag with Fail: whichever comes first decides the level, and a later call of
    // either returns here or at the same test there.
    if (gameOver) return;
    if (DNZQManager* bridge = Bridge()) bridge->OnTjStartWin(GameData::level);
    gameOver = true;
    // Reported before the increment below, so the name is that of the level just won.
    platform::Analytics::Progression(platform::ProgressionStatus::Complete, LevelName(GameData::level));
    // The last level the HUD can number is played again rather than counted past.
    if (GameData::level < GameData::kMaxLevel) ++GameData::level;
    // Compares the level after the increment: with interstitialStart 3, winning level 2 raises it
    // to 3 and is the first win that qualifies.
    if (!noAds && GameData::level >= interstitialStart && interstitialBeforeWin) {
        if (AdManager* ads = AdManager::instance.get()) {
            // The callback may run after the controller is gone, so it holds a handle and checks
            // it instead of capturing `this`.
            platform::Ref<GameController> self(this);
            ads->ShowInterstitial(
                [self] {
                    if (GameController* c = self.get()) c->ShowWinScreen();
                },
                false);
            // The callback shows the win screen in this case; going on would show it a second
            // time. Without an ad manager the code falls through, so the win is still shown.
            return;
        }
        MissingReference("AdManager.instance");
    }
    ShowWinScreen();
}

void GameController::ShowWinScreen() {
    GameScreen* win = winMenu.get();
    if (!win) {
        MissingReference("winMenu");
        return;
    }
    // Reset before it becomes active, so the screen does not appear in its earlier state.
    win->ResetScreen();
    win->gameObject().SetActive(true);
}

void GameController::Fail() {
    if (gameOver) return;
    if (DNZQManager* bridge = Bridge()) bridge->OnTjLevelFail(GameData::level);
    if (platform::GameObject* lose = ObjectOf(loseMenu)) lose->SetActive(true);
    else MissingReference("loseMenu");
    platform::Analytics::Progression(platform::ProgressionStatus::Fail, LevelName(GameData::level));
    // Set after the lose screen is activated, so code that the activation runs at once still sees
    // IsGameOver() as false.
    gameOver = true;
}

void GameController::KilledEnemy() { events::Publish(events::EnemyKilled{}); }

// Only publishes. The headShoot counter does not change here; it follows NailHeadshot events.
void GameController::Headshot() { events::Publish(events::Headshot{}); }

void GameController::OnHostageKilled(float failDelay) {
    if (gameOver) return;
    // Recorded now rather than after the delay, so a catch that happens in between cannot replace
    // the cause.
    if (loseReason == LoseReason::None) loseReason = LoseReason::HostageHit;
    platform::Log::Error("Game over - show fail screen");
    // Several hostages may each schedule a call; the first to run ends the level and the rest stop
    // at Fail's gameOver test. The bare `this` relies on OnDisable cancelling pending calls.
    Invoke("Fail", failDelay, [this] { Fail(); });
}

void GameController::OnPlayerCaught() {
    // The cause has to be in place before Fail, which activates the lose screen that reads it.
    if (!gameOver && loseReason == LoseReason::None) loseReason = LoseReason::EnemyReached;
    Fail();
    if (PlayerController* player = PlayerController::instance.get()) player->Die();
}

void GameController::ActivateHitEffect() {
    // Id 0 means no timer was started. Stopping the old one makes a new hit begin the wait afresh:
    // a second hit 0.03 s after the first moves the end from 0.05 s to 0.08 s.
    if (hitEffectRoutine_ != 0) StopRoutine(hitEffectRoutine_);
    hitEffectRoutine_ = StartRoutine(HitEffect());
}

TransitionController* GameController::GetTransitionController() const { return transitionComp.get(); }

platform::GlobalClock* GameController::GetGameClock() const { return &platform::Clocks::Get().Add(gameClock); }
platform::GlobalClock* GameController::GetLevelClock() const { return &platform::Clocks::Get().Add(levelClock); }
platform::GlobalClock* GameController::GetEnemyClock() const { return &platform::Clocks::Get().Add(enemyClock); }
platform::GlobalClock* GameController::GetPlayerClock() const { return &platform::Clocks::Get().Add(playerClock); }

void GameController::OnSceneLoaded(platform::Scene& scene) {
    if (scene.name == kBootScene) {
        if (DNZQManager* bridge = Bridge()) bridge->OnTjCustom("app_loading_show");
    } else {
        SetUpLevelScene();
    }
    // Runs after the set-up, for the boot scene too. A call scheduled or a routine started on this
    // controller during the set-up would be cancelled here.
    ResetSceneState();
}

void GameController::SetUpLevelScene() {
    if (!Upreport) {
        if (DNZQManager* bridge = Bridge()) bridge->OnTjCustom("app_home_show");
        // Marked even when there is no bridge, so the report is attempted once per controller.
        Upreport = true;
    }
    CollectEnemies();
    ShowLevelMenus(true);
    // An offer left open by a restart would have lost its decline button with the pending ShowCancel.
    if (TryWeaponOffer* offer = TryOffer()) offer->Withdraw();
    AddMissingWeaponsForTesters();
    // Must follow the tester step, which can complete the collection. The button shows while fewer
    // weapons are owned than the catalogue holds; an unset catalogue counts 0 and hides it.
    SetShown(shopButton.get(), static_cast<int>(GameData::weaponsUnlocked.size()) < CatalogueCount(data.get()));
    SetShown(upgradeTabs.get(), GameData::level > 0);
    // The flag stays set until the next LoadLevel, which is what lets a restart mirror the fresh
    // scene again.
    if (doMirror) MirrorScene();
    // Storing the version waits for a level above 0; on level 0 askRating stays as OnEnable left
    // it.
    if (GameData::level > 0 && askRating) {
        askRating = false;
        platform::Prefs::SetString(kGameVersionKey, version);
    }
    CheckEarningsOnce();
    if (DNZQManager* bridge = Bridge()) bridge->ShowAdBanner();
}

void GameController::ResetSceneState() {
    // A Fail that a hostage of the previous scene scheduled must not end the new one, nor the
    // offer's decline button show over it.
    CancelInvoke();
    if (TryWeaponOffer* offer = TryOffer()) offer->CancelInvoke();
    StopAllRoutines();
    // StopAllRoutines has ended the hit timer, so its id is forgotten; otherwise the next hit
    // would try to stop a stale one.
    hitEffectRoutine_ = 0;
    // Undoes a slowed or stopped level clock left by the previous scene. The game clock, its
    // parent, is not touched.
    GetLevelClock()->localTimeScale = 1;
}

void GameController::CollectEnemies() {
    // Emptied before the search, so a scene without an "Enemies" object ends with no entries
    // instead of those of the last scene.
    enemy.clear();
    platform::GameObject* root = platform::GameObject::Find("Enemies");
    if (!root) return;
    for (EnemyController* e : root->GetComponentsInChildren<EnemyController>()) enemy.emplace_back(e);
}

// The scene set-up passes true to reset the HUD; Start passes false and only sets which menus are
// visible.
void GameController::ShowLevelMenus(bool resetHud) {
    if (menuMain) menuMain->SetActive(true);
    else MissingReference("menuMain");
    if (GameScreen* hud = ingameMenu.get()) {
        hud->gameObject().SetActive(true);
        if (resetHud) hud->ResetScreen();
    } else {
        MissingReference("ingameMenu");
    }
    SetShown(ObjectOf(winMenu), false);
    SetShown(ObjectOf(loseMenu), false);
}

void GameController::AddMissingWeaponsForTesters() {
    // Read directly and not through Bridge(), so a missing bridge logs no warning here.
    DNZQManager* bridge = DNZQManager::instance.get();
    if (!bridge || !bridge->GetChannel()) return;
    // Testers own every weapon. Adding only what is missing keeps the list from growing by the
    // whole catalogue on every scene load.
    std::vector<int32_t>& owned = GameData::weaponsUnlocked;
    // Weapon ids are the indices from 0 to count - 1. With four in the catalogue and {0, 2} owned,
    // the loop appends 1 and 3 and keeps the existing order.
    const int count = CatalogueCount(data.get());
    for (int32_t i = 0; i < count; ++i)
        if (std::find(owned.begin(), owned.end(), i) == owned.end()) owned.push_back(i);
}

// Must run once per loaded scene: negating x a second time would turn everything back.
void GameController::MirrorScene() {
    auto flip = [](platform::GameObject* o) {
        glm::vec3 s = o->transform().localScale();
        s.x = -s.x;
        o->transform().SetLocalScale(s);
    };
    for (const char* tag : {"Mirror", "Enemy", "Civilian"})
        for (platform::GameObject* o : platform::GameObject::FindGameObjectsWithTag(tag)) flip(o);
    // A path with a parent is left out, because under a flipped parent its own flip would cancel
    // the parent's.
    for (platform::GameObject* o : platform::GameObject::FindGameObjectsWithTag("Path"))
        if (!o->transform().parent()) flip(o);
    // The barrels took their blast centres when they woke, on the unmirrored side.
    for (ExplosiveBarrel* barrel : platform::GameObject::FindObjectsOfType<ExplosiveBarrel>()) barrel->TakeCentre();
}

void GameController::CheckEarningsOnce() {
    if (!checkEarnings) return;
    // Cleared before the menu is looked up, so a missing menu also uses up the one attempt.
    checkEarnings = false;
    GameScreen* earnings = earningsMenu.get();
    if (!earnings) {
        MissingReference("earningsMenu");
        return;
    }
    // Comes before CheckEarnings, so the screen has had its first-scene call when it is asked
    // whether it has something to show.
    earnings->OnFirstLevelScene();
    CheckEarnings();
}

TryWeaponOffer* GameController::TryOffer() const { return gameObject().GetComponent<TryWeaponOffer>(); }

bool GameController::OnCheckTry() {
    TryWeaponOffer* offer = TryOffer();
    return offer && offer->OnCheckTry();
}

void GameController::ShowCancel() {
    if (TryWeaponOffer* offer = TryOffer()) offer->ShowCancel();
}

void GameController::GetTryWeapon() {
    if (TryWeaponOffer* offer = TryOffer()) offer->GetTryWeapon();
}

void GameController::CancelTryWeapon() {
    if (TryWeaponOffer* offer = TryOffer()) offer->CancelTryWeapon();
}

void GameController::OpenShop() {
    if (DNZQManager* bridge = Bridge()) bridge->OnHideZq();
    SetShown(ObjectOf(shopMenu), true);
    SetShown(shopButton.get(), false);
    SetShown(cheatMenu.get(), false);
}

void GameController::CloseShop() {
    SetShown(shopButton.get(), true);
    // The shop has to be hidden before the MainMenuIdle test below, which would otherwise find it
    // open and leave OnShowZq uncalled.
    SetShown(ObjectOf(shopMenu), false);
    SetShown(cheatMenu.get(), true);
    if (!MainMenuIdle()) return;
    if (DNZQManager* bridge = Bridge()) bridge->OnShowZq();
}

bool GameController::MainMenuIdle() const {
    const platform::GameObject* main = menuMain.get();
    const TryWeaponOffer* offer = TryOffer();
    // An unset main menu means not idle, while an unset panel or a missing offer does not stand in
    // the way.
    return main && main->activeInHierarchy() && Hidden(ObjectOf(shopMenu)) && Hidden(setting.get()) &&
           Hidden(ObjectOf(earningsMenu)) && Hidden(offer ? offer->tryPanel.get() : nullptr);
}

void GameController::CheckEarnings() {
    GameScreen* earnings = earningsMenu.get();
    // Returns quietly for an unset menu; CheckEarningsOnce is the caller that warns about it.
    if (!earnings || !earnings->HasSomethingToShow()) return;
    earnings->ResetScreen();
    earnings->gameObject().SetActive(true);
}

int GameController::CatalogueCount(const WeaponsData* catalogue) { return catalogue ? catalogue->count() : 0; }

DNZQManager* GameController::Bridge() {
    DNZQManager* bridge = DNZQManager::instance.get();
    if (!bridge) MissingReference("DNZQManager.instance");
    return bridge;
}

void GameController::MissingReference(const char* what) {
    // Logged once per controller and reference: content still being filled in should not flood the log.
    if (!reported_.insert(what).second) return;
    platform::Log::Warning(std::string("GameController on \"") + gameObject().name + "\": " + what +
                           " is not set; that part of the game flow is skipped");
}

void GameController::Awake() {
    if (GameController* live = instance.get(); live && live != this) {
        // Destroying the object need not stop its other hooks from running first, so they test
        // this flag and leave shared state alone.
        duplicate_ = true;
        platform::Destroy(&gameObject());
        return;
    }
    instance = platform::Ref<GameController>(this);
    SetCurrent(this);
    ListenToGameplay();
    // Comes before a level can be loaded through this controller, because ChooseScene divides by
    // MaxLevel - 5.
    CheckMaxLevel();
    MakeClocks();
    // The shop's cards below this object show the catalogue's pictures when they wake: draw them first.
    if (WeaponsData* catalogue = data.get()) catalogue->PreparePictures();
}

void GameController::CheckMaxLevel() {
    // Leaves out the boot scene: a build list of 20 scenes has 19 level scenes, so a MaxLevel of
    // 31 is replaced by 19.
    const int levelScenes = platform::SceneManager::sceneCountInBuildSettings() - 1;
    if (MaxLevel > 5 && MaxLevel <= levelScenes) return;
    // With five level scenes or fewer, the list's count would give ChooseScene no lap to cycle
    // through, so the default is taken.
    const int fallback = levelScenes > 5 ? levelScenes : kDefaultMaxLevel;
    platform::Log::Error("GameController on \"" + gameObject().name + "\": MaxLevel " + std::to_string(MaxLevel) +
                         " must be above 5 and at most the " + std::to_string(levelScenes) +
                         " level scenes of the build list; using " + std::to_string(fallback));
    MaxLevel = fallback;
}

void GameController::MakeClocks() {
    // The level's, the enemies' and the player's clocks follow the game clock, so that pausing
    // the game clock (the cheat panel's text field does) stops all of them.
    platform::Clocks& clocks = platform::Clocks::Get();
    // Made first, because the clocks below name it as their parent.
    clocks.Add(gameClock);
    // A clock that already exists keeps its settings, and a key equal to the game clock's is
    // skipped so that the clock does not become its own parent.
    for (const std::string* key : {&levelClock, &enemyClock, &playerClock})
        if (!clocks.Has(*key) && *key != gameClock) clocks.Add(*key, 1, gameClock);
}

void GameController::OnEnable() {
    if (duplicate_) return;
    platform::Ref<GameController> self(this);
    sceneLoadedListener_ = platform::SceneManager::AddSceneLoaded([self](platform::Scene& scene) {
        if (GameController* c = self.get()) c->OnSceneLoaded(scene);
    });
    version = platform::Application::version();
    // With nothing stored, the "-1" default differs from an ordinary version, so a first run
    // counts as a new version.
    askRating = platform::Prefs::GetString(kGameVersionKey, "-1") != version;
}

void GameController::Start() {
    if (duplicate_) return;
    gameStarted = false;
    gameOver = false;
    loseReason = LoseReason::None;
    // In the boot scene the menu stays hidden until a level scene loads; when play begins in a
    // level scene, the next line shows it again.
    SetShown(menuMain.get(), false);
    if (!InBootScene()) ShowLevelMenus(false);
    platform::Vibration::Init();
}

void GameController::Update() {
    if (duplicate_) return;
    if (platform::Input::GetKeyDown(platform::Key::R)) RestartGame();
}

// Gameplay subscriptions stay in place while disabled: Awake makes them and OnDestroy ends them,
// whereas the scene listener is renewed by each OnEnable.
void GameController::OnDisable() {
    if (duplicate_) return;
    CancelInvoke();
    StopAllRoutines();
    hitEffectRoutine_ = 0;
    // During shutdown the engine may already be gone, and then there is no scene manager to ask.
    if (sceneLoadedListener_ != 0 && platform::Engine::exists())
        platform::SceneManager::RemoveSceneLoaded(sceneLoadedListener_);
    sceneLoadedListener_ = 0;
    platform::Vibration::Cancel();
}

void GameController::OnDestroy() {
    // A duplicate never became the instance, so it stops here and does not clear the live
    // controller's registration.
    if (instance.get() != this) return;
    StopListening();
    instance.reset();
    SetCurrent(nullptr);
}

void GameController::ListenToGameplay() {
    // Handlers hold a handle, not `this`: an event published after the controller is gone finds nothing.
    platform::Ref<GameController> self(this);
    // Wraps an action as a handler that ignores the event's contents. HostageKilled is written out
    // below because it needs failDelay.
    auto with = [self](auto act) {
        return [self, act](const auto&) {
            if (GameController* c = self.get()) act(*c);
        };
    };
    gameplayListeners_ = {
        events::Subscribe<events::NailHeadshot>(with([](GameController& c) { c.headShoot += 1; })),
        events::Subscribe<events::ShotFired>(with([](GameController& c) { c.shootNum += 1; })),
        events::Subscribe<events::CharacterDown>(with([](GameController& c) { c.ActivateHitEffect(); })),
        events::Subscribe<events::ExitReached>(with([](GameController& c) { c.Win(); })),
        events::Subscribe<events::PlayerCaught>(with([](GameController& c) { c.OnPlayerCaught(); })),
        events::Subscribe<events::HostageKilled>([self](const events::HostageKilled& e) {
            if (GameController* c = self.get()) c->OnHostageKilled(e.failDelay);
        }),
    };
}

void GameController::StopListening() {
    for (int id : gameplayListeners_) events::Unsubscribe(id);
    gameplayListeners_.clear();
}

void GameController::OnApplicationQuit() {
    if (duplicate_) return;
    // Adds the seconds of the whole run, so a second call in the same process would count them
    // twice. The save also keeps a level raised by Win and not yet stored.
    GameData::playTime += static_cast<float>(platform::Time::realtimeSinceStartup());
    GameData::SaveGameData();
}

void RegisterGameController() { platform::TypeRegistry::Get().Register<GameController>("GameController"); }
