#pragma once
#include "platform/anim/Curve.h"
#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "screens/ScreenTweens.h"

/// When the three parts of a level-complete opening move, as the screen's template sets them: the
/// overlay's fade to its alpha, the ribbon untilting and unfolding (elastic), the title unfolding.
struct WinOpeningTimes {
    screens::ScreenTween overlay{Kestrove::Ease::OutQuad, 0, 0.3f, 0, 0.4f};
    screens::ScreenTween banner{Kestrove::Ease::Custom, 0.1f, 0.4f, 0, 1};
    screens::ScreenTween title{Kestrove::Ease::OutQuad, 0.25f, 0.05f, 0, 1};
    static void RegisterFields(platform::Fields<WinOpeningTimes>& f);
};

/// The plain level-complete panel. Each time it is shown it darkens the level, drops in the
/// ribbon and the title, and after a pause grows in the continue button, which loads the level
/// GameData::level (already advanced past the won one). Nothing in code shows it; content does.
///
/// For previews: activate the panel's object and step 1.4 s for the settled panel.
class WinController : public platform::Behaviour {
public:
    static void RegisterFields(platform::Fields<WinController>& f);
    static void RegisterMethods(platform::Methods<WinController>& m);

    /// Darkening layer; only its alpha is animated, to 0.4.
    platform::Ref<platform::Image> overlay;
    platform::Ref<platform::RectTransform> WinTextTransform;
    platform::Ref<platform::RectTransform> BannerTransform;
    /// Holder of the continue button, scaled in.
    platform::Ref<platform::RectTransform> ContinueTransform;
    platform::Ref<platform::Button> ContinueButton;
    platform::AnimationCurve ElasticCurve;
    /// The opening's timings (see WinOpeningTimes).
    WinOpeningTimes opening;
    /// The continue button growing in (elastic).
    screens::ScreenTween continueGrow{Kestrove::Ease::Custom, 0.7f, 0.7f, 0, 1};

    /// Bound to the continue button: loads the next level once and hides the panel.
    void ContinueGame();

    /// The opening sequence, every time the panel is shown.
    void OnEnable() override;
    void OnDisable() override;
};

/// Overlay, ribbon and title of a level-complete opening; shared with the win bonus screen,
/// which opens the same way with the same timings.
struct WinOpening {
    platform::Ref<platform::Image> overlay;
    platform::Ref<platform::RectTransform> banner;
    platform::Ref<platform::RectTransform> title;
    const platform::AnimationCurve* elastic = nullptr;
    WinOpeningTimes times;

    /// Puts the three in their start pose: overlay clear, ribbon tilted and squashed, title squashed.
    void Reset() const;
    /// Starts the three tweens.
    void Play() const;
};

/// Registers WinController with the type registry (for content). Idempotent.
void RegisterWinController();
