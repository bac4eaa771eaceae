#pragma once
#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"

/// The game's own exit confirmation: pauses the game (time scale 0) while shown and puts the
/// earlier time scale back when hidden. Its buttons are found under it at "bg/close", "bg/sure"
/// and "bg/cancel".
class ExitPanelScript : public platform::Behaviour {
public:
    static void RegisterFields(platform::Fields<ExitPanelScript>& f);

    platform::Ref<platform::Button> m_closeBtn;
    platform::Ref<platform::Button> m_sureBtn;
    platform::Ref<platform::Button> m_cancelBtn;
    /// The time scale before the panel opened.
    float timescaleRecord = 1;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Hide();
};
