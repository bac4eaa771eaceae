/*
 * Ages a burn mark and drives its colour. Awake decides whether the mark may live at all; Update
 * then advances totalTime, reads red from glow and alpha from fade at that age, and ApplyColour
 * passes the result to the renderer through a property block.
 */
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

// Looks at the direct parent only: no parent, or a parent without a mesh collider, counts as not
// sitting on a surface. At a tolerance of 0.04, a mark 0.03 away passes and one 0.05 away fails.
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
    f.Add("startColour", &BurnParticle::startColour);
    f.Add("glow", &BurnParticle::glow);
    f.Add("fade", &BurnParticle::fade);
    f.Add("lifetime", &BurnParticle::lifetime);
}

int BurnParticle::InstanceId(const platform::Object& object) {
    // Slot indices start at 0; shifting by one keeps 0 free as "no object".
    return static_cast<int>(object.id().index) + 1;
}

float BurnParticle::Tween(float startValue, float endValue, float time, float delay, float endTime) {
    ValueChange change;
    change.from = startValue;
    change.to = endValue;
    change.delay = delay;
    change.duration = endTime;
    change.ease = Kestrove::Ease::InOutQuad;
    return change.At(time);
}

void BurnParticle::Awake() {
    burnRenderer = gameObject().GetComponent<platform::Renderer>();
    pBlock = platform::MaterialPropertyBlock();
    if (!burnRenderer) return;
    col = startColour;
    // The original is spared the surface test, so it can be kept anywhere. With originalId at 0 no
    // mark matches, and each one is tested.
    if (originalId != InstanceId(gameObject()) && !SitsOnParentSurface(transform())) {
        platform::DestroyImmediate(&gameObject());
        return;
    }
    ApplyColour();
}

void BurnParticle::Update() {
    totalTime += platform::Time::deltaTime();
    // The age test comes before the renderer test, so a mark without a renderer still expires.
    // With a lifetime of 2, a mark aged exactly 2 lives on until the next frame that adds time.
    if (totalTime > lifetime) {
        platform::Destroy(&gameObject());
        return;
    }
    if (!burnRenderer) return;
    col.r = glow.At(totalTime);
    col.a = fade.At(totalTime);
    col.g = startColour.g;
    col.b = startColour.b;
    ApplyColour();
}

void BurnParticle::ApplyColour() {
    // Both properties get the same colour, so the surface and its emission darken together.
    pBlock.SetColor("_BaseColor", col);
    pBlock.SetColor("_EmissionColor", col);
    if (platform::Renderer* r = burnRenderer.get()) r->SetPropertyBlock(pBlock);
}
