#pragma once
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Kestrove {
class Tween;
}

/// One upgrade tab of the main menu (power, fire rate or offline earnings): shows the level and
/// the next price, and raises the level by one for coins or for a rewarded advertisement.
class UpgradeTab : public platform::Behaviour {
public:
    static void RegisterFields(platform::Fields<UpgradeTab>& f);
    static void RegisterMethods(platform::Methods<UpgradeTab>& m);

    std::string upgradeKey;    ///< "Power", "FireRate" or "Offline"
    std::string upgradeTitle;  ///< a key of the strings table
    platform::Ref<platform::Image> glowImage;
    platform::Ref<platform::Text> titleText;
    platform::Ref<platform::Text> levelText;
    platform::Ref<platform::Text> coinCostText;
    platform::Ref<platform::Button> coinButton;
    platform::Ref<platform::CanvasGroup> coinButtonGroup;
    platform::Ref<platform::Button> adButton;
    std::string adString;  ///< this tab's rewarded-advertisement position key

    int upgradeLevel = 0;  ///< levels bought so far; mirrors the save data
    int cost = 800;        ///< price of the next level
    std::shared_ptr<Kestrove::Tween> glowTween;

    /// Shared by every tab, not saved: the moment of the last rewarded upgrade (seconds since the
    /// epoch) and the least distance between two.
    static int rvTimer;
    static int rvCooldown;
    /// Never set by the game; a true value would refuse coin purchases and dim the coin button.
    static bool isPlaying;

    /// Price of the next level when `lvl` levels are owned: 100, 200, 400, then 800.
    static int getCost(int lvl);
    /// Raises the level by one: for coins, or free (`force`, an advertisement's reward).
    void DoUpgrade(bool force);
    /// The advertisement button.
    void DoAdUpgrade();
    /// Whether the shared cool-down of rewarded upgrades has passed.
    static bool canShowAd();
    /// Starts the shared cool-down now.
    static void ResetAdTimer();

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void ShowTexts();
};
