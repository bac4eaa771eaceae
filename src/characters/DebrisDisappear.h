#pragma once
#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"

/// A debris piece: when it appears it leaves its parent (keeping its world pose), greys out, shrinks
/// and removes itself 1.8 s later.
class DebrisDisappear : public platform::Behaviour {
public:
    static void RegisterFields(platform::Fields<DebrisDisappear>& f);

    /// The object whose renderers grey out; empty: the piece's own object.
    platform::Ref<platform::GameObject> currentObject;
    /// Whether the piece greys out before it shrinks.
    bool grey = true;

    /// Tweens "greyout" from 1 to 0.01 (after 0.3 s, over 0.5 s), ending at 0.08. Only when `grey`.
    void GreyOut();
    /// Shrinks the piece to nothing (after 1.3 s, over 0.5 s), then removes it.
    void ScaleDown();

    void Awake() override;
};

/// Registers DebrisDisappear (for content). Idempotent.
void RegisterDebrisDisappear();
