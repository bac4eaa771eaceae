#pragma once
// Which kinds of objects meet in the broadphase. Static and kinematic colliders never touch each
// other (nothing would respond), but triggers must see kinematic bodies too (a player walking into
// a finish line), which Bullet's default filters do not allow.
namespace platform::detail {

inline constexpr int kGroupStatic = 1 << 0;
inline constexpr int kGroupKinematic = 1 << 1;
inline constexpr int kGroupDynamic = 1 << 2;
inline constexpr int kGroupTriggerStatic = 1 << 3;  // a trigger without a body
inline constexpr int kGroupTriggerBody = 1 << 4;    // a trigger moving with a body

inline constexpr int kMaskStatic = kGroupDynamic | kGroupTriggerBody;
inline constexpr int kMaskKinematic = kGroupDynamic | kGroupTriggerStatic | kGroupTriggerBody;
inline constexpr int kMaskDynamic =
    kGroupStatic | kGroupKinematic | kGroupDynamic | kGroupTriggerStatic | kGroupTriggerBody;
inline constexpr int kMaskTriggerStatic = kGroupKinematic | kGroupDynamic | kGroupTriggerBody;
inline constexpr int kMaskTriggerBody = kMaskDynamic;

}  // namespace platform::detail
