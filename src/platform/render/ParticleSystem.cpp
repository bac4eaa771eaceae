/*
 * Moves particles and trail points on the CPU and turns both into camera-facing triangles. Advance
 * changes the state: it ages, removes and adds. Submit only reads that state and appends vertices
 * and indices after whatever its render queue batch already holds. For particles, Play and Stop
 * switch emission, while those in flight run on to the end of their lifetime; a trail instead
 * records where its object has been.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/RenderQueue.h"

namespace platform {
namespace {

constexpr float kGravity = 9.81f;

// `right` and `up` reach from the centre to the edges, so they carry half the size. Indices start
// at `base` because the batch may already hold vertices.
void Quad(WorldBatch& batch, glm::vec3 centre, glm::vec3 right, glm::vec3 up, const glm::vec4& color,
          const InstanceData& tint) {
    uint32_t base = static_cast<uint32_t>(batch.vertices.size());
    const glm::vec3 corners[4] = {centre - right - up, centre + right - up, centre + right + up, centre - right + up};
    const glm::vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int i = 0; i < 4; ++i)
        batch.vertices.push_back({corners[i], uvs[i], color * tint.color, tint.emission, tint.fresnel});
    batch.indices.insert(batch.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

void ParticleSystem::RegisterFields(Fields<ParticleSystem>& f) {
    f.Inherit<Renderer>(TypeRegistry::Get().FieldsOf<Renderer>());
    f.Add("duration", &ParticleSystem::duration);
    f.Add("looping", &ParticleSystem::looping);
    f.Add("playOnAwake", &ParticleSystem::playOnAwake);
    f.Add("startLifetime", &ParticleSystem::startLifetime);
    f.Add("startSpeed", &ParticleSystem::startSpeed);
    f.Add("startSize", &ParticleSystem::startSize);
    f.Add("startColor", &ParticleSystem::startColor);
    f.Add("emissionRate", &ParticleSystem::emissionRate);
    f.Add("burstCount", &ParticleSystem::burstCount);
    f.Add("maxParticles", &ParticleSystem::maxParticles);
    f.Add("gravityModifier", &ParticleSystem::gravityModifier);
    f.Add("shapeAngle", &ParticleSystem::shapeAngle);
    f.Add("endSizeFactor", &ParticleSystem::endSizeFactor);
    f.Add("fadeOut", &ParticleSystem::fadeOut);
    f.Add("simulationSpace", &ParticleSystem::simulationSpace);
}

void ParticleSystem::Awake() {
    // Copies of one template must not all throw the same pattern.
    rng_.seed(static_cast<uint32_t>(id().index * 2654435761u + 1));
    if (playOnAwake) Play();
}

// Restarts the clock and fires the burst at once; particles still alive stay and count towards
// maxParticles.
void ParticleSystem::Play() {
    playing_ = true;
    time_ = 0;
    emitDebt_ = 0;
    Emit(burstCount);
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::StopAndClear() {
    Stop();
    Clear();
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    if (int(particles_.size()) >= std::max(maxParticles, 0)) return;
    std::uniform_real_distribution<float> unit(0, 1);
    // The square root spreads directions evenly over the cone instead of crowding them round the
    // axis: with shapeAngle 30, a draw of 0.25 gives 15 degrees, so about a quarter of the
    // particles fall within half the angle.
    float angle = glm::radians(std::clamp(shapeAngle, 0.0f, 180.0f)) * std::sqrt(unit(rng_));
    float around = glm::two_pi<float>() * unit(rng_);
    glm::vec3 dir(std::sin(angle) * std::cos(around), std::sin(angle) * std::sin(around), std::cos(angle));
    Particle p;
    p.position = glm::vec3(0);
    p.velocity = dir * startSpeed;
    // World particles take the object's position and rotation once, here, and then ignore its
    // movement; local ones stay relative to it until Submit places them.
    if (simulationSpace == SimulationSpace::World) {
        p.position = transform().position();
        p.velocity = transform().rotation() * p.velocity;
    }
    p.color = startColor;
    p.size = startSize;
    p.age = 0;
    // Submit divides by the lifetime, so it must not be zero.
    p.lifetime = std::max(startLifetime, 1e-3f);
    particles_.push_back(p);
}

void ParticleSystem::Advance(float dt) {
    if (dt <= 0) return;
    glm::vec3 gravity(0, -kGravity * gravityModifier, 0);
    // Local velocities turn with the object, so gravity is turned the other way to keep pulling
    // down in the world.
    if (simulationSpace == SimulationSpace::Local) gravity = glm::inverse(transform().rotation()) * gravity;
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    // Runs before emission so that expired particles free their places, and leaves each age below
    // its lifetime, which keeps `life` in Submit under 1.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!playing_) return;
    time_ += dt;
    // Whole particles only; the remainder carries over so low rates still emit on time.
    emitDebt_ += std::max(emissionRate, 0.0f) * dt;
    // At a rate of 10 and dt 0.016 the debt grows by 0.16 a step; the seventh step reaches 1.12,
    // emits one and keeps 0.12.
    int n = int(emitDebt_);
    emitDebt_ -= float(n);
    Emit(std::min(n, std::max(maxParticles, 0)));
    if (time_ < duration) return;
    if (looping) {
        // The overshoot is kept so that cycles do not drift: with duration 5, a time of 5.02
        // becomes 0.02. A step spanning several cycles still fires one burst.
        time_ = std::fmod(time_, std::max(duration, 1e-3f));
        Emit(burstCount);
    } else {
        playing_ = false;
    }
}

void ParticleSystem::Submit(RenderQueue& queue) const {
    if (particles_.empty()) return;
    const ViewInfo& view = queue.view();
    InstanceData tint = MakeInstance(sharedMaterial(), propertyBlock(), glm::mat4(1));
    WorldBatch& batch = queue.WorldBatchFor(sharedMaterial(), BatchTexture::SoftDot);
    const glm::mat4& local = transform().localToWorldMatrix();
    for (const auto& p : particles_) {
        float life = p.age / p.lifetime;
        float half = 0.5f * p.size * (1 + (endSizeFactor - 1) * life);
        glm::vec4 c = p.color.vec();
        if (fadeOut) c.a *= 1 - life;
        glm::vec3 pos =
            simulationSpace == SimulationSpace::World ? p.position : glm::vec3(local * glm::vec4(p.position, 1));
        Quad(batch, pos, view.right * half, view.up * half, c, tint);
    }
    // The batch keeps the largest depth put into it, measured at the object and not at each
    // particle.
    batch.depth = std::max(batch.depth, glm::dot(transform().position() - view.position, view.forward));
}

void TrailRenderer::RegisterFields(Fields<TrailRenderer>& f) {
    f.Inherit<Renderer>(TypeRegistry::Get().FieldsOf<Renderer>());
    f.Add("time", &TrailRenderer::time);
    f.Add("startWidth", &TrailRenderer::startWidth);
    f.Add("endWidth", &TrailRenderer::endWidth);
    f.Add("startColor", &TrailRenderer::startColor);
    f.Add("endColor", &TrailRenderer::endColor);
    f.Add("minVertexDistance", &TrailRenderer::minVertexDistance);
    f.Add("emitting", &TrailRenderer::emitting);
}

void TrailRenderer::Advance(float dt) {
    // Hidden for a while (a pooled object shown again elsewhere): the old ribbon is stale.
    uint64_t frame = Time::frameCount();
    // After frame 10, frame 11 continues the ribbon and frame 12 clears it; 0 stands for no
    // earlier call.
    if (lastFrame_ != 0 && frame > lastFrame_ + 1) points_.clear();
    lastFrame_ = frame;
    for (auto& p : points_) p.age += dt;
    float life = std::max(time, 1e-3f);
    std::erase_if(points_, [life](const Point& p) { return p.age >= life; });
    if (!emitting) return;
    glm::vec3 here = transform().position();
    if (points_.empty() || glm::distance(points_.back().position, here) >= minVertexDistance)
        points_.push_back({here, 0});
}

void TrailRenderer::Submit(RenderQueue& queue) const {
    // The newest point follows the object between laid points, so the ribbon never lags behind it.
    std::vector<Point> pts = points_;
    if (emitting) pts.push_back({transform().position(), 0});
    if (pts.size() < 2) return;
    const ViewInfo& view = queue.view();
    InstanceData tint = MakeInstance(sharedMaterial(), propertyBlock(), glm::mat4(1));
    WorldBatch& batch = queue.WorldBatchFor(sharedMaterial(), BatchTexture::White);
    float life = std::max(time, 1e-3f);
    uint32_t base = static_cast<uint32_t>(batch.vertices.size());
    for (size_t i = 0; i < pts.size(); ++i) {
        glm::vec3 a = pts[i > 0 ? i - 1 : 0].position, b = pts[i + 1 < pts.size() ? i + 1 : i].position;
        glm::vec3 along = b - a;
        // Perpendicular to both the ribbon and the line of sight, so the flat side faces the
        // camera. When the two are parallel or points coincide, the length is near zero and the
        // view's right is used instead.
        glm::vec3 side = glm::cross(along, pts[i].position - view.position);
        float len = glm::length(side);
        side = len > 1e-6f ? side / len : view.right;
        float f = std::clamp(pts[i].age / life, 0.0f, 1.0f);
        float half = 0.5f * (startWidth + (endWidth - startWidth) * f);
        glm::vec4 c = Lerp(startColor, endColor, f).vec() * tint.color;
        batch.vertices.push_back({pts[i].position - side * half, {0, f}, c, tint.emission, tint.fresnel});
        batch.vertices.push_back({pts[i].position + side * half, {1, f}, c, tint.emission, tint.fresnel});
    }
    // Each point has two vertices and each gap between points two triangles: three points give 6
    // vertices and 12 indices.
    for (uint32_t i = 0; i + 1 < pts.size(); ++i) {
        uint32_t v = base + 2 * i;
        batch.indices.insert(batch.indices.end(), {v, v + 1, v + 2, v + 1, v + 3, v + 2});
    }
    batch.depth = std::max(batch.depth, glm::dot(transform().position() - view.position, view.forward));
}

}  // namespace platform
