/*
 * Runs one puff from waking to removal. Awake draws its size, rotation, speed and direction at
 * random and writes the starting look; Update then ages it, applies the timeline row for that age
 * and moves it. Material values gather in one property block that is handed to the renderer again
 * each frame, while size goes straight to the transform. The upwards flag is read only in Awake,
 * so it must be set before the puff wakes.
 */
#include "effects/ExplosionParticle.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Renderer.h"

namespace {

using platform::Color;
using platform::Random;

glm::vec3 Normalised(const glm::vec3& v) {
    // A draw or a wander that cancels out exactly would leave nothing to normalise; head up instead.
    float length = glm::length(v);
    return length > 0 ? v / length : glm::vec3(0, 1, 0);
}

glm::vec3 RandomSpread() {
    // The vertical range is a fifth of the sideways ones, which keeps most draws close to
    // horizontal.
    return Normalised(glm::vec3(Random::Range(-1.0f, 1.0f), Random::Range(-0.2f, 0.2f), Random::Range(-1.0f, 1.0f)));
}

glm::vec3 RandomRise() {
    // At least 1 up against at most 0.2 on each side axis keeps the direction within about 16
    // degrees of vertical.
    return Normalised(glm::vec3(Random::Range(-0.2f, 0.2f), Random::Range(1.0f, 2.0f), Random::Range(-0.2f, 0.2f)));
}

Kestrove::Ease EaseNamed(const std::string& type) {
    if (type == "in") return Kestrove::Ease::InQuad;
    if (type == "inout") return Kestrove::Ease::InOutQuad;
    return Kestrove::Ease::Linear;
}

/// 1 - (1 - p)^2: the tween engine's OutQuad is another curve.
const platform::AnimationCurve& OutQuadCurve() {
    // Leaving the first key with slope 2 and reaching the second with slope 0 makes the cubic
    // between them collapse to that parabola: p = 0.5 gives 0.75.
    static const platform::AnimationCurve curve({{0, 0, 0, 2}, {1, 1, 0, 0}});
    return curve;
}

}  // namespace

void ExplosionParticle::RegisterFields(platform::Fields<ExplosionParticle>& f) {
    f.Add("totalTime", &ExplosionParticle::totalTime);
    f.Add("upwards", &ExplosionParticle::upwards);
    f.Add("antiGravity", &ExplosionParticle::antiGravity);
    f.Add("start", &ExplosionParticle::start);
    f.Add("timeline", &ExplosionParticle::timeline);
    f.Add("lifetime", &ExplosionParticle::lifetime);
    f.Add("startSize", &ExplosionParticle::startSize);
    f.Add("baseScale", &ExplosionParticle::baseScale);
    f.Add("sizeSpread", &ExplosionParticle::sizeSpread);
    f.Add("speedRange", &ExplosionParticle::speedRange);
    f.Add("risingSpeed", &ExplosionParticle::risingSpeed);
    f.Add("speedKept", &ExplosionParticle::speedKept);
    f.Add("wander", &ExplosionParticle::wander);
    f.Add("startOffset", &ExplosionParticle::startOffset);
}

float ExplosionParticle::Tween(float startValue, float endValue, float time, float delay, float endTime,
                               const std::string& type) {
    ValueChange change;
    change.from = startValue;
    change.to = endValue;
    change.delay = delay;
    change.duration = endTime;
    // The "out" type is caught here because EaseNamed does not know it and would return Linear.
    change.ease = type == "out" ? Kestrove::Ease::Custom : EaseNamed(type);
    if (type == "out") change.curve = OutQuadCurve();
    return change.At(time);
}

void ExplosionParticle::Awake() {
    explosionRenderer = gameObject().GetComponent<platform::Renderer>();
    pBlock = platform::MaterialPropertyBlock();
    if (platform::Renderer* r = explosionRenderer.get()) {
        // A size entry among the starting values does not last, since SetSize(startSize) below
        // overwrites it.
        Apply(start, 0, false);
        r->SetPropertyBlock(pBlock);
    }
    // Must come before SetSize, which multiplies by it. With baseScale 2.4 and sizeSpread 1.3,
    // each axis lands between 2.4 and 3.12.
    scale = baseScale * glm::vec3(Random::Range(1.0f, sizeSpread), Random::Range(1.0f, sizeSpread),
                                  Random::Range(1.0f, sizeSpread));
    SetSize(startSize);
    // Separate statements fix the order of the three draws; as arguments of one call their order
    // would be unspecified.
    float u1 = Random::value();
    float u2 = Random::value();
    float u3 = Random::value();
    transform().SetEulerAngles(360.0f * glm::vec3(u1, u2, u3));
    // With the default tuning this is 0.864 to 1.128 units per 1/60 s, and about 0.26 to 0.34 for
    // a rising puff.
    speed = baseScale * Random::Range(speedRange.x, speedRange.y);
    if (upwards) {
        direction = RandomRise();
        speed *= risingSpeed;
    } else {
        direction = RandomSpread();
    }
    transform().Translate(startOffset * direction);
}

void ExplosionParticle::Update() {
    totalTime += platform::Time::deltaTime();
    if (platform::Renderer* r = explosionRenderer.get()) {
        // Past the last row nothing new is written, and the block keeps the values it was last
        // given.
        if (const EffectStage* stage = EffectStage::For(timeline, totalTime)) Apply(*stage, totalTime, true);
        r->SetPropertyBlock(pBlock);
    }
    // Motion is tuned per 1/60 s, so a frame of 1/30 s passes 2.
    Move(platform::Time::deltaTime() * 60);
    // Also without a renderer: a puff that never left would pile up with every blast.
    if (totalTime >= lifetime) platform::Destroy(&gameObject());
}

void ExplosionParticle::Apply(const EffectStage& stage, float t, bool workingColour) {
    for (const ColourChange& change : stage.colours) {
        const Color c = change.At(t);
        pBlock.SetColor(change.property, c);
        if (workingColour) col = {c.r, c.g, c.b, col.a};
    }
    for (const ValueChange& change : stage.values) {
        // Compares the text, as property is a std::string; a size change never reaches the
        // property block.
        if (change.property == kSize) SetSize(change.At(t));
        else pBlock.SetFloat(change.property, change.At(t));
    }
}

// Works from the base size each time, so successive factors replace one another instead of
// compounding.
void ExplosionParticle::SetSize(float factor) { transform().SetLocalScale(factor * scale); }

void ExplosionParticle::Move(float g) {
    transform().Translate(g * (speed * direction + antiGravity));
    // The loss grows linearly with the step: at speedKept 0.89 a step of 1 keeps 0.89 of the speed
    // and a step of 2 keeps 0.78.
    speed -= g * (speed - speedKept * speed);
    glm::vec3 turn(Random::Range(-wander, wander), Random::Range(-wander, wander), Random::Range(-wander, wander));
    // Back to unit length, so that wandering turns the puff without changing how fast it travels.
    direction = Normalised(direction + g * turn);
}
