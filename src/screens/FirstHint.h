#pragma once
#include "platform/anim/Curve.h"
#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"
#include "platform/ui/RectTransform.h"

/// The first minute's hints, on the first level only: a finger where to tap, from the start of the
/// level until the first shot; then, after the first kill that was not a headshot, one line saying
/// headshots pay more. Each is shown once ever: the preferences keep that it was seen.
class FirstHint : public platform::Behaviour {
public:
    static void RegisterFields(platform::Fields<FirstHint>& f);

    /// Preference keys (integers, 1 once seen).
    static constexpr const char* kTapSeenKey = "hintTapSeen";
    static constexpr const char* kHeadshotSeenKey = "hintHeadshotSeen";

    /// The finger and its caption, bobbing by `bob` (reference pixels over one period of `bobSeconds`).
    platform::Ref<platform::RectTransform> finger;
    platform::AnimationCurve bob;
    float bobSeconds = 0.8f;
    /// The "headshots pay more" line, shown for `lineSeconds`.
    platform::Ref<platform::RectTransform> headshotLine;
    float lineSeconds = 2.5f;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnShot();
    void OnKill(bool headshot);
    bool TapHintWanted() const;

    int shotListener_ = 0;
    int killListener_ = 0;
    float bobTime_ = 0;
    float lineLeft_ = 0;
    glm::vec2 fingerHome_{0};
    bool homeKnown_ = false;
};

/// Registers FirstHint with the type registry (for content). Idempotent.
void RegisterFirstHint();
