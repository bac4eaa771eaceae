#pragma once
#include <cstdint>

#include "flow/GameScreen.h"
#include "platform/anim/Curve.h"
#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

/// The offline-earnings panel: coins that accrued since the last collection, paid by a plain
/// collect button or tripled by a rewarded advertisement at "out_mfzs". The panel is shown by the
/// game controller; this component runs its opening, collection and closing.
class EarningsController : public GameScreen {
public:
    static void RegisterFields(platform::Fields<EarningsController>& f);
    static void RegisterMethods(platform::Methods<EarningsController>& m);

    /// Seconds since the last collection before the panel is offered.
    int32_t earningsCooldown = 180;
    /// The plain amount, computed when the panel opens.
    int32_t normalCoins = 100;
    /// The advertisement amount: 3 x normalCoins.
    int32_t tripledCoins = 300;

    platform::Ref<platform::Image> overlay;               ///< darkening backdrop; only its alpha changes
    platform::AnimationCurve ElasticCurve;                ///< the title's pop-in
    platform::Ref<platform::RectTransform> EarningsText;  ///< the title, scaled in and out
    platform::Ref<platform::Text> collectCoinsText;
    platform::Ref<platform::Text> RVCoinsText;
    platform::Ref<platform::Button> collectButton;
    platform::Ref<platform::Button> rvButton;
    platform::Ref<platform::CanvasGroup> ButtonsGroup;
    platform::Ref<platform::GameObject> rewardFountain;   ///< object with a CoinFountain; may be absent
    platform::Ref<platform::GameObject> coinBarPosition;  ///< where the flying coins go

    /// Never on the first level (GameData.level 0); otherwise whether the cool-down has passed
    /// since the last collection.
    bool hasOfflineEarnings() const;
    bool HasSomethingToShow() const override { return hasOfflineEarnings(); }
    /// 100 + (3 + offline upgrade level) per whole minute since the last collection, at most 1600.
    int32_t getEarningsValue() const;
    /// Starts the timer now and saves the game.
    void ResetOfflineTimer();
    /// Puts the panel in its closed look (overlay clear, "+0" amounts, buttons hidden and inert).
    void ResetIU();
    void ResetScreen() override { ResetIU(); }
    /// Starts the offline timer on the first run of a save that never had one.
    void OnFirstLevelScene() override;
    /// Fades the buttons in and counts the amounts up.
    void DoCoinStage();
    /// The collect button: pays normalCoins.
    void doNormalCoins();
    /// The advertisement button: pays tripledCoins once the advertisement's reward is earned.
    void doTripleCoins();
    /// Animates the panel out, then hides it (paying nothing by itself).
    void CloseMenu();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void SetButtonsInteractable(bool on);
    void Collected(platform::Button* from);
    void ShowFountain(platform::Button* from);
    void WatchFailedAd();
    // A rewarded video that never pays must not leave the panel without a way on: while one is
    // asked for, frames without it on screen are counted, and after a few the buttons come back.
    bool waitingForAd_ = false;
    // Set by the first collection of a showing: the panel pays once until it is shown again.
    bool collected_ = false;
    int framesWithoutAd_ = 0;
};
