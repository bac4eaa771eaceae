#pragma once
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "effects/EffectStage.h"
#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"

namespace platform {
class Renderer;
}

/// One smoke-and-fire puff of a barrel's blast: it drifts outward, glows white, passes through
/// yellow, orange and red to black while its base turns smoke grey, shrinks away and removes itself
/// after `lifetime` seconds. Its look is its template's: the colours it wakes with (`start`) and a
/// timeline of eased changes (`timeline`), evaluated by hand each frame; colours go through one
/// property block, so every puff shares one material.
class ExplosionParticle : public platform::Behaviour {
public:
    /// Working colour: red, green and blue of the last timeline colour written; alpha stays 0.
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

    /// The material colours and floats written when the puff wakes (evaluated at age 0).
    EffectStage start;
    /// Rows by age; a value change named `kSize` sets the size factor instead of a material float.
    std::vector<EffectStage> timeline;
    /// Age, seconds, at which a puff removes itself.
    float lifetime = 1.1f;
    /// Size factor on waking.
    float startSize = 1.5f;
    /// The base size is this times a random 1 to `sizeSpread` per axis.
    float baseScale = 2.4f;
    float sizeSpread = 1.3f;
    /// The starting speed is `baseScale` times a random number in this range, per 1/60 s.
    glm::vec2 speedRange{0.36f, 0.47f};
    /// The rising variant's share of that speed.
    float risingSpeed = 0.3f;
    /// Share of the speed kept per 1/60 s.
    float speedKept = 0.89f;
    /// Largest random turn of the direction per 1/60 s, per axis.
    float wander = 0.1f;
    /// How far along its direction a puff starts from the blast.
    float startOffset = 0.7f;

    static constexpr const char* kSize = "size";

    /// Eases from `startValue` to `endValue`, starting at `delay` and lasting `endTime` seconds:
    /// `type` "in" (quadratic), "out", "inout", anything else linear.
    static float Tween(float startValue, float endValue, float time, float delay, float endTime,
                       const std::string& type);

    void Awake() override;
    void Update() override;
    static void RegisterFields(platform::Fields<ExplosionParticle>& f);

private:
    void Apply(const EffectStage& stage, float t, bool workingColour);
    void SetSize(float factor);
    void Move(float g);
};
