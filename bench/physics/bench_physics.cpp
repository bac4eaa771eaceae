// The physics layer's cost over bare Bullet, in a level-sized world: 30 ragdolls of 10 parts
// (half alive and animated as kinematic bodies, half dead and falling), 20 loose props, static
// level geometry, and 10 nails each casting two all-hits rays per frame, with a blast now and then
// to keep the dead awake.
//
// Each measured frame times the engine's whole physics phase (our sync, the step and the events)
// and, within it, Bullet's own btDiscreteDynamicsWorld::stepSimulation of the same world: the
// bare step sees exactly the bodies, moves and contacts ours does, and the difference is what our
// layer costs. The all-hits rays of the nails are timed one by one in the game's Update.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/time/Clocks.h"
#include "platform/time/Timeline.h"

using namespace platform;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRagdolls = 30;
constexpr int kProps = 20;
constexpr int kNails = 10;
constexpr int kWarmupFrames = 120;
constexpr int kMeasuredFrames = 900;
constexpr float kFrame = 1.0f / 60;

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// Brackets the physics phase: one system before the world, one after.
struct PhaseTimer {
    Clock::time_point start;
    double total = 0;
    bool measuring = false;
};

class PhaseStart : public EngineSystem {
public:
    explicit PhaseStart(PhaseTimer& t) : t_(t) {}
    void StepPhysics(float) override { t_.start = Clock::now(); }

private:
    PhaseTimer& t_;
};

class PhaseStop : public EngineSystem {
public:
    explicit PhaseStop(PhaseTimer& t) : t_(t) {}
    void StepPhysics(float) override {
        if (t_.measuring) t_.total += Micros(Clock::now() - t_.start);
    }

private:
    PhaseTimer& t_;
};

struct RayTimer {
    double total = 0;
    long count = 0;
    bool measuring = false;
};

/// An alive character: its limbs swing as if animated, moving their kinematic bodies.
class LimbSwing : public Behaviour {
public:
    std::vector<Ref<Transform>> limbs;
    float phase = 0;
    void Update() override {
        phase += Time::deltaTime() * 3;
        for (size_t i = 0; i < limbs.size(); ++i)
            if (Transform* t = limbs[i].get()) t->SetLocalEulerAngles({std::sin(phase + i) * 35, 0, 0});
        transform().Translate({std::sin(phase * 0.3f) * 0.02f, 0, 0});
    }
};

/// A nail in flight: forward and back all-hits casts along its path, then on; round again at the wall.
class NailFlight : public Behaviour {
public:
    RayTimer* rays = nullptr;
    glm::vec3 start{0};
    float speed = 50;
    std::vector<RaycastHit> hits;
    void Update() override {
        glm::vec3 pos = transform().position();
        glm::vec3 fwd = transform().forward();
        float d = speed * Time::deltaTime();
        Cast(pos, fwd, d + 0.75f);
        Cast(pos + fwd * (d + 5), -fwd, d + 5);
        pos += fwd * d;
        if (pos.z > 28) pos = start;
        transform().SetPosition(pos);
    }
    void Cast(const glm::vec3& from, const glm::vec3& dir, float length) {
        auto t0 = Clock::now();
        Physics::RaycastAll(from, dir, length, hits);
        if (!rays->measuring) return;
        rays->total += Micros(Clock::now() - t0);
        ++rays->count;
    }
};

/// Every 1.5 s a blast somewhere in the level throws the dead bodies and props about.
class Blaster : public Behaviour {
public:
    int frame = 0;
    void Update() override {
        if (++frame % 90 != 0) return;
        glm::vec3 centre(std::sin(frame * 0.7f) * 15, 0, std::cos(frame * 0.3f) * 15);
        for (const Ref<Collider>& c : Physics::OverlapSphere(centre, 10, Physics::kAllLayers))
            if (Rigidbody* b = c->attachedRigidbody(); b && !b->isKinematic())
                b->AddExplosionForce(10, centre, 10, 4, ForceMode::VelocityChange);
    }
};

GameObject* StaticBox(const char* name, glm::vec3 at, glm::vec3 size) {
    GameObject* g = GameObject::Create(name);
    g->tag = "Untagged";
    g->transform().SetPosition(at);
    g->AddComponent<BoxCollider>()->SetSize(size);
    return g;
}

void BuildLevel() {
    StaticBox("Floor", {0, -0.5f, 0}, {60, 1, 60});
    StaticBox("Wall N", {0, 3, 30}, {60, 6, 1});
    StaticBox("Wall S", {0, 3, -30}, {60, 6, 1});
    StaticBox("Wall E", {30, 3, 0}, {1, 6, 60});
    StaticBox("Wall W", {-30, 3, 0}, {1, 6, 60});
    for (int i = 0; i < 12; ++i) StaticBox("Pillar", {-22.5f + (i % 4) * 15, 2, -15 + (i / 4) * 15}, {1.5f, 4, 1.5f});
    GameObject* ramp = StaticBox("Ramp", {0, 1, -20}, {8, 0.5f, 8});
    ramp->transform().SetEulerAngles({15, 0, 0});
}

struct Part {
    const char* name;
    int parent;  // index into the part list, -1 for the root part
    glm::vec3 offset;
    int shape;  // 0 box, 1 capsule, 2 sphere
    glm::vec3 size;
};

// Pelvis, spine, chest, head, two arms in two parts, two legs.
const Part kParts[10] = {
    {"Hips", -1, {0, 1.0f, 0}, 0, {0.35f, 0.2f, 0.2f}},     {"Spine", 0, {0, 0.25f, 0}, 0, {0.3f, 0.25f, 0.18f}},
    {"Chest", 1, {0, 0.28f, 0}, 0, {0.38f, 0.28f, 0.2f}},   {"mixamorig:Head", 2, {0, 0.3f, 0}, 2, {0.13f, 0, 0}},
    {"Arm L", 2, {-0.3f, 0.1f, 0}, 1, {0.06f, 0.3f, 0}},    {"Forearm L", 4, {0, -0.3f, 0}, 1, {0.05f, 0.28f, 0}},
    {"Arm R", 2, {0.3f, 0.1f, 0}, 1, {0.06f, 0.3f, 0}},     {"Forearm R", 6, {0, -0.3f, 0}, 1, {0.05f, 0.28f, 0}},
    {"Leg L", 0, {-0.12f, -0.45f, 0}, 1, {0.08f, 0.8f, 0}}, {"Leg R", 0, {0.12f, -0.45f, 0}, 1, {0.08f, 0.8f, 0}},
};

void AddShape(GameObject& g, const Part& p) {
    if (p.shape == 0) {
        g.AddComponent<BoxCollider>()->SetSize(p.size);
    } else if (p.shape == 1) {
        auto* c = g.AddComponent<CapsuleCollider>();
        c->SetRadius(p.size.x);
        c->SetHeight(p.size.y);
        c->SetCenter({0, -p.size.y * 0.5f + p.size.x, 0});
    } else {
        g.AddComponent<SphereCollider>()->SetRadius(p.size.x);
    }
}

void BuildRagdoll(int index, bool alive) {
    GameObject* root = GameObject::Create("Enemy");
    root->tag = "Enemy";
    root->transform().SetPosition({-20 + (index % 6) * 8.0f, alive ? 0 : 1.5f + (index % 3), -20 + (index / 6) * 9.0f});
    root->transform().SetEulerAngles({0, index * 37.0f, 0});
    auto* timeline = root->AddComponent<Timeline>();
    timeline->SetGlobalClockKey(alive ? "Enemy" : "Level");
    std::vector<GameObject*> parts;
    auto* swing = alive ? root->AddComponent<LimbSwing>() : nullptr;
    for (const Part& p : kParts) {
        Transform* parent = p.parent < 0 ? &root->transform() : &parts[static_cast<size_t>(p.parent)]->transform();
        GameObject* g = GameObject::Create(p.name, parent);
        g->tag = "Character Body Part";
        g->layer = 5;
        g->transform().SetLocalPosition(p.offset);
        AddShape(*g, p);
        auto* body = g->AddComponent<Rigidbody>();
        body->SetMass(p.shape == 0 ? 8 : 3);
        body->SetKinematic(alive);
        g->AddComponent<TimelineChild>()->parent = Ref<Timeline>(timeline);
        if (p.parent >= 0) {
            auto* joint = g->AddComponent<CharacterJoint>();
            joint->SetConnectedBody(Ref<Rigidbody>(parts[static_cast<size_t>(p.parent)]->GetComponent<Rigidbody>()));
        }
        parts.push_back(g);
        if (swing && p.shape == 1) swing->limbs.emplace_back(&g->transform());
    }
}

std::vector<glm::vec3> BarrelPoints() {
    std::vector<glm::vec3> pts;
    for (int i = 0; i < 12; ++i) {
        float a = i * 6.2831853f / 12;
        pts.push_back({std::cos(a) * 0.4f, -0.6f, std::sin(a) * 0.4f});
        pts.push_back({std::cos(a) * 0.4f, 0.6f, std::sin(a) * 0.4f});
    }
    return pts;
}

void BuildProps() {
    const std::vector<glm::vec3> barrel = BarrelPoints();
    for (int i = 0; i < kProps; ++i) {
        GameObject* g = GameObject::Create(i % 2 ? "Barrel" : "Crate");
        g->transform().SetPosition({-18 + (i % 5) * 9.0f, 1 + (i / 5) * 1.5f, 12 + (i % 3) * 2.0f});
        if (i % 2) g->AddComponent<MeshCollider>()->SetPoints(barrel);
        else g->AddComponent<BoxCollider>()->SetSize({0.8f, 0.8f, 0.8f});
        g->AddComponent<Rigidbody>()->SetMass(5);
    }
}

void BuildNails(RayTimer& rays) {
    for (int i = 0; i < kNails; ++i) {
        GameObject* g = GameObject::Create("Nail");
        g->tag = "Bullet";
        glm::vec3 start(-18 + i * 4.0f, 0.4f + (i % 4) * 0.4f, -28);
        g->transform().SetPosition(start + glm::vec3(0, 0, i * 5.0f));
        auto* c = g->AddComponent<CapsuleCollider>();
        c->SetTrigger(true);
        c->SetDirection(2);
        c->SetRadius(0.05f);
        c->SetHeight(1);
        g->AddComponent<Rigidbody>()->SetKinematic(true);
        auto* flight = g->AddComponent<NailFlight>();
        flight->rays = &rays;
        flight->start = start;
    }
}

}  // namespace

int main() {
    Log::SetEcho(false);
    Log::SetKeepHistory(false);
    Clocks::Get().Add("Enemy", 1);
    Clocks::Get().Add("Level", 1);
    Engine engine;
    PhaseTimer phase;
    RayTimer rays;
    engine.AddSystem(std::make_unique<PhaseStart>(phase));
    InstallPhysics(engine);
    engine.AddSystem(std::make_unique<PhaseStop>(phase));
    BuildLevel();
    for (int i = 0; i < kRagdolls; ++i) BuildRagdoll(i, i % 2 == 0);
    BuildProps();
    BuildNails(rays);
    GameObject::Create("Blaster")->AddComponent<Blaster>();

    const detail::PhysicsWorld& world = *engine.GetSystem<detail::PhysicsWorld>();
    double bareTotal = 0;
    for (int frame = 0; frame < kWarmupFrames + kMeasuredFrames; ++frame) {
        const bool measuring = frame >= kWarmupFrames;
        phase.measuring = rays.measuring = measuring;
        engine.RunFrame(kFrame);
        if (measuring) bareTotal += world.stats().bulletMicros;
    }
    const double engineUs = phase.total / kMeasuredFrames;
    const double bulletUs = bareTotal / kMeasuredFrames;
    std::printf("engine_us_per_frame: %.1f\n", engineUs);
    std::printf("bullet_us_per_frame: %.1f\n", bulletUs);
    std::printf("ratio: %.3f\n", bulletUs > 0 ? engineUs / bulletUs : 0.0);
    std::printf("raycast_all_us: %.2f\n", rays.count ? rays.total / static_cast<double>(rays.count) : 0.0);
    return 0;
}
