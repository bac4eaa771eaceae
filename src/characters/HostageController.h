#pragma once
#include <vector>

#include "level/StopMembers.h"
#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"

namespace platform {
class Animator;
class Collider;
class Material;
class Renderer;
class Timeline;
}  // namespace platform

/// A civilian at a stop: screams while awake, celebrates when the stop is cleared, and if
/// anything kills it the level is lost two seconds later. Never counted as a kill.
class HostageController : public StopHostage {
public:
    /// Switched to the "Level" clock at death.
    platform::Ref<platform::Timeline> timeComp;
    /// Has the trigger "celebrate" and the float "cType" (which celebration, 0 or 1).
    platform::Ref<platform::Animator> animComp;
    /// The living character's collider; disabled at death.
    platform::Ref<platform::Collider> colliderComp;
    /// The ragdoll parts, tagged "Character Body Part".
    std::vector<platform::Ref<platform::GameObject>> characterBodyParts;
    /// The body renderer, greyed out at death; its second material is the face.
    platform::Ref<platform::Renderer> rendererComp;
    /// True from waking until death.
    bool active = false;
    /// True once killed. A hostage that has not woken yet is neither active nor dead.
    bool dead = false;
    /// True once saved.
    bool celebrating = false;
    /// Scream effects, one spawned at a time 8 units above the hostage.
    std::vector<platform::Ref<platform::GameObject>> screams;
    /// Seconds to the next scream.
    float screamTimer = 0;
    /// Face shown while celebrating; may be empty.
    platform::Ref<platform::Material> happyFace;

    /// Seconds from a hostage's death to the level's failure.
    static constexpr float kFailDelay = 2;
    static constexpr float kScreamHeight = 8;

    /// Wakes the hostage: it starts screaming at once.
    void InitHostage() override;
    /// The stop is cleared: one celebration, screams stop.
    void Celebrate() override;
    /// Kills the hostage; the level fails 2 s later unless it is over by then.
    void CharacterHit();
    bool IsCharacterAlive() const override { return active; }

    static void RegisterFields(platform::Fields<HostageController>& f);

    void Update() override;

private:
    void UpdateBodyParts(bool active);
    void Scream();
};
