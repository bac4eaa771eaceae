/*
 * Drives a hidden test panel that is opened by a knock on two buttons followed by a pass code.
 * cheatState holds the progress: 0 to 2 count the knock, 3 means the code panel was opened, and 4
 * means the code was accepted. Opening either panel pauses the clock named by globalClock, and
 * closing sets it running again. The panel's buttons change shared game state through GameData,
 * GameController, WeaponManager and AdManager, then write the outcome to labels, which may each be
 * absent.
 */
#include "menus/CheatController.h"

#include <charconv>

#include "flow/GameController.h"
#include "game/GameData.h"
#include "level/ThemeSwitcher.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Methods.h"
#include "platform/core/Scene.h"
#include "platform/time/Clocks.h"
#include "player/PlayerController.h"
#include "screens/CoinCounter.h"
#include "services/AdManager.h"
#include "weapons/WeaponManager.h"
#include "weapons/WeaponsData.h"

using platform::Color;
using platform::Ref;

namespace {

const Color kWhite(1, 1, 1, 1);
const Color kGreen(0, 1, 0, 1);
const Color kRed(1, 0, 0, 1);

// Ignores a null label, so callers can pass an unset reference without checking it.
void Say(platform::Text* label, const std::string& text, Color color) {
    if (!label) return;
    label->text = text;
    label->color = color;
}

// Leaves the label's colour as it was.
void Say(platform::Text* label, const std::string& text) {
    if (label) label->text = text;
}

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

// Prefers the weapon manager's catalogue and falls back to the game controller's when there is no
// manager or it has no data. Null when neither can supply one.
WeaponsData* Catalogue() {
    if (WeaponManager* m = WeaponManager::instance.get())
        if (WeaponsData* d = m->data.get()) return d;
    if (GameController* gc = GameController::instance.get()) return gc->data.get();
    return nullptr;
}

// A whole number and nothing else; "12abc", "" and out-of-range text are not.
bool ParseWholeNumber(const std::string& text, int32_t& out) {
    const char* first = text.data();
    const char* last = first + text.size();
    // std::from_chars accepts a leading minus but not a plus, so the plus is stepped over here:
    // "+50" reads as 50.
    if (first != last && *first == '+') ++first;
    auto [end, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && end == last && first != last;
}

}  // namespace

void CheatController::RegisterFields(platform::Fields<CheatController>& f) {
    f.Add("cheatButtonLeft", &CheatController::cheatButtonLeft);
    f.Add("cheatButtonRight", &CheatController::cheatButtonRight);
    f.Add("inputMenu", &CheatController::inputMenu);
    f.Add("passInput", &CheatController::passInput);
    f.Add("cheatMenu", &CheatController::cheatMenu);
    f.Add("coinInput", &CheatController::coinInput);
    f.Add("globalClock", &CheatController::globalClock);
    f.Add("levelText", &CheatController::levelText);
    f.Add("themeText", &CheatController::themeText);
    f.Add("weaponText", &CheatController::weaponText);
    f.Add("intText", &CheatController::intText);
    f.Add("rvText", &CheatController::rvText);
    f.Add("bannerText", &CheatController::bannerText);
    f.Add("noAdsText", &CheatController::noAdsText);
}

void CheatController::RegisterMethods(platform::Methods<CheatController>& m) {
    m.Add("pressButton", &CheatController::pressButton);
    m.Add("acceptPass", &CheatController::acceptPass);
    m.Add("closeCheats", &CheatController::closeCheats);
    m.Add("openCheats", &CheatController::openCheats);
    m.Add("nextLevel", &CheatController::nextLevel);
    m.Add("previousLevel", &CheatController::previousLevel);
    m.Add("nextThemel", &CheatController::nextThemel);
    m.Add("previousTheme", &CheatController::previousTheme);
    m.Add("nextWeapon", &CheatController::nextWeapon);
    m.Add("previousWeapon", &CheatController::previousWeapon);
    m.Add("ShowInterstitial", &CheatController::ShowInterstitial);
    m.Add("ShowRewarded", &CheatController::ShowRewarded);
    m.Add("ShowBanner", &CheatController::ShowBanner);
    m.Add("SwitchAds", &CheatController::SwitchAds);
    m.Add("AddCoins", &CheatController::AddCoins);
}

void CheatController::Awake() {
    // The listener holds a Ref instead of a bare `this`, so a call that comes after the controller
    // is gone finds null and does nothing.
    Ref<CheatController> self(this);
    sceneLoadedListener_ = platform::SceneManager::AddSceneLoaded([self](platform::Scene&) {
        if (CheatController* c = self.get()) c->OnSceneLoaded();
    });
}

void CheatController::OnDestroy() {
    // At shutdown the engine may go first, and then there is nothing left to unsubscribe from. An
    // id of 0 means no listener is held.
    if (sceneLoadedListener_ != 0 && platform::Engine::exists())
        platform::SceneManager::RemoveSceneLoaded(sceneLoadedListener_);
    sceneLoadedListener_ = 0;
}

void CheatController::OnSceneLoaded() {
    // The panel lives on the persistent menu, but its knock (and an accepted pass code) belongs
    // to the scene it was made in.
    cheatState = 0;
}

// The knock is button 0, then 1, then 0, taking cheatState through 1 and 2 to 3. A wrong button
// sets it back to 0, and that press does not count as the start of a new knock: 0, 0, 1, 0 ends at
// 1, not 3.
void CheatController::pressButton(int button) {
    if (button != 0 && button != 1) return;
    // Once the code has been accepted, either button opens the panel directly.
    if (cheatState == 4) {
        openCheats();
        return;
    }
    if (button == 1) {
        // Button 1 is right only as the second press; in any other state reaching this line it
        // starts the knock over.
        cheatState = cheatState == 1 ? 2 : 0;
        return;
    }
    switch (cheatState) {
        case 0: cheatState = 1; return;
        case 1: cheatState = 0; return;
        default: break;
    }
    // Reached from state 2, and again from state 3, where another press of button 0 simply shows
    // the code panel once more.
    cheatState = 3;
    if (auto* m = inputMenu.get()) m->SetActive(true);
    SetClockScale(0);
}

void CheatController::acceptPass() {
    const std::string code = platform::BuildSettings::Current().Setting(kPassSetting);
    // An unset pass code must not let an empty field in.
    if (code.empty() || !passInput || passInput->text() != code) return;
    // State 4 outlasts closing the panel, so the code is not asked for again until a scene load
    // resets it.
    cheatState = 4;
    openCheats();
}

void CheatController::openCheats() {
    if (PlayerController* p = PlayerController::instance.get()) p->instantFire = true;
    // The labels are refreshed on each opening, since level, weapon and ad setting may have
    // changed while the panel was hidden.
    ShowLevel();
    ShowWeapon();
    GameController* gc = GameController::instance.get();
    Say(noAdsText.get(), TrueFalse(gc && gc->noAds));
    if (auto* m = cheatMenu.get()) m->SetActive(true);
    if (auto* m = inputMenu.get()) m->SetActive(false);
    // The knock buttons stay disabled while the panel is open; closeCheats enables them again.
    SetKnocksInteractable(false);
    SetClockScale(0);
}

void CheatController::closeCheats() {
    if (auto* m = cheatMenu.get()) m->SetActive(false);
    if (auto* m = inputMenu.get()) m->SetActive(false);
    SetClockScale(1);
    SetKnocksInteractable(true);
    // An unfinished knock or an unanswered code prompt starts over, while an accepted code (4) is
    // kept.
    if (cheatState <= 3) cheatState = 0;
}

void CheatController::nextLevel() {
    // The open panel holds the clock at 0, so it is set running before the load; otherwise the
    // level would start paused.
    SetClockScale(1);
    if (GameController* gc = GameController::instance.get()) gc->LoadLevel(GameData::level + 1);
    ShowLevel();
}

void CheatController::previousLevel() {
    SetClockScale(1);
    if (GameController* gc = GameController::instance.get()) gc->LoadLevel(GameData::level - 1);
    // Comes after the load request, so the label shows whatever GameData::level holds by then.
    ShowLevel();
}

void CheatController::nextThemel() { StepTheme(1); }

void CheatController::previousTheme() { StepTheme(-1); }

// Hands the choice to the game controller as an override and restarts the game, leaving
// ThemeSwitcher::Theme itself alone. Without a controller only the label changes.
void CheatController::StepTheme(int step) {
    int n = ThemeSwitcher::MaxThemes;
    if (n <= 0) return;
    // Wraps at both ends. With 5 themes, stepping on from 4 gives 0, and stepping back from 0
    // gives (5 + 0 - 1) % 5 = 4; adding n first keeps the value from going negative.
    int t = step > 0 ? (ThemeSwitcher::Theme + 1) % n : (n + ThemeSwitcher::Theme - 1) % n;
    GameController* gc = GameController::instance.get();
    if (gc) gc->overrideTheme = t;
    // Themes count from 0 but are shown from 1.
    Say(themeText.get(), "Theme " + std::to_string(t + 1));
    if (gc) gc->RestartGame();
}

void CheatController::nextWeapon() { StepWeapon(1); }

void CheatController::previousWeapon() { StepWeapon(-1); }

void CheatController::StepWeapon(int step) {
    WeaponsData* catalogue = Catalogue();
    int n = catalogue ? catalogue->count() : 0;
    // -1 stands for no catalogue, an empty one or no current weapon, and the step is then skipped.
    int i = n > 0 && GameData::weapon ? catalogue->getId(*GameData::weapon) : -1;
    if (i >= 0) {
        // Adding n keeps a step back from going below zero: with 4 weapons, index 0 and step -1
        // give (0 - 1 + 4) % 4 = 3.
        GameData::weapon = catalogue->getId((i + step + n) % n);
        // ConfirmWeapon comes after the new weapon is stored in GameData, so the manager can see
        // the new choice.
        if (WeaponManager* m = WeaponManager::instance.get()) m->ConfirmWeapon();
    }
    ShowWeapon();
}

void CheatController::ShowInterstitial() {
    AdManager* ads = AdManager::instance.get();
    if (!ads) {
        Say(intText.get(), "Error, no instance", kRed);
        return;
    }
    if (isShowingInterstitial) return;
    Say(intText.get(), "Showing...", kWhite);
    // Set before the ad is requested, so that a callback run straight away can clear it. Until the
    // callback comes, further presses are ignored.
    isShowingInterstitial = true;
    // The ad may outlast this controller, so the callback checks a Ref before touching any member.
    Ref<CheatController> self(this);
    ads->ShowInterstitial(
        [self] {
            if (!self) return;
            Say(self->intText.get(), "Success", kGreen);
            self->isShowingInterstitial = false;
        },
        true);
}

void CheatController::ShowRewarded() {
    AdManager* ads = AdManager::instance.get();
    if (!ads) {
        Say(rvText.get(), "Error, no instance", kRed);
        return;
    }
    if (isShowingRV) return;
    Say(rvText.get(), "Showing...", kWhite);
    isShowingRV = true;
    Ref<CheatController> self(this);
    // Shared by both outcomes, so that a failed ad also clears the flag and the button works
    // again.
    auto finish = [self](const char* text, Color color) {
        if (!self) return;
        Say(self->rvText.get(), text, color);
        self->isShowingRV = false;
    };
    ads->ShowRewarded(
        "Cheat", [finish] { finish("Success", kGreen); }, [finish] { finish("Failed", kRed); });
}

void CheatController::ShowBanner() {
    AdManager* ads = AdManager::instance.get();
    if (!ads) {
        Say(bannerText.get(), "Error, no instance", kRed);
        return;
    }
    // The manager's own flag is flipped, so the label follows changes made elsewhere, such as in
    // SwitchAds.
    ads->bannerVisible = !ads->bannerVisible;
    Say(bannerText.get(), ads->bannerVisible ? "Showing..." : "Hidden", kWhite);
}

void CheatController::SwitchAds() {
    GameController* gc = GameController::instance.get();
    if (!gc) return;
    gc->noAds = !gc->noAds;
    Say(noAdsText.get(), TrueFalse(gc->noAds));
    AdManager* ads = AdManager::instance.get();
    // Turning ads off hides a visible banner. Turning them back on does not bring it back, because
    // a hidden banner is left alone here.
    if (ads && ads->bannerVisible) ads->bannerVisible = !gc->noAds;
}

void CheatController::AddCoins() {
    int32_t amount = 0;
    if (!coinInput || !ParseWholeNumber(coinInput->text(), amount)) return;
    // A negative entry takes coins away. Plain signed addition could overflow, which C++ leaves
    // undefined, hence SaturatedSum.
    GameData::coins = SaturatedSum(GameData::coins, amount);
    // The counter is told after the sum is stored, so that it can pick up the new amount.
    CoinCounter::UpdateCoins();
}

void CheatController::SetClockScale(float scale) {
    // Added when missing, so that whatever follows the clock's key later is paused as well.
    platform::Clocks::Get().Add(globalClock).localTimeScale = scale;
}

void CheatController::SetKnocksInteractable(bool on) {
    if (auto* b = cheatButtonLeft.get()) b->interactable = on;
    if (auto* b = cheatButtonRight.get()) b->interactable = on;
}

// Levels count from 0 but are shown from 1: level 0 reads "UALevel1".
void CheatController::ShowLevel() { Say(levelText.get(), "UALevel" + std::to_string(GameData::level + 1)); }

// With no weapon chosen, the label reads just "Weapon:".
void CheatController::ShowWeapon() { Say(weaponText.get(), "Weapon:" + GameData::weapon.value_or(std::string())); }
