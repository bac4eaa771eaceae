#pragma once
#include <glm/vec2.hpp>

#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Toggle.h"
#include "services/SoundPlayer.h"

/// The settings panel: the sound switch (kept in the preference "Toggle", 1 on, 0 off, saved only
/// by the close button), the agreement and privacy links and the channel-dependent extras.
class Settings : public platform::Behaviour {
public:
    static void RegisterFields(platform::Fields<Settings>& f);
    static void RegisterMethods(platform::Methods<Settings>& m);

    platform::Ref<platform::Toggle> toggle;
    platform::Ref<platform::RectTransform> handleToggle;  ///< the knob; laid out at its "off" place
    platform::Ref<platform::Image> toggleBackground;
    platform::Ref<platform::Image> handleImage;
    platform::Ref<platform::Sprite> backgroundOn;
    platform::Ref<platform::Sprite> backgroundOff;
    platform::Ref<platform::Sprite> handleOn;
    platform::Ref<platform::Sprite> handleOff;
    platform::Ref<platform::Button> m_fkBtn;  ///< feedback; only on "vivo"
    platform::Ref<platform::GameObject> m_fkPanel;
    platform::Ref<platform::Button> m_sureBtn;
    platform::Ref<platform::GameObject> oppoText;  ///< notice shown only on "oppo"

    /// The preference key of the sound choice.
    static constexpr const char* kPrefKey = SoundPlayer::kSoundPref;

    /// Sound effects and music on or off, with the switch's pictures and knob to match.
    void SwitchToggle(bool on);
    void ShowFKPanel(bool isActive);
    void OpenUser();
    void OpenPrivacy();
    /// The close button: stores the sound choice and hides the panel.
    void Quit();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    glm::vec2 _handlePosition{0};
};
