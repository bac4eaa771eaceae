#pragma once
#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"
#include "platform/ui/RectTransform.h"

/// A loading icon that turns clockwise on screen at 240 degrees per second of scaled game time,
/// so it stands still while the game speed is 0.
class Loadingspinner : public platform::Behaviour {
public:
    static void RegisterFields(platform::Fields<Loadingspinner>& f);

    /// The rectangle that turns; its own object's when content does not name one.
    platform::Ref<platform::RectTransform> rect;

    /// Degrees per second about the screen axis (negative: clockwise).
    static constexpr float kDegreesPerSecond = -240;

    void Awake() override;
    void Update() override;
};

/// Registers Loadingspinner with the type registry (for content). Idempotent.
void RegisterLoadingspinner();
