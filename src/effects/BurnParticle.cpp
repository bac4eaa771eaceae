#include "effects/BurnParticle.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Renderer.h"

namespace {

bool SitsOnParentSurface(const platform::Transform& mark) {
    const platform::Transform* parent = mark.parent();
    if (!parent) return false;
    const platform::MeshCollider* surface = parent->gameObject().GetComponent<platform::MeshCollider>();
    if (!surface) return false;
    const glm::vec3 at = mark.position();
    return glm::distance(at, platform::Physics::ClosestPoint(at, *surface)) < BurnParticle::kSurfaceTolerance;
}

}  // namespace

void BurnParticle::RegisterFields(platform::Fields<BurnParticle>& f) {
    f.Add("originalId", &BurnParticle::originalId);
    f.Add("totalTime", &BurnParticle::totalTime);
}

int BurnParticle::InstanceId(const platform::Object& object) {
    // Slot indices start at 0; shifting by one keeps 0 free as "no object".
    return static_cast<int>(object.id().index) + 1;
}

float BurnParticle::Tween(float startValue, float endValue, float time, float delay, float endTime) {
    if (time - delay < 0) return startValue;
    float p = std::clamp((time - delay) / endTime, 0.0f, 1.0f);
    float eased = p < 0.5f ? 2 * p * p : 1 - 0.5f * (2 - 2 * p) * (2 - 2 * p);
    return startValue + (endValue - startValue) * eased;
}

void BurnParticle::Awake() {
    burnRenderer = gameObject().GetComponent<platform::Renderer>();
    pBlock = platform::MaterialPropertyBlock();
    if (!burnRenderer) return;
    col = platform::Color(1, 0, 0, 1);
    if (originalId != InstanceId(gameObject()) && !SitsOnParentSurface(transform())) {
        platform::DestroyImmediate(&gameObject());
        return;
    }
    ApplyColour();
}

void BurnParticle::Update() {
    totalTime += platform::Time::deltaTime();
    if (totalTime > kLifetime) {
        platform::Destroy(&gameObject());
        return;
    }
    if (!burnRenderer) return;
    col.r = Tween(1, 0, totalTime, 0.2f, 0.2f);
    col.a = Tween(1, 0, totalTime, 1, 1);
    col.g = 0;
    col.b = 0;
    ApplyColour();
}

void BurnParticle::ApplyColour() {
    pBlock.SetColor("_BaseColor", col);
    pBlock.SetColor("_EmissionColor", col);
    if (platform::Renderer* r = burnRenderer.get()) r->SetPropertyBlock(pBlock);
}
