#pragma once
#include "platform/core/GameObject.h"

/// The way dropped accessories and debris leave: a grey-out of every renderer of `target` from 1 to
/// 0.01 (after 0.3 s, over 0.5 s, ending at 0.08), and a shrink of `object` to nothing (after 1.3 s,
/// over 0.5 s) that then removes it with everything under it. Both are tweens that stop harmlessly
/// when their object is gone first.
namespace FadeAway {
inline constexpr float kGreyDelay = 0.3f;
inline constexpr float kGreyTime = 0.5f;
inline constexpr float kGreyEnd = 0.01f;
inline constexpr float kGreyFinal = 0.08f;
inline constexpr float kShrinkDelay = 1.3f;
inline constexpr float kShrinkTime = 0.5f;

void GreyOut(const platform::Ref<platform::GameObject>& target);
void ScaleDown(const platform::Ref<platform::GameObject>& object);
/// Sets the float "greyout" of every renderer of `target` and its children, keeping their other overrides.
void SetGreyout(platform::GameObject& target, float value);
}  // namespace FadeAway
