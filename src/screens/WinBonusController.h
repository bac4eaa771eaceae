#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "flow/GameScreen.h"
#include "platform/anim/Curve.h"
#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/WinController.h"
#include "tween/Tween.h"

class CoinFountain;
class WeaponsData;

/// What a player can be looking at on the win bonus screen, for previews.
enum class WinBonusView {
    Progress,  ///< the gauge filled, the extra-progress offer and its no-thanks shown
    Unlock,    ///< a full gauge with the shine, the claim button and its no-thanks
    Coins,     ///< the counted-up reward, the swinging multiplier dial and both buttons
};

/// What a stage of the win bonus offers: a video button in its group and the "no, thanks" under
/// it. The three stages show their offers and fade them away alike.
struct WinBonusOffer {
    platform::Ref<platform::CanvasGroup> group;
    platform::Ref<platform::Text> noThanksText;
    platform::Ref<platform::Button> noThanksButton;

    /// The group fades in by `groupShow` and the "no, thanks" text by `noThanksShow`; the "no,
    /// thanks" button takes taps from the moment its text starts to show.
    void Show(const screens::ScreenTween& groupShow, const screens::ScreenTween& noThanksShow) const;
    /// One step of the offer fading away: the group and the text at `alpha`.
    void SetAlpha(float alpha) const;
};

/// The screen after every won level, on one overlay in up to three stages: the progress stage
/// fills a gauge toward the next weapon of the unlock queue (with a rewarded advertisement for
/// extra progress), the unlock stage turns a full gauge into a weapon (claimed through an
/// advertisement, or declined), and the coin stage pays the level reward, multiplied by the dial
/// zone under a swinging pointer through an advertisement, then loads the next level.
/// The game controller calls ResetIU() and then shows the screen. Each stage's steps are its own
/// class (`WinBonusProgressStage`, `WinBonusUnlockStage`, `WinBonusCoinStage`); the screen holds
/// what content sets and what the stages share, and its operations are the stages'.
class WinBonusController : public GameScreen {
public:
    static void RegisterFields(platform::Fields<WinBonusController>& f);
    static void RegisterMethods(platform::Methods<WinBonusController>& m);

    /// Catalogue indices still to unlock, in order; built by the first ResetIU of the process
    /// and kept until the process ends. Entries leave it only when unlocked here.
    static std::optional<std::vector<int32_t>> weaponUnlock;
    /// The catalogue index of the weapon the gauge fills toward now (the queue's target as the next
    /// reset will take it), for a catalogue of `catalogueSize` weapons; -1 when none is left to unlock.
    /// Changes nothing: before the queue exists it is worked out as the first reset will build it.
    static int32_t NextUnlock(int catalogueSize);

    platform::Ref<platform::Image> overlay;
    platform::AnimationCurve ElasticCurve;
    /// The opening's timings, the plain win panel's.
    WinOpeningTimes opening;
    platform::Ref<platform::GameObject> coinsStage;
    platform::Ref<platform::GameObject> progressStage;
    platform::Ref<platform::GameObject> unlockStage;
    platform::Ref<platform::RectTransform> WinTextTransform;
    platform::Ref<platform::RectTransform> BannerTransform;
    /// Headshot-rate line.
    platform::Ref<platform::Text> headShootTransform;

    // Coin stage.
    platform::Ref<platform::RectTransform> coinsTransform;
    platform::Ref<platform::Text> coinsText;
    platform::Ref<platform::CanvasGroup> rewardGroup;
    platform::Ref<platform::RectTransform> rewardTransform;
    platform::Ref<platform::RectTransform> rewardPointerTransform;
    /// May be absent: then a multiplied reward flies no coins.
    platform::Ref<CoinFountain> rewardFountain;
    platform::Ref<platform::Button> rewardButton;
    platform::Ref<platform::Text> rewardCoinsText;
    platform::Ref<platform::Text> bonusNoThanksText;
    platform::Ref<platform::Button> bonusNoThanksButton;
    /// Where the flying coins go: the coin counter.
    platform::Ref<platform::GameObject> coinBarPosition;

    // Progress and unlock stages.
    platform::Ref<platform::Image> progressGunFill;
    platform::Ref<platform::Image> progressGunBg;
    platform::Ref<platform::RectTransform> gainProgressTransform;
    platform::Ref<platform::Text> progressText;
    platform::Ref<platform::Text> extraProgressText;
    platform::Ref<platform::Button> extraProgressButton;
    platform::Ref<platform::CanvasGroup> extraProgressButtonGroup;
    platform::Ref<platform::Text> progressNoThanksText;
    platform::Ref<platform::Button> progressNoThanksButton;
    platform::Ref<platform::RectTransform> shineTransform;
    platform::Ref<platform::Image> shineImage;
    platform::Ref<platform::Button> claimWeaponButton;
    platform::Ref<platform::CanvasGroup> claimWeaponButtonGroup;
    platform::Ref<platform::Text> claimNoThanksText;
    platform::Ref<platform::Button> claimNoThanksButton;

    /// Base coin reward of a level.
    int32_t coinReward = 200;
    /// Pointer position, 0 (rotation 90 degrees) to 1 (-90 degrees).
    float rewardCount = 0;
    /// +1 or -1.
    int32_t rewardCountSign = 1;
    /// Multiplier of the zone under the pointer, as last shown.
    int32_t multiplierCache = 0;
    /// While true the pointer swings every frame.
    bool rewardCountEnabled = false;
    /// While true the shine turns 12 degrees per second.
    bool shineActive = false;
    /// Progress gained per level toward the current target.
    float unlockStrength = 0;
    /// Progress shown on the gauge, 0 to 1.
    float unlockProgress = 0;
    /// Catalogue index of the current target weapon.
    int32_t currentUnlock = 0;

    // Timings, from the template. Elastic tweens (Custom) follow ElasticCurve.
    /// Seconds from the opening to the first stage.
    float stageDelay = 0.3f;
    screens::ScreenTween gaugePopIn{Kestrove::Ease::Custom, 0, 0.4f, 0, 1};
    /// One fill of the gauge by `unlockStrength`; the extra fill after a video starts at once.
    screens::ScreenTween gaugeFill{Kestrove::Ease::OutQuad, 0.1f, 0.4f, 0, 1};
    /// The extra-progress and reward buttons fading in.
    screens::ScreenTween buttonShow{Kestrove::Ease::OutQuad, 0, 0.2f, 0, 1};
    /// Every stage's no-thanks text fading in (its button shows when it starts).
    screens::ScreenTween noThanksShow{Kestrove::Ease::OutQuad, 0.5f, 0.2f, 0, 1};
    /// A stage's parts fading and shrinking away.
    screens::ScreenTween fadeOut{Kestrove::Ease::InQuad, 0, 0.2f, 1, 0};
    screens::ScreenTween shineShow{Kestrove::Ease::OutQuad, 0, 0.2f, 0, 0.4f};
    screens::ScreenTween claimShow{Kestrove::Ease::OutQuad, 0.1f, 0.2f, 0, 1};
    /// The shine brightening at an unlock, from wherever it is.
    screens::ScreenTween unlockFlash{Kestrove::Ease::OutQuad, 0, 0.2f, 0, 1};
    /// The gauge's extra growth at an unlock.
    screens::ScreenTween unlockPop{Kestrove::Ease::Custom, 0, 0.4f, 0.4f, 0.2f};
    /// Seconds an unlocked weapon is shown before the coin stage.
    float unlockHold = 1;
    screens::ScreenTween coinsPopIn{Kestrove::Ease::Custom, 0, 0.4f, 0, 1};
    /// The reward counting up to `coinReward`.
    screens::ScreenTween coinsCount{Kestrove::Ease::OutQuad, 0.1f, 0.4f, 0, 1};
    /// Sweeps of the pointer per second.
    float pointerSpeed = 0.8f;
    float shineDegreesPerSecond = 12;
    /// Seconds from a multiplied reward to the coin counter's update and to the next level.
    float coinCounterDelay = 0.6f;
    float nextLevelDelay = 1.4f;

    /// Builds the unlock queue once and puts every element in its starting state.
    void ResetIU();
    void ResetScreen() override { ResetIU(); }
    /// 0.5 for 1, 0.33333 for 2, 0.25 otherwise (the number of weapons owned when the queue was built).
    static float GetUnlockStrength(int32_t value);
    /// Zone multiplier of a pointer position: 1, 2, 3 or 4 (each limit belongs to the lower zone).
    static int32_t GetMultiplier(float value);

    void DoProgressStage();
    void ShowExtraProgress();
    void HideExtraProgress();
    void CloseProgress();
    void ShowUnlockOptions();
    void DoUnlock();
    void RemoveUnlockButtons();
    void CloseUnlock();
    void CloseWeaponUnlock();
    /// Extra-progress button: rewarded advertisement "fast_mfzs".
    void GiveExtraProgress();
    /// Progress no-thanks button.
    void NoExtraProgress();
    /// Claim button: rewarded advertisement "box_mfzs".
    void GiveWeapon();
    /// Unlock no-thanks button: the declined weapon stays queued, the next becomes the target.
    void NoUnlock();

    /// Shows the coin stage and counts the reward up.
    void DoCoinStage();
    /// Starts the pointer and shows the two buttons.
    void ShowRewardAndContinue();
    /// Reward button: rewarded advertisement "level_win_mfzs" for the multiplied reward.
    void MultiplyReward();
    /// Bonus no-thanks button: the plain reward and the next level.
    void ContinueGame();
    /// GameData::coins += multiplier x coinReward, then saves.
    void GiveCoinReward(int32_t multiplier);

    /// Puts the screen straight into the settled look of one stage (for previews and the gallery;
    /// no advertisement, no payment, no save). Call after ResetIU() on a shown screen.
    void Preview(WinBonusView view);

    /// The opening sequence, every time the screen is shown.
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    friend class WinBonusProgressStage;
    friend class WinBonusUnlockStage;
    friend class WinBonusCoinStage;

    /// Progress above which the gauge counts as full.
    static constexpr float kFullGauge = 0.98f;
    /// The weapon catalogue, or null when there is no weapon manager yet.
    static WeaponsData* Catalogue();
    WinBonusOffer RewardOffer() const { return {rewardGroup, bonusNoThanksText, bonusNoThanksButton}; }
    WinBonusOffer ProgressOffer() const {
        return {extraProgressButtonGroup, progressNoThanksText, progressNoThanksButton};
    }
    WinBonusOffer ClaimOffer() const { return {claimWeaponButtonGroup, claimNoThanksText, claimNoThanksButton}; }
    /// `index` brought into 0..length-1: a corrupt save may hold any index, and the target must
    /// still be a queued weapon.
    static int32_t WrapIndex(int32_t index, int32_t length);

    void BuildUnlockQueue();
    void ShowHeadshotRate();

    // The pending start of the first stage, so that a preview can take its place.
    std::shared_ptr<Kestrove::Tween> stageTimer_;
    // Each screen pays one reward, unlocks at most one weapon and loads the next level once;
    // ResetIU opens a new screen.
    bool rewardTaken_ = false;
    bool unlocked_ = false;
    bool levelRequested_ = false;
};

/// Registers WinBonusController with the type registry (for content) and the unlock queue with
/// the process reset. Idempotent.
void RegisterWinBonusController();
