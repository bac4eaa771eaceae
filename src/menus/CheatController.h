#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

/// The hidden test panel of the main menu. Knocking on two invisible buttons in the order 0, 1, 0
/// opens a pass-code field; the build's pass code opens the panel, and from then on (until the
/// scene reloads) either button opens it at once.
class CheatController : public platform::Behaviour {
public:
    static void RegisterFields(platform::Fields<CheatController>& f);
    static void RegisterMethods(platform::Methods<CheatController>& m);

    platform::Ref<platform::Button> cheatButtonLeft;
    platform::Ref<platform::Button> cheatButtonRight;
    platform::Ref<platform::GameObject> inputMenu;
    platform::Ref<platform::InputField> passInput;
    platform::Ref<platform::GameObject> cheatMenu;
    platform::Ref<platform::InputField> coinInput;
    /// Key of the global clock paused while the pass field or the panel is open.
    std::string globalClock = "Game";
    platform::Ref<platform::Text> levelText;
    platform::Ref<platform::Text> themeText;
    platform::Ref<platform::Text> weaponText;
    platform::Ref<platform::Text> intText;
    platform::Ref<platform::Text> rvText;
    platform::Ref<platform::Text> bannerText;
    platform::Ref<platform::Text> noAdsText;

    /// Knock progress 0..3; 4 once the pass code was accepted.
    int cheatState = 0;
    bool isShowingInterstitial = false;
    bool isShowingRV = false;

    /// The build setting that holds the pass code.
    static constexpr const char* kPassSetting = "cheatPassCode";

    /// Listens for scene loads from here on, even while the panel is hidden.
    void Awake() override;
    void OnDestroy() override;

    void pressButton(int button);
    void acceptPass();
    void closeCheats();
    void openCheats();
    void nextLevel();
    void previousLevel();
    void nextThemel();
    void previousTheme();
    void nextWeapon();
    void previousWeapon();
    void ShowInterstitial();
    void ShowRewarded();
    void ShowBanner();
    void SwitchAds();
    void AddCoins();

private:
    void SetClockScale(float scale);
    void SetKnocksInteractable(bool on);
    void ShowLevel();
    void ShowWeapon();
    void StepWeapon(int step);
    void StepTheme(int step);
    void OnSceneLoaded();

    int sceneLoadedListener_ = 0;
};
