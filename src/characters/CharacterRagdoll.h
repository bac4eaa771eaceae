#pragma once
#include <vector>

#include "platform/core/Ref.h"

namespace platform {
class Animator;
class Collider;
class GameObject;
class Renderer;
class Timeline;
}  // namespace platform

/// The pieces enemies and hostages share: the ragdoll switch of their body parts and the
/// grey-out of their renderers at death.
namespace CharacterRagdoll {

/// The key of the global clock dead characters follow.
inline constexpr const char* kLevelClock = "Level";

/// `active` false: every part kinematic without gravity, following the animation. True: the
/// parts fall as a ragdoll from rest. Parts are handled in list order; missing ones are skipped.
void UpdateBodyParts(const std::vector<platform::Ref<platform::GameObject>>& parts, bool active);

/// What every character does as it dies: its timeline follows the "Level" clock, its animator and
/// its living collider stop, and its body parts fall as a ragdoll. Missing pieces are skipped.
void GoLimp(const platform::Ref<platform::Timeline>& timeline, const platform::Ref<platform::Animator>& animator,
            const platform::Ref<platform::Collider>& collider,
            const std::vector<platform::Ref<platform::GameObject>>& parts);

/// Tweens the float property "greyout" of `renderer` from 1 to 0.01 in 0.5 s (OutCubic), through
/// its property override block, and leaves it at 0.01.
void GreyOut(const platform::Ref<platform::Renderer>& renderer);

/// Sets the float property "greyout" through the renderer's override block, keeping its other overrides.
void SetGreyout(platform::Renderer& renderer, float value);

}  // namespace CharacterRagdoll
