#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "flow/GameScreen.h"
#include "game/GameFlow.h"
#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/time/Clocks.h"

class TransitionController;
class TryWeaponOffer;
class EnemyController;
class WeaponsData;
class DNZQManager;

/// Why a level was lost.
enum class LoseReason { None, HostageHit, EnemyReached };

/// Runs the game from level to level: picks the scene for a level number (wrapping after the last
/// scene, mirroring every other lap, choosing the theme), prepares each level scene when it has
/// loaded, starts the level, and ends it with a win or a loss. Lives on a persistent object of the
/// boot scene; a second controller (one placed in a level scene) removes its whole object.
/// Gameplay reports to it through events (kills, hits, the exit, a caught player) and asks it
/// through `GameFlow`; it reaches the screens only as `GameScreen`s.
class GameController : public GameFlow {
public:
    static void RegisterFields(platform::Fields<GameController>& f);
    static void RegisterMethods(platform::Methods<GameController>& m);

    /// The live controller; null before the boot scene wakes and after it is destroyed.
    static platform::Ref<GameController> instance;

    // Settings from content.
    int32_t bannerStart = 2;        ///< not read by the game
    int32_t interstitialStart = 3;  ///< level (after a win's increment) from which the pre-win interstitial may show
    bool interstitialBeforeWin = false;
    bool noAds = false;  ///< suppresses the pre-win interstitial (the cheat panel toggles it)
    /// Keys of the four global clocks, made when the controller wakes (the other three follow the
    /// game clock); GetXClock() makes a clock that does not exist yet.
    std::string gameClock = "Game";
    std::string levelClock = "Level";
    std::string enemyClock = "Enemy";
    std::string playerClock = "Player";

    platform::Ref<TransitionController> transitionComp;
    platform::Ref<platform::GameObject> setting;   ///< the settings panel; only its visibility is read
    platform::Ref<platform::GameObject> menuMain;  ///< the start menu shown over a level before it starts

    static constexpr int32_t kDefaultMaxLevel = 31;

    platform::Ref<GameScreen> winMenu;  ///< the win bonus
    platform::Ref<GameScreen> loseMenu;
    platform::Ref<GameScreen> ingameMenu;  ///< the HUD
    platform::Ref<GameScreen> shopMenu;
    platform::Ref<GameScreen> earningsMenu;  ///< the offline earnings
    bool checkEarnings = true;               ///< offline earnings are looked at on the first level scene only
    platform::Ref<platform::GameObject> shopButton;
    platform::Ref<platform::GameObject> upgradeTabs;
    platform::Ref<platform::GameObject> cheatMenu;

    bool doMirror = false;            ///< whether the scene being loaded is mirrored (decided by LoadLevel)
    platform::Ref<WeaponsData> data;  ///< the weapon catalogue
    /// Level scenes at build indices 1..MaxLevel; must be above 5 and within the build list (a bad
    /// value is reported when the controller wakes and replaced by the build list's level count).
    int32_t MaxLevel = kDefaultMaxLevel;

    // Per level.
    bool gameStarted = false;  ///< from the start tap until the next scene load or restart
    bool gameOver = false;     ///< set by the first Win or Fail of a level
    /// What lost the level, for the lose screen: the first cause counts (a hit hostage dooms the level
    /// even when an enemy reaches the player before the fail shows).
    LoseReason loseReason = LoseReason::None;
    int32_t overrideTheme = -1;                         ///< -1: the theme follows the level
    std::string version;                                ///< the application's version, read when enabled
    bool askRating = false;                             ///< the stored "gameVersion" differs from `version`
    float shootNum = 0;                                 ///< taps that reached the gun in this level
    float headShoot = 0;                                ///< headshots in this level
    std::vector<platform::Ref<EnemyController>> enemy;  ///< the level's enemies, collected at scene set-up
    bool Upreport = false;                              ///< "app_home_show" was reported in this process

    // Level flow.
    /// Loads the scene for level `lvl`: negative numbers wrap (and are logged), numbers from MaxLevel on
    /// replay levels 5.. in turn, every other lap mirrored. Saves the level.
    void LoadLevel(int lvl);
    /// Sets the saved level without loading anything.
    void SetLevel(int lvl);
    /// Reloads the active level scene (mirroring kept, theme from the saved level).
    void RestartGame();
    /// The start control: starts the level, or first shows the try-weapon offer.
    void StartGame();
    /// Starts the level now: hides the start menu and sets the player off.
    void StartLevel();
    /// Ends the level as won (once per level).
    void Win();
    /// Ends the level as lost (once per level).
    void Fail();
    /// Reports a kill as an enemy does (the HUD counts the combo).
    void KilledEnemy();
    /// Reports a headshot kill as an enemy does (the HUD shows its banner).
    void Headshot();
    /// Restarts the short hit-effect timer.
    void ActivateHitEffect();

    TransitionController* GetTransitionController() const;
    platform::GlobalClock* GetGameClock() const;
    platform::GlobalClock* GetLevelClock() const;
    platform::GlobalClock* GetEnemyClock() const;
    platform::GlobalClock* GetPlayerClock() const;
    bool HasGameStarted() const override { return gameStarted; }
    bool IsGameOver() const override { return gameOver; }
    const std::string& PlayerClockKey() const override { return playerClock; }

    /// The try-weapon offer beside the controller; null when its object has none.
    TryWeaponOffer* TryOffer() const;
    /// The offer's operations (see TryWeaponOffer); without an offer OnCheckTry is false and the
    /// others do nothing.
    bool OnCheckTry();
    void ShowCancel();
    void GetTryWeapon();
    void CancelTryWeapon();
    void OpenShop();
    void CloseShop();
    void CheckEarnings();
    /// The main menu is visible while the shop, settings, earnings and try panels are hidden.
    bool MainMenuIdle() const;

    /// The scene level and mirroring that level `lvl` (not negative) plays with `maxLevel` scenes.
    struct SceneChoice {
        int sceneLevel = 0;
        bool mirror = false;
    };
    static SceneChoice ChooseScene(int lvl, int maxLevel);
    /// Negative level numbers wrap to the end: -1 is maxLevel - 1.
    static int WrapNegativeLevel(int lvl, int maxLevel);
    /// The theme of `level` when nothing overrides it.
    static int ThemeForLevel(int level);

    // Engine hooks.
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

private:
    void CheckMaxLevel();
    void ListenToGameplay();
    void StopListening();
    void OnHostageKilled(float failDelay);
    void OnPlayerCaught();
    void MakeClocks();
    void OnSceneLoaded(platform::Scene& scene);
    void SetUpLevelScene();
    void ResetSceneState();
    void CollectEnemies();
    void ShowLevelMenus(bool resetHud);
    void AddMissingWeaponsForTesters();
    void MirrorScene();
    void CheckEarningsOnce();
    void ShowWinScreen();
    void ApplyTheme(int level);
    static int CatalogueCount(const WeaponsData* catalogue);
    /// The bridge, or null after saying once that there is none.
    DNZQManager* Bridge();
    void MissingReference(const char* what);

    int sceneLoadedListener_ = 0;
    std::vector<int> gameplayListeners_;
    int hitEffectRoutine_ = 0;
    bool duplicate_ = false;
    std::set<std::string> reported_;
};

/// Registers GameController with the type registry (for content). Idempotent.
void RegisterGameController();
