#pragma once
#include <glm/vec3.hpp>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"

namespace platform {
class Renderer;
}

/// One smoke-and-fire puff of a barrel's blast: it drifts outward, glows white, passes through
/// yellow, orange and red to black while its base turns smoke grey, shrinks away and removes itself
/// after 1.1 seconds. The timeline is evaluated by hand each frame; colours go through one property
/// block, so every puff shares one material.
class ExplosionParticle : public platform::Behaviour {
public:
    /// Working colour; only r, g and b are written, its alpha stays 0.
    platform::Color col{0, 0, 0, 0};
    platform::MaterialPropertyBlock pBlock;
    /// The puff's own renderer, looked up when it wakes; without one only the motion runs.
    platform::Ref<platform::Renderer> explosionRenderer;
    /// Age, seconds.
    float totalTime = 0;
    /// The rising variant: slower, and up instead of sideways. Set before the puff wakes.
    bool upwards = false;
    /// Base size drawn when the puff wakes; the timeline's size factor multiplies it.
    glm::vec3 scale{1};
    /// Unit direction of travel.
    glm::vec3 direction{0, 1, 0};
    /// Constant drift per 1/60 s.
    glm::vec3 antiGravity{0, 0.02f, 0};
    /// Speed along `direction`, units per 1/60 s.
    float speed = 0;

    static constexpr platform::Color BlackColor{0, 0, 0, 1};
    static constexpr platform::Color SmokeColor{0.34f, 0.34f, 0.34f, 1};
    static constexpr platform::Color WhiteColor{1, 1, 1, 1};
    static constexpr platform::Color YellowColor{1, 1, 0, 1};
    static constexpr platform::Color OrangeColor{1, 0.55f, 0, 1};
    static constexpr platform::Color RedColor{1, 0.22f, 0, 1};

    /// Age, seconds, at which a puff removes itself.
    static constexpr float kLifetime = 1.1f;

    /// Eases from `startValue` to `endValue`, starting at `delay` and lasting `endTime` seconds:
    /// `type` "in" (quadratic), "out", "inout", anything else linear.
    static float Tween(float startValue, float endValue, float time, float delay, float endTime,
                       const std::string& type);

    void Awake() override;
    void Update() override;

    static void RegisterFields(platform::Fields<ExplosionParticle>& f);

private:
    void ApplyTimeline(float t);
    void TweenColour(const platform::Color& from, const platform::Color& to, float t, float delay, float duration,
                     const std::string& type);
    void SetSize(float factor);
    void Move(float g);
};
