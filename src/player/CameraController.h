#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"

namespace Kestrove {
class Tween;
}

/// Sits on the game camera below the player's rig and adds two effects to the rig's pose: a smooth
/// turn toward a focus target (and back), and a short shake. Works in local space relative to the
/// rig; the local pose at start is the rest pose.
class CameraController : public platform::Behaviour {
public:
    static void RegisterFields(platform::Fields<CameraController>& f);

    /// The controller shakes are sent to: the first to wake. Null once it is destroyed.
    static platform::Ref<CameraController> instance;

    /// Seconds of shake left; 0 means none.
    float screenShakeTimer = 0;
    /// Rest pose: the local pose when the component first started.
    glm::vec3 startPos{0};
    glm::quat startRot{1, 0, 0, 0};
    /// The rig-level rotation when the focus target last changed.
    glm::quat focusRootRot{1, 0, 0, 0};
    /// The running blend toward the latest focus, or none.
    std::shared_ptr<Kestrove::Tween> focusTween;
    /// Blend weight from focusRootRot to the new aim, 0..1.
    float onTarget = 1;
    /// While false the camera stops following focus targets (the player is dead).
    bool active = true;

    /// Blend duration in seconds when the focus target changes.
    static constexpr float kFocusBlendSeconds = 0.3f;

    /// How far along the path ahead of the player the camera looks while the player walks, world
    /// units; 0 keeps the camera looking along the rig. Turns the view into a corner's exit before
    /// the rig has turned.
    float lookAheadDistance = 0;
    /// The point on the path the camera looks toward when it has no focus target (world), and how
    /// much of the turn toward it to take, 0..1. Set by the player every frame it rides.
    void SetLookAhead(const glm::vec3& point, float weight);
    /// The turn about the world's up that the look-ahead adds to the rig this frame; none (exactly)
    /// below kLookAheadNoTurn radians.
    glm::quat LookAheadTurn() const;
    static constexpr float kLookAheadNoTurn = 1e-4f;

    /// Moves the camera by `offset` (world units) off where it would be, until set again; a punch-in
    /// toward a kill. Taken back while the camera is off (the player is dead).
    void SetPunch(const glm::vec3& offset);
    const glm::vec3& punch() const { return punch_; }
    /// The part of the local position that is the punch, as last applied (rig space).
    const glm::vec3& appliedPunch() const { return appliedPunch_; }

    const platform::Ref<platform::GameObject>& focusTarget() const { return focusTarget_; }
    /// Writing a different object starts a 0.3-s blend toward it; none means the rest direction.
    void SetFocusTarget(platform::Ref<platform::GameObject> value);

    /// Raises the remaining shake to `newScreenShakeTime` seconds; never shortens it.
    void UpdateScreenShake(float newScreenShakeTime);
    /// Ends the shake and puts the camera back to its rest pose.
    void StopScreenShake();
    /// Runs only the shake step.
    void UpdateEffects();

    void Awake() override;
    void Start() override;
    /// After the player has moved this frame, so the camera never lags the rig.
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    platform::Ref<platform::GameObject> focusTarget_;
    glm::vec3 lookAheadPoint_{0};
    float lookAheadWeight_ = 0;
    glm::vec3 punch_{0};
    glm::vec3 appliedPunch_{0};
    void StartFocusBlend();
    void ShakeStep();
    void EndShake();
    void PunchStep();
    void FocusStep();
    float ClockDeltaTime() const;
};
