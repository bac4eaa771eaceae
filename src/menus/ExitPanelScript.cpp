/*
 * Freezes game time while the panel is enabled and wires its three buttons, two of which hide it
 * and one of which quits the application. Hiding only deactivates the object; the clock and the
 * advertisements are put right in OnDisable, so closing the panel by another route restores them
 * too.
 */
#include "menus/ExitPanelScript.h"

#include "flow/GameController.h"
#include "game/GameData.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "services/DNZQManager.h"

void ExitPanelScript::RegisterFields(platform::Fields<ExitPanelScript>& f) {
    f.Add("m_closeBtn", &ExitPanelScript::m_closeBtn);
    f.Add("m_sureBtn", &ExitPanelScript::m_sureBtn);
    f.Add("m_cancelBtn", &ExitPanelScript::m_cancelBtn);
}

namespace {

platform::Button* ButtonAt(platform::Transform& root, const char* path) {
    platform::Transform* t = root.Find(path);
    return t ? t->gameObject().GetComponent<platform::Button>() : nullptr;
}

}  // namespace

void ExitPanelScript::Awake() {
    // The lookup overwrites whatever content put in these fields, and leaves null where the path
    // or its Button is absent.
    m_closeBtn = ButtonAt(transform(), "bg/close");
    m_sureBtn = ButtonAt(transform(), "bg/sure");
    m_cancelBtn = ButtonAt(transform(), "bg/cancel");
    platform::Ref<ExitPanelScript> self(this);
    // The listener holds a Ref and tests it, so a press that comes after the panel is gone does
    // nothing.
    auto hide = [self] {
        if (self) self->Hide();
    };
    if (auto* b = m_closeBtn.get()) {
        b->listeners.Clear();
        b->listeners.Add(hide);
    }
    if (auto* b = m_sureBtn.get()) {
        b->listeners.Clear();
        b->listeners.Add([] { platform::Application::Quit(); });
    }
    if (auto* b = m_cancelBtn.get()) {
        b->listeners.Clear();
        b->listeners.Add(hide);
    }
}

void ExitPanelScript::Hide() { gameObject().SetActive(false); }

void ExitPanelScript::OnEnable() {
    // Read before the scale is zeroed, or OnDisable would restore 0 and leave the game frozen.
    // Opened at 0.5, the panel runs at 0 and closes back to 0.5. Both steps come before the bridge
    // test, so the pause works without a bridge.
    timescaleRecord = platform::Time::timeScale();
    platform::Time::SetTimeScale(0);
    DNZQManager* bridge = DNZQManager::instance.get();
    if (!bridge) return;
    bridge->OnShowAdPlaque("exit_game", GameData::level);
    bridge->OnHideZq();
    bridge->OnShowMSG("load_msg");
}

void ExitPanelScript::OnDisable() {
    platform::Time::SetTimeScale(timescaleRecord);
    DNZQManager* bridge = DNZQManager::instance.get();
    if (!bridge) return;
    GameController* gc = GameController::instance.get();
    if (gc && gc->MainMenuIdle()) bridge->OnShowZq();
    bridge->OnHideMSG("load_msg");
}
