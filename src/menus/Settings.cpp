/*
 * Keeps the sound state, the switch's look and the stored preference in step. Awake applies the
 * saved choice, a flick of the toggle runs SwitchToggle at once, and Quit writes the toggle's
 * state to the preferences. Enabling and disabling the panel swap the advertisements shown around
 * it.
 */
#include "menus/Settings.h"

#include "flow/GameController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Methods.h"
#include "platform/core/Prefs.h"
#include "platform/sdk/PublisherCore.h"
#include "services/DNZQManager.h"
#include "services/SoundPlayer.h"

void Settings::RegisterFields(platform::Fields<Settings>& f) {
    f.Add("toggle", &Settings::toggle);
    f.Add("handleToggle", &Settings::handleToggle);
    f.Add("toggleBackground", &Settings::toggleBackground);
    f.Add("handleImage", &Settings::handleImage);
    f.Add("backgroundOn", &Settings::backgroundOn);
    f.Add("backgroundOff", &Settings::backgroundOff);
    f.Add("handleOn", &Settings::handleOn);
    f.Add("handleOff", &Settings::handleOff);
    f.Add("m_fkBtn", &Settings::m_fkBtn);
    f.Add("m_fkPanel", &Settings::m_fkPanel);
    f.Add("m_sureBtn", &Settings::m_sureBtn);
    f.Add("oppoText", &Settings::oppoText);
}

void Settings::RegisterMethods(platform::Methods<Settings>& m) {
    m.Add("SwitchToggle", &Settings::SwitchToggle);
    m.Add("ShowFKPanel", &Settings::ShowFKPanel);
    m.Add("OpenUser", &Settings::OpenUser);
    m.Add("OpenPrivacy", &Settings::OpenPrivacy);
    m.Add("Quit", &Settings::Quit);
}

void Settings::Awake() {
    // Must be read before SwitchToggle below moves the knob, since both of its places are derived
    // from this one.
    if (auto* knob = handleToggle.get()) _handlePosition = knob->anchoredPosition();
    platform::Ref<Settings> self(this);
    if (auto* t = toggle.get())
        t->listeners.Add([self](bool on) {
            if (self) self->SwitchToggle(on);
        });
    bool on = SoundPlayer::SavedSoundOn();
    // Called directly so that sound and pictures match even if the toggle already has the saved
    // value. The toggle itself is then set without notifying, which keeps the listener from
    // applying the same choice twice.
    SwitchToggle(on);
    if (auto* t = toggle.get()) t->SetIsOnWithoutNotify(on);
    DNZQManager* bridge = DNZQManager::instance.get();
    // With no bridge the channel is unknown, and both extras are hidden.
    if (auto* b = m_fkBtn.get()) b->gameObject().SetActive(bridge && bridge->GetChannel("vivo"));
    if (auto* o = oppoText.get()) o->SetActive(bridge && bridge->GetChannel("oppo"));
}

void Settings::SwitchToggle(bool on) {
    SoundPlayer::ApplySound(on);
    // The "on" place mirrors the "off" place through the anchor: a knob laid out at x = -30 moves
    // to x = 30. Both coordinates are negated, so a vertical offset would flip as well.
    if (auto* knob = handleToggle.get()) knob->SetAnchoredPosition(on ? -_handlePosition : _handlePosition);
    if (auto* track = toggleBackground.get()) track->sprite = on ? backgroundOn : backgroundOff;
    if (auto* handle = handleImage.get()) handle->sprite = on ? handleOn : handleOff;
}

void Settings::ShowFKPanel(bool isActive) {
    if (auto* p = m_fkPanel.get()) p->SetActive(isActive);
}

void Settings::OpenUser() { platform::PublisherCore::OpenUserAgreement(); }

void Settings::OpenPrivacy() { platform::PublisherCore::OpenPrivacyPolicy(); }

void Settings::Quit() {
    // Read from the toggle, not from the sound player; a panel with no toggle stores 0.
    bool on = toggle && toggle->isOn();
    platform::Prefs::SetInt(kPrefKey, on ? 1 : 0);
    gameObject().SetActive(false);
}

void Settings::OnEnable() {
    DNZQManager* bridge = DNZQManager::instance.get();
    if (!bridge) return;
    bridge->OnHideZq();
    bridge->OnShowMSG("load_msg");
}

void Settings::OnDisable() {
    DNZQManager* bridge = DNZQManager::instance.get();
    if (!bridge) return;
    GameController* gc = GameController::instance.get();
    // The panel can also close away from an idle main menu, and then this advertisement stays
    // hidden; the other one is hidden in either case.
    if (gc && gc->MainMenuIdle()) bridge->OnShowZq();
    bridge->OnHideMSG("load_msg");
}
