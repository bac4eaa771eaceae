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

constexpr float kBaseScale = 2.4f;
constexpr float kStartSize = 1.5f;
constexpr float kStartOffset = 0.7f;
constexpr float kRisingSpeedFactor = 0.3f;
constexpr float kSpeedKept = 0.89f;  // per 1/60 s
constexpr float kWander = 0.1f;

glm::vec3 Normalised(const glm::vec3& v) {
    // A draw or a wander that cancels out exactly would leave nothing to normalise; head up instead.
    float length = glm::length(v);
    return length > 0 ? v / length : glm::vec3(0, 1, 0);
}

glm::vec3 RandomSpread() {
    return Normalised(glm::vec3(Random::Range(-1.0f, 1.0f), Random::Range(-0.2f, 0.2f), Random::Range(-1.0f, 1.0f)));
}

glm::vec3 RandomRise() {
    return Normalised(glm::vec3(Random::Range(-0.2f, 0.2f), Random::Range(1.0f, 2.0f), Random::Range(-0.2f, 0.2f)));
}

}  // namespace

void ExplosionParticle::RegisterFields(platform::Fields<ExplosionParticle>& f) {
    f.Add("totalTime", &ExplosionParticle::totalTime);
    f.Add("upwards", &ExplosionParticle::upwards);
    f.Add("antiGravity", &ExplosionParticle::antiGravity);
}

float ExplosionParticle::Tween(float startValue, float endValue, float time, float delay, float endTime,
                               const std::string& type) {
    if (time - delay < 0) return startValue;
    float p = std::clamp((time - delay) / endTime, 0.0f, 1.0f);
    float eased = p;
    if (type == "in") {
        eased = p * p;
    } else if (type == "out") {
        eased = 1 - (1 - p) * (1 - p);
    } else if (type == "inout") {
        eased = p < 0.5f ? 2 * p * p : 1 - 0.5f * (2 - 2 * p) * (2 - 2 * p);
    }
    return startValue + (endValue - startValue) * eased;
}

void ExplosionParticle::Awake() {
    explosionRenderer = gameObject().GetComponent<platform::Renderer>();
    pBlock = platform::MaterialPropertyBlock();
    if (platform::Renderer* r = explosionRenderer.get()) {
        pBlock.SetColor("_DiffColor", BlackColor);
        pBlock.SetColor("_EmissionColor", BlackColor);
        pBlock.SetColor("_FresnelColor", WhiteColor);
        pBlock.SetFloat("_FresnelStrength", 0.2f);
        r->SetPropertyBlock(pBlock);
    }
    scale = kBaseScale * glm::vec3(Random::Range(1.0f, 1.3f), Random::Range(1.0f, 1.3f), Random::Range(1.0f, 1.3f));
    SetSize(kStartSize);
    float u1 = Random::value();
    float u2 = Random::value();
    float u3 = Random::value();
    transform().SetEulerAngles(360.0f * glm::vec3(u1, u2, u3));
    speed = kBaseScale * Random::Range(0.36f, 0.47f);
    if (upwards) {
        direction = RandomRise();
        speed *= kRisingSpeedFactor;
    } else {
        direction = RandomSpread();
    }
    transform().Translate(kStartOffset * direction);
}

void ExplosionParticle::Update() {
    totalTime += platform::Time::deltaTime();
    if (platform::Renderer* r = explosionRenderer.get()) {
        ApplyTimeline(totalTime);
        r->SetPropertyBlock(pBlock);
    }
    Move(platform::Time::deltaTime() * 60);
    // Also without a renderer: a puff that never left would pile up with every blast.
    if (totalTime >= kLifetime) platform::Destroy(&gameObject());
}

void ExplosionParticle::ApplyTimeline(float t) {
    if (t < 0.02f) return;
    if (t < 0.1f) {
        pBlock.SetColor("_EmissionColor", WhiteColor);
        TweenColour(WhiteColor, YellowColor, t, 0.02f, 0.08f, "l");
        pBlock.SetColor("_FresnelColor", col);
        pBlock.SetFloat("_FresnelStrength", 1);
        SetSize(Tween(1.5f, 2.2f, t, 0.02f, 0.08f, "out"));
        return;
    }
    if (t >= kLifetime) return;
    if (t >= 0.6f) {
        SetSize(Tween(1, 0.001f, t, 0.6f, 0.5f, "in"));
        return;
    }
    SetSize(Tween(2.2f, 1, t, 0.1f, 0.5f, "inout"));
    if (t < 0.2f) {
        TweenColour(WhiteColor, YellowColor, t, 0.1f, 0.1f, "l");
        pBlock.SetColor("_EmissionColor", col);
        TweenColour(YellowColor, OrangeColor, t, 0.1f, 0.1f, "l");
        pBlock.SetColor("_FresnelColor", col);
    } else if (t < 0.3f) {
        TweenColour(YellowColor, OrangeColor, t, 0.2f, 0.1f, "l");
        pBlock.SetColor("_EmissionColor", col);
        TweenColour(OrangeColor, RedColor, t, 0.2f, 0.1f, "l");
        pBlock.SetColor("_FresnelColor", col);
    } else if (t < 0.4f) {
        TweenColour(OrangeColor, RedColor, t, 0.3f, 0.1f, "l");
        pBlock.SetColor("_EmissionColor", col);
        TweenColour(RedColor, BlackColor, t, 0.3f, 0.1f, "l");
        pBlock.SetColor("_FresnelColor", col);
    } else if (t < 0.5f) {
        TweenColour(RedColor, BlackColor, t, 0.4f, 0.2f, "l");
        pBlock.SetColor("_EmissionColor", col);
        pBlock.SetFloat("_FresnelStrength", Tween(1, 2, t, 0.4f, 0.1f, "in"));
    } else {
        TweenColour(RedColor, BlackColor, t, 0.4f, 0.2f, "l");
        pBlock.SetColor("_EmissionColor", col);
        TweenColour(BlackColor, SmokeColor, t, 0.4f, 0.2f, "inout");
        pBlock.SetColor("_DiffColor", col);
    }
}

void ExplosionParticle::TweenColour(const Color& from, const Color& to, float t, float delay, float duration,
                                    const std::string& type) {
    col.r = Tween(from.r, to.r, t, delay, duration, type);
    col.g = Tween(from.g, to.g, t, delay, duration, type);
    col.b = Tween(from.b, to.b, t, delay, duration, type);
}

void ExplosionParticle::SetSize(float factor) { transform().SetLocalScale(factor * scale); }

void ExplosionParticle::Move(float g) {
    transform().Translate(g * (speed * direction + antiGravity));
    speed -= g * (speed - kSpeedKept * speed);
    glm::vec3 wander(Random::Range(-kWander, kWander), Random::Range(-kWander, kWander),
                     Random::Range(-kWander, kWander));
    direction = Normalised(direction + g * wander);
}
