#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include "platform/render/Renderer.h"

namespace platform {

enum class SimulationSpace { Local, World };
template <>
struct EnumNames<SimulationSpace> {
    static std::vector<std::pair<const char*, SimulationSpace>> values() {
        return {{"Local", SimulationSpace::Local}, {"World", SimulationSpace::World}};
    }
};

/// Camera-facing round particles shot out of a cone along the object's forward axis. Emits
/// `emissionRate` per second while playing, plus `burstCount` at each start; runs on scaled time.
/// Its own random numbers: particles never disturb the game's seeded random sequence.
class ParticleSystem : public Renderer {
public:
    /// Seconds of one emission cycle; a looping system starts the next at once.
    float duration = 1;
    bool looping = true;
    bool playOnAwake = true;
    /// Seconds a particle lives.
    float startLifetime = 1;
    /// World units per second.
    float startSpeed = 2;
    /// Diameter in world units.
    float startSize = 0.2f;
    Color startColor = Color::white();
    /// Particles per second.
    float emissionRate = 10;
    int burstCount = 0;
    int maxParticles = 200;
    /// Times the world's gravity (9.81 down).
    float gravityModifier = 0;
    /// Half-angle of the emission cone in degrees (0: straight along forward).
    float shapeAngle = 25;
    /// Size at the end of a particle's life, as a factor of its start size.
    float endSizeFactor = 1;
    /// Alpha falls to 0 over a particle's life.
    bool fadeOut = true;
    SimulationSpace simulationSpace = SimulationSpace::World;

    static void RegisterFields(Fields<ParticleSystem>& f);

    /// Starts emitting (again); a burst goes out at once.
    void Play();
    /// Stops emitting; live particles finish their lives.
    void Stop();
    /// Stops and removes every particle.
    void StopAndClear();
    void Clear() { particles_.clear(); }
    /// Emits `count` particles now.
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_; }
    int particleCount() const { return int(particles_.size()); }
    void SetStartColor(const Color& c) { startColor = c; }
    void SetEmissionRate(float rate) { emissionRate = rate; }

    void Awake() override;
    void Advance(float deltaTime) override;
    void Submit(RenderQueue& queue) const override;
    bool castsNoShadowEver() const override { return true; }

private:
    struct Particle {
        glm::vec3 position;
        glm::vec3 velocity;
        Color color;
        float size;
        float age;
        float lifetime;
    };
    void EmitOne();
    bool playing_ = false;
    float time_ = 0;
    float emitDebt_ = 0;
    std::vector<Particle> particles_;
    std::minstd_rand rng_{12345};
};

/// A ribbon behind a moving object: points live `time` seconds and narrow from `startWidth` to
/// `endWidth`. Its colour is the material's, tinted by the start/end colours (and by a property
/// block's "_BaseColor" through the material's shader).
class TrailRenderer : public Renderer {
public:
    /// Seconds a point of the ribbon lives.
    float time = 0.3f;
    float startWidth = 0.1f;
    float endWidth = 0;
    Color startColor = Color::white();
    Color endColor{1, 1, 1, 0};
    /// World units the object must move before a new point is laid.
    float minVertexDistance = 0.05f;
    bool emitting = true;

    static void RegisterFields(Fields<TrailRenderer>& f);
    void Clear() { points_.clear(); }
    int positionCount() const { return int(points_.size()); }

    void Advance(float deltaTime) override;
    void Submit(RenderQueue& queue) const override;
    bool castsNoShadowEver() const override { return true; }

private:
    struct Point {
        glm::vec3 position;
        float age;
    };
    std::vector<Point> points_;
    uint64_t lastFrame_ = 0;
};

}  // namespace platform
