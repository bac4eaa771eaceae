#pragma once
#include <memory>

#include "flow/GameScreen.h"
#include "platform/anim/Curve.h"
#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tween/Tween.h"

/// The heads-up display of a running level: the current and next level numbers, the path
/// progress bar, the combo banner (2X, 3X, ... for kills in quick succession) and the tilted
/// headshot banner. The game controller owns one, resets it when a level has loaded and feeds
/// it every kill and headshot.
///
/// States a player sees, for previews: after ResetUI() the plain HUD; AddCombo() twice shows the
/// combo banner popping in at 2X; DoHeadShot() shows the headshot banner. Tweens then settle them
/// over the next 0.56 s (combo) and 0.28 s (headshot).
class IngameController : public GameScreen {
public:
    static void RegisterFields(platform::Fields<IngameController>& f);
    static void RegisterMethods(platform::Methods<IngameController>& m);

    platform::Ref<platform::Text> CurrentLevel;
    platform::Ref<platform::Text> NextLevel;
    /// Filled from 0 to 1 with the player's progress along the path.
    platform::Ref<platform::Image> ProgressBar;
    platform::Ref<platform::Text> ComboAmount;
    /// Scaled for the combo pop.
    platform::Ref<platform::RectTransform> ComboAmountTransform;
    /// The combo banner, shown and hidden as a whole.
    platform::Ref<platform::RectTransform> ComboTransform;
    platform::Ref<platform::CanvasGroup> ComboCanvasGroup;
    /// The headshot banner; carries the label that shows the count.
    platform::Ref<platform::RectTransform> HeadshotTransform;
    platform::Ref<platform::CanvasGroup> HeadshotCanvas;
    /// Ease of both pops: 0 at the start to 1 at the end, usually overshooting.
    platform::AnimationCurve elasticCurve;

    /// Kills in the current combo; 0 when none.
    int currentCombo = 0;
    /// Seconds left in the combo window; counts down every frame and may go negative.
    float comboTime = 0;
    /// The running combo pop or fade; null when neither runs.
    std::shared_ptr<Kestrove::Tween> comboTween;
    /// The running headshot pop or fade (or the wait before the fade); null when none.
    std::shared_ptr<Kestrove::Tween> headshotTween;
    /// False while the headshot pop runs, true once the banner has settled.
    bool canCancelHeadshot = false;

    // Timings, from the template.
    /// Seconds a kill keeps the combo open.
    float comboWindow = 0.5f;
    /// The combo count and the headshot banner pop in from `popScale` to 1 (elastic) in these seconds.
    float comboPopSeconds = 0.56f;
    float headshotPopSeconds = 0.28f;
    float popScale = 1.2f;
    /// Both then fade out over `fadeSeconds` after `fadeDelay`.
    float fadeDelay = 0.3f;
    float fadeSeconds = 0.5f;
    /// The headshot banner leans by up to this many degrees either way.
    float headshotTiltDegrees = 3;

    /// One enemy killed: raises the combo; from the second kill on, shows and pops the banner.
    void AddCombo();
    /// The killed enemy was hit in the head: shows the banner with the level's headshot count,
    /// unless the banner is still popping from the previous headshot.
    void DoHeadShot();
    /// Level numbers from GameData::level, an empty bar, both banners hidden, no combo.
    void ResetUI();
    void ResetScreen() override { ResetUI(); }
    /// Starts the headshot pop, then the wait and the fade.
    void makeHeadShotTween();

    /// Listens to kills and headshots from now until destroyed.
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    int killListener_ = 0;
    int headshotListener_ = 0;
    void ShowLevelNumbers();
    void UpdateProgress();
    void StartComboFade();
    void StartHeadshotFade();
};

/// Registers IngameController with the type registry (for content). Idempotent.
void RegisterIngameController();
