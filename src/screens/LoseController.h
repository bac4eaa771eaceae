#pragma once
#include "flow/GameController.h"
#include "flow/GameScreen.h"
#include "platform/anim/Curve.h"
#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/ScreenTweens.h"

/// The level-failed panel, shown by the game controller on a loss. It darkens the level, drops
/// in the title, grows in the retry button and requests the "level_fail" plaque: when it opens on
/// the channel "oppo", on retry on every other channel. Retry restarts the same level.
///
/// For previews: activate the panel's object and step 2.4 s for the settled panel.
class LoseController : public GameScreen {
public:
    static void RegisterFields(platform::Fields<LoseController>& f);
    static void RegisterMethods(platform::Methods<LoseController>& m);

    /// Darkening layer; only its alpha is animated, to 0.9.
    platform::Ref<platform::Image> overlay;
    platform::Ref<platform::RectTransform> FailTextTransform;
    /// Holder of the retry button, scaled in.
    platform::Ref<platform::RectTransform> RetryTransform;
    platform::Ref<platform::Button> RetryButton;
    platform::AnimationCurve ElasticCurve;
    /// Says what lost the level, and the advice under the retry button; both set when the panel opens.
    platform::Ref<platform::Text> reasonText;
    platform::Ref<platform::Text> hintText;
    /// The opening: the overlay darkening, the title unfolding, the retry button growing in (elastic).
    screens::ScreenTween overlayFade{Kestrove::Ease::OutQuad, 0, 0.35f, 0, 0.9f};
    screens::ScreenTween titleGrow{Kestrove::Ease::Custom, 1.1f, 0.4f, 0, 1};
    screens::ScreenTween retryGrow{Kestrove::Ease::Custom, 1.7f, 0.7f, 0, 1};

    /// Bound to the retry button: restarts the level once, hides the panel, sends "self_InGame".
    void RetryLevel();

    /// The texts for `reason` (no reason: the enemy one, the game's usual way to lose).
    void ShowReason(LoseReason reason);

    /// The opening sequence, every time the panel is shown.
    void OnEnable() override;
    /// Closes the bottom native advertisement the panel opened.
    void OnDisable() override;
};

/// Registers LoseController with the type registry (for content). Idempotent.
void RegisterLoseController();
