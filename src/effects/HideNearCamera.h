#pragma once
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/TypeRegistry.h"

/// Hides the renderers of its object while it is nearer the main camera than `distance`, so that
/// a nail leaving the gun, or one in a wall the player walks past, never fills the view.
class HideNearCamera : public platform::Behaviour {
public:
    static void RegisterFields(platform::Fields<HideNearCamera>& f);

    /// World units from the camera within which the object is not drawn.
    float distance = 0;

    /// Whether the object is drawn now (as of the last LateUpdate).
    bool shown() const { return shown_; }

    /// At once: a nail is drawn in the frame it is fired in, before it has ever updated.
    void OnEnable() override;
    /// After the camera has moved this frame.
    void LateUpdate() override;
    void OnDisable() override;

private:
    void Refresh();
    void Show(bool on);
    bool shown_ = true;
};

/// Registers HideNearCamera. Idempotent.
void RegisterHideNearCamera();
