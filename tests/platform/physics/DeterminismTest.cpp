#include <LinearMath/btAlignedAllocator.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "platform/core/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/testing/Harness.h"

using namespace platform;

namespace {

struct Pose {
    glm::vec3 position;
    glm::quat rotation;
};

// Far off the pile, balls falling down a wall a hair away from it: their bounds overlap the
// wall's the whole time, so Bullet keeps a contact record for each pair that never has a contact.
void AddNearMisses() {
    GameObject* wall = GameObject::Create("wall");
    wall->transform().SetPosition({200, 30, 0});
    wall->transform().SetLocalScale({1, 80, 20});
    wall->AddComponent<BoxCollider>();
    for (int i = 0; i < 6; ++i) {
        GameObject* g = GameObject::Create("ball");
        g->transform().SetPosition({201.02f, 60.0f, -7.5f + 3.0f * static_cast<float>(i)});
        g->AddComponent<SphereCollider>();
        g->AddComponent<Rigidbody>();
    }
}

void AddFloor() {
    GameObject* floor = GameObject::Create("floor");
    floor->transform().SetLocalScale({40, 1, 40});
    floor->AddComponent<BoxCollider>();
}

std::vector<Pose> PosesOf(const std::vector<Ref<GameObject>>& bodies) {
    std::vector<Pose> poses;
    for (auto& b : bodies) poses.push_back({b->transform().position(), b->transform().rotation()});
    return poses;
}

// A pile of boxes and balls thrown at each other over a floor, with a blast in the middle: every
// kind of contact the game makes, seeded, so two runs must agree to the last bit.
std::vector<Pose> RunPile(int frames, bool nearMisses = false) {
    platform::testing::Harness h;
    AddFloor();
    std::vector<Ref<GameObject>> bodies;
    for (int i = 0; i < 24; ++i) {
        GameObject* g = GameObject::Create("body");
        g->transform().SetPosition({Random::Range(-3.f, 3.f), 2.0f + i * 0.6f, Random::Range(-3.f, 3.f)});
        g->transform().SetEulerAngles({Random::Range(0.f, 360.f), Random::Range(0.f, 360.f), 0});
        if (i % 3 == 0) g->AddComponent<SphereCollider>();
        else g->AddComponent<BoxCollider>();
        auto* rb = g->AddComponent<Rigidbody>();
        rb->SetVelocity(Random::insideUnitSphere() * 4.0f);
        bodies.emplace_back(g);
    }
    if (nearMisses) AddNearMisses();
    h.Step(frames / 2);
    for (auto& b : bodies) b->GetComponent<Rigidbody>()->AddExplosionForce(600, {0, 0.5f, 0}, 8, 1);
    h.Step(frames - frames / 2);
    return PosesOf(bodies);
}

// Boxes made in one frame packed so tight that each overlaps its neighbours, as a character's
// parts are when it goes limp: the broadphase finds dozens of new pairs at once.
std::vector<Pose> RunCluster(int frames) {
    platform::testing::Harness h;
    AddFloor();
    std::vector<Ref<GameObject>> bodies;
    for (int i = 0; i < 96; ++i) {
        GameObject* g = GameObject::Create("part");
        const int cluster = i / 8, k = i % 8;
        g->transform().SetPosition({6.0f * static_cast<float>(cluster % 4) + 0.8f * static_cast<float>(k % 2),
                                    1.5f + 0.8f * static_cast<float>(k / 4),
                                    6.0f * static_cast<float>(cluster / 4) + 0.8f * static_cast<float>((k / 2) % 2)});
        g->transform().SetEulerAngles({Random::Range(0.f, 40.f), Random::Range(0.f, 360.f), 0});
        g->AddComponent<BoxCollider>();
        g->AddComponent<Rigidbody>();
        bodies.emplace_back(g);
    }
    h.Step(frames);
    return PosesOf(bodies);
}

/// While alive, Bullet's small blocks (tree nodes, pairs, manifolds' bookkeeping) come from slots
/// of an arena taken in a shuffled order, so the same objects lie in memory in another order than
/// the system allocator would put them; larger blocks come from the rest of the arena.
class ShuffledBulletMemory {
public:
    explicit ShuffledBulletMemory(uint32_t seed) : arena_(kSlots * kSlotBytes + kLargeBytes) {
        for (size_t i = 0; i < kSlots; ++i) free_.push_back(i);
        std::mt19937 shuffle(seed);
        std::shuffle(free_.begin(), free_.end(), shuffle);
        self_ = this;
        btAlignedAllocSetCustom(&Allocate, &Release);
    }
    ~ShuffledBulletMemory() {
        btAlignedAllocSetCustom(nullptr, nullptr);
        self_ = nullptr;
    }
    ShuffledBulletMemory(const ShuffledBulletMemory&) = delete;
    ShuffledBulletMemory& operator=(const ShuffledBulletMemory&) = delete;
    bool ranOut() const { return ranOut_; }

private:
    static constexpr size_t kSlotBytes = 256;
    static constexpr size_t kSlots = 1 << 16;
    static constexpr size_t kLargeBytes = size_t{48} << 20;
    static void* Allocate(size_t size) {
        ShuffledBulletMemory& m = *self_;
        unsigned char* base = m.arena_.data();
        if (size <= kSlotBytes && !m.free_.empty()) {
            const size_t slot = m.free_.back();
            m.free_.pop_back();
            return base + slot * kSlotBytes;
        }
        const size_t rounded = (size + 15) & ~size_t{15};
        if (m.large_ + rounded > kLargeBytes) {
            m.ranOut_ = true;
            return std::malloc(size);
        }
        void* p = base + kSlots * kSlotBytes + m.large_;
        m.large_ += rounded;
        return p;
    }
    static void Release(void* p) {
        ShuffledBulletMemory* m = self_;
        auto* c = static_cast<unsigned char*>(p);
        unsigned char* base = m ? m->arena_.data() : nullptr;
        if (!m || c < base || c >= base + m->arena_.size()) return std::free(p);
        // A freed slot goes back at a shuffled place too; large blocks are not reused.
        if (c >= base + kSlots * kSlotBytes) return;
        const size_t slot = static_cast<size_t>(c - base) / kSlotBytes;
        m->free_.insert(m->free_.begin() + static_cast<std::ptrdiff_t>(m->pick_() % (m->free_.size() + 1)), slot);
    }
    static inline ShuffledBulletMemory* self_ = nullptr;
    std::vector<unsigned char> arena_;
    std::vector<size_t> free_;
    std::minstd_rand pick_{1};
    size_t large_ = 0;
    bool ranOut_ = false;
};

}  // namespace

TEST(PhysicsDeterminism, TheSamePileFallsAlikeWhereverBulletsMemoryLies) {
    const std::vector<Pose> usual = RunCluster(120);
    std::vector<Pose> reversed;
    {
        ShuffledBulletMemory memory(3);
        reversed = RunCluster(120);
        ASSERT_FALSE(memory.ranOut());
    }
    ASSERT_EQ(usual.size(), reversed.size());
    for (size_t i = 0; i < usual.size(); ++i)
        EXPECT_EQ(std::memcmp(&usual[i], &reversed[i], sizeof(Pose)), 0) << "body " << i << " differs";
}

// Bullet hands the solver its contact records sorted by island only, so the order of one island's
// contacts could follow records elsewhere that hold no contact at all (how many there are depends
// on more than the bodies' poses). A pile must fall the same with or without them.
TEST(PhysicsDeterminism, APileFallsTheSameWhateverHappensFarFromIt) {
    const std::vector<Pose> alone = RunPile(180);
    const std::vector<Pose> withNearMisses = RunPile(180, true);
    ASSERT_EQ(alone.size(), withNearMisses.size());
    for (size_t i = 0; i < alone.size(); ++i)
        EXPECT_EQ(std::memcmp(&alone[i], &withNearMisses[i], sizeof(Pose)), 0) << "body " << i << " differs";
}

TEST(PhysicsDeterminism, TheSameSceneGivesTheSamePosesEveryRun) {
    std::vector<Pose> a = RunPile(180);
    std::vector<Pose> b = RunPile(180);
    ASSERT_EQ(a.size(), b.size());
    bool moved = false;
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(std::memcmp(&a[i], &b[i], sizeof(Pose)), 0) << "body " << i << " differs between runs";
        moved |= a[i].position.y < 1.5f;
    }
    EXPECT_TRUE(moved) << "the pile must actually fall and collide for the test to mean anything";
}
