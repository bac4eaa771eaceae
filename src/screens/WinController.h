#pragma once
#include "platform/anim/Curve.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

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

    /// Bound to the continue button: loads the next level once and hides the panel.
    void ContinueGame();

    /// The opening sequence, every time the panel is shown.
    void OnEnable() override;
};

/// Overlay, ribbon and title of a level-complete opening; shared with the win bonus screen,
/// which opens the same way with the same timings.
struct WinOpening {
    platform::Ref<platform::Image> overlay;
    platform::Ref<platform::RectTransform> banner;
    platform::Ref<platform::RectTransform> title;
    const platform::AnimationCurve* elastic = nullptr;

    /// Puts the three in their start pose: overlay clear, ribbon tilted and squashed, title squashed.
    void Reset() const;
    /// Starts the three tweens (overlay 0 to 0.4 over 0.3 s, ribbon from 0.1 s, title at 0.25 s).
    void Play() const;
};

/// Registers WinController with the type registry (for content). Idempotent.
void RegisterWinController();
