/*
 * Exercises barrels in a loaded scene of characters, props and other barrels. A barrel goes off
 * through its nail action, a direct call to Explode, a hard contact or a real nail, and the tests
 * then look at what the blast did to its surroundings. A blast acts inside the call, so most
 * results are checked before the next step, while the barrel itself disappears at the end of the
 * frame. Explosion sounds, vibrations and puffs serve as tallies of how many barrels went off,
 * which is why the setup clears the sound and vibration records.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "characters/EnemyController.h"
#include "characters/HostageController.h"
#include "effects/ExplosionParticle.h"
#include "effects/ExplosiveBarrel.h"
#include "effects/NailAction.h"
#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/sdk/Vibration.h"
#include "weapons/NailController.h"
#include "weapons/NailVolley.h"

using gametest::GameHarness;
using platform::GameObject;

namespace {

// Gives a second tally of explosions beside the sound, as a barrel that goes off adds one such
// call to the vibration record.
int CountNope() {
    int n = 0;
    for (const auto& call : platform::Vibration::Record())
        if (call.operation == "Nope") ++n;
    return n;
}

int CountRoots(const std::string& name) {
    int n = 0;
    // Roots already queued for removal are left out, so an effect that is about to vanish does not
    // blur a comparison of before and after.
    for (GameObject* root : GameObject::AllRoots())
        if (root->name == name && !root->destroyQueued()) ++n;
    return n;
}

/// Barrels among characters and props (see tests/fixtures/fx/make_fixtures.py for the layout).
class Barrels : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.LoadScene(GameHarness::Fixture("fx/barrels.json").string()));
        // The first step lets the scene start up. Sounds and vibrations from that are then
        // dropped, so the tests count from zero.
        h.Step();
        platform::Audio::ClearPlayed();
        platform::Vibration::ClearRecord();
    }

    static GameObject* Object(const std::string& name) {
        GameObject* o = GameObject::Find(name);
        // A missing name is recorded as a failure but null is still returned, and the helpers
        // below follow the pointer, so pass names that the fixture holds.
        EXPECT_NE(o, nullptr) << name;
        return o;
    }
    static ExplosiveBarrel* Barrel(const std::string& name) { return Object(name)->GetComponent<ExplosiveBarrel>(); }
    static NailAction* Action(const std::string& name) { return Barrel(name)->nailAction.get(); }
    /// The body a blast throws: the one of the barrel's actionable object.
    static platform::Rigidbody* Body(const std::string& name) {
        return Action(name)->gameObject().GetComponent<platform::Rigidbody>();
    }
    static std::vector<ExplosionParticle*> Puffs() { return GameObject::FindObjectsOfType<ExplosionParticle>(); }

    GameHarness h;
};

TEST_F(Barrels, AtRestNoBarrelGoesOff) {
    h.StepSeconds(1);
    for (const char* name : {"BarrelA", "BarrelB", "BarrelFar", "Drop0", "Lone"}) {
        EXPECT_FALSE(Barrel(name)->exploded()) << name;
        EXPECT_TRUE(Action(name)->Active) << name;
    }
    EXPECT_EQ(platform::Audio::CountPlayed("explosion"), 0);
}

TEST_F(Barrels, ABlastSetsOffABarrelInReachWithinTheSameCallAndNeverReEntersTheFirst) {
    GameObject* a = Object("BarrelA");
    GameObject* b = Object("BarrelB");
    // No step runs between this hit and the checks below, so they prove that the chain from A to B
    // finishes inside one call.
    Action("BarrelA")->DoHit();

    EXPECT_TRUE(Barrel("BarrelA")->exploded());
    EXPECT_TRUE(Barrel("BarrelB")->exploded());
    EXPECT_FALSE(Barrel("BarrelFar")->exploded());
    EXPECT_FALSE(Action("BarrelA")->Active);
    EXPECT_FALSE(Action("BarrelB")->Active);
    EXPECT_TRUE(Action("BarrelFar")->Active);
    // Both are still there for the rest of the frame (B's blast found A), and each went off once.
    EXPECT_TRUE(a->destroyQueued());
    EXPECT_TRUE(b->destroyQueued());
    EXPECT_EQ(platform::Audio::CountPlayed("explosion"), 2);
    EXPECT_EQ(CountNope(), 2);
    // The sum holds only if each barrel burst once. A second blast of A, set off by B, would add
    // another set of puffs.
    EXPECT_EQ(Puffs().size(), static_cast<size_t>(Barrel("BarrelA")->puffs + Barrel("BarrelB")->puffs));
    // Each blast threw the other barrel, though A's action was already off when B's blast found it.
    EXPECT_GT(glm::length(Body("BarrelA")->velocity()), 0.1f);
    EXPECT_GT(glm::length(Body("BarrelB")->velocity()), 0.1f);

    // The removal takes effect with the step. The sound count is checked again afterwards to show
    // that nothing goes off late.
    h.Step();
    EXPECT_EQ(GameObject::Find("BarrelA"), nullptr);
    EXPECT_EQ(GameObject::Find("BarrelB"), nullptr);
    EXPECT_NE(GameObject::Find("BarrelFar"), nullptr);
    EXPECT_EQ(platform::Audio::CountPlayed("explosion"), 2);
}

TEST_F(Barrels, ASecondHitInTheSameFrameChangesNothing) {
    ExplosiveBarrel* far = Barrel("BarrelFar");
    // The barrel outlives its own explosion until the frame ends, so it can still be called. The
    // later calls must add no sound, vibration or puffs.
    far->Explode();
    far->Explode();
    Action("BarrelFar")->DoHit();  // a nail calls the action whatever its flag says
    EXPECT_EQ(platform::Audio::CountPlayed("explosion"), 1);
    EXPECT_EQ(CountNope(), 1);
    EXPECT_EQ(Puffs().size(), static_cast<size_t>(far->puffs));
}

TEST_F(Barrels, TheBlastKillsLiveCharactersAndOnlyThrowsTheDead) {
    EnemyController* live = Object("Live")->GetComponent<EnemyController>();
    EnemyController* dead = Object("Dead")->GetComponent<EnemyController>();
    HostageController* hostage = Object("Hostage")->GetComponent<HostageController>();
    // Characters must be initialised first, since a blast kills only active ones.
    live->InitEnemy(nullptr);
    dead->InitEnemy(nullptr);
    hostage->InitHostage();
    dead->CharacterHit();
    h.Step(2);
    // Counted after the earlier death, so a difference of one belongs to the blast. Were the dead
    // enemy killed again, it would be two.
    const int deathsBefore = CountRoots("fx-death");
    platform::Rigidbody* deadHips =
        Object("Dead")->transform().Find("Hips")->gameObject().GetComponent<platform::Rigidbody>();
    platform::Rigidbody* prop = Object("Prop")->GetComponent<platform::Rigidbody>();

    Barrel("BarrelA")->Explode();

    EXPECT_FALSE(live->active);
    EXPECT_FALSE(hostage->active);
    EXPECT_TRUE(h.Logged("Game over - show fail screen"));
    EXPECT_EQ(CountRoots("fx-death"), deathsBefore + 1);  // the live one only
    EXPECT_GT(glm::length(deadHips->velocity()), 1);      // the ragdoll is thrown
    EXPECT_LT(glm::length(prop->velocity()), 0.01f);      // untagged props are left alone
}

TEST_F(Barrels, TheBlastCentreStaysWhereTheBarrelWokeEvenIfItWasKnockedAway) {
    ExplosiveBarrel* lone = Barrel("Lone");
    const glm::vec3 woke = lone->transform().position();
    // The centre is fixed on waking, three units above the barrel. The barrel is then moved 12
    // units along negative x, so a centre that followed it would be out of the probe's reach.
    EXPECT_EQ(lone->explosionCenter, woke + glm::vec3(0, 3, 0));
    lone->transform().SetPosition(woke + glm::vec3(-12, 0, 0));
    h.Step();
    // The probe is in reach of the first centre only.
    platform::Rigidbody* probe = Object("Probe")->GetComponent<platform::Rigidbody>();
    // The tag is what makes the blast throw a body, as untagged props stay put.
    probe->gameObject().tag = "Actionable";
    lone->Explode();
    EXPECT_EQ(lone->explosionCenter, woke + glm::vec3(0, 3, 0));
    const glm::vec3 v = probe->velocity();
    EXPECT_GT(glm::length(v), 0.5f);
    EXPECT_GT(v.x, 0);  // away from where the barrel stood, not from where it went
    EXPECT_GT(v.y, 0);  // the lowered centre throws upward
}

TEST_F(Barrels, APinnedOrFrozenBodyInReachComesLoose) {
    platform::Rigidbody* probe = Object("Probe")->GetComponent<platform::Rigidbody>();
    probe->gameObject().tag = "Actionable";
    // A kinematic body takes no push, so the blast has to free it before it sets it moving. The
    // two checks below cover both halves.
    probe->SetKinematic(true);
    Barrel("Lone")->Explode();
    EXPECT_FALSE(probe->isKinematic());
    EXPECT_GT(glm::length(probe->velocity()), 0.5f);
}

TEST_F(Barrels, ContactSetsABarrelOffOnlyAboveSixUnitsPerSecond) {
    struct Case {
        const char* barrel;
        float speed;
        bool explodes;
    };
    const Case cases[] = {{"Drop0", 2, false}, {"Drop1", 5.8f, false}, {"Drop2", 6.3f, true}, {"Drop3", 14, true}};
    for (const Case& c : cases) {
        platform::Rigidbody* body = Object(c.barrel)->GetComponent<platform::Rigidbody>();
        // Without gravity the fall adds no speed, so 5.8 stays below the limit of 6 on contact.
        // The slowest barrel covers 2 * 0.5 = 1 unit in the half second simulated below.
        body->SetUseGravity(false);
        body->SetVelocity({0, -c.speed, 0});
    }
    h.StepSeconds(0.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.barrel);
        // A barrel that went off is no longer found, so its absence stands for the explosion. The
        // sound count below confirms that there were exactly two.
        EXPECT_EQ(GameObject::Find(c.barrel) == nullptr, c.explodes);
    }
    EXPECT_EQ(platform::Audio::CountPlayed("explosion"), 2);
}

TEST_F(Barrels, APuffBurstSpreadsSidewaysAndItsLastFourRiseSlowly) {
    ExplosiveBarrel* barrel = Barrel("BarrelFar");
    // Pins the fixture's numbers, since the mean at the end divides by 24 - 4 = 20 sideways puffs.
    ASSERT_EQ(barrel->puffs, 24);
    ASSERT_EQ(barrel->risingPuffs, 4);
    barrel->Explode();
    std::vector<ExplosionParticle*> puffs = Puffs();
    ASSERT_EQ(puffs.size(), static_cast<size_t>(barrel->puffs));
    // The barrel is only queued for removal, so its position can still be read after the
    // explosion.
    const glm::vec3 spawn = Object("BarrelFar")->transform().position() + glm::vec3(0, 0.4f, 0);
    int rising = 0;
    float sidewaysLift = 0;
    for (size_t i = 0; i < puffs.size(); ++i) {
        SCOPED_TRACE(i);
        const ExplosionParticle& p = *puffs[i];
        // Relies on the puffs being listed in the order they were spawned: with 24 puffs, indices
        // 20 to 23 must be the rising ones.
        const bool last = i >= puffs.size() - barrel->risingPuffs;
        EXPECT_EQ(p.upwards, last);
        rising += p.upwards;
        // Sideways puffs start at 2.4 * 0.36 = 0.864 to 2.4 * 0.47 = 1.128. Rising ones have 0.3
        // of that, about 0.26 to 0.34.
        const float base = p.upwards ? 0.3f * 2.4f : 2.4f;
        EXPECT_GE(p.speed, base * 0.36f - 1e-5f);
        EXPECT_LE(p.speed, base * 0.47f + 1e-5f);
        if (p.upwards) {
            EXPECT_GT(p.direction.y, 0.9f);
        } else {
            // Single sideways puffs may point up or down, so the average size of the vertical part
            // is limited, not each value.
            sidewaysLift += std::abs(p.direction.y);
        }
        // Each puff starts 0.7 along its direction from the spawn point, unturned by the barrel.
        EXPECT_NEAR(glm::distance(p.transform().position(), spawn + 0.7f * p.direction), 0, 1e-4f);
    }
    EXPECT_EQ(rising, barrel->risingPuffs);
    EXPECT_LT(sidewaysLift / (barrel->puffs - barrel->risingPuffs), 0.3f);
}

TEST_F(Barrels, ANailSetsOffABarrelOnTheFirstStepThatReachesItAndFliesOn) {
    NailVolley* volley = Object("Volley")->GetComponent<NailVolley>();
    GameObject* shot = volley->Fire({40, 1.6f, -12}, {40, 1.6f, 30});
    NailController* nail = shot->GetComponent<NailController>();
    // The barrel is gone at the end of the frame it goes off in.
    platform::Ref<ExplosiveBarrel> barrel(Barrel("BarrelFar"));
    const float front = -1.1f * 0.9f;  // the near face of the barrel's collider
    const float step = nail->bulletForce / 60;
    float reachedFrom = -100;
    for (int frame = 0; frame < 60 && barrel; ++frame) {
        // Read before the step, so when the loop ends it holds the place from which the nail made
        // its decisive move.
        reachedFrom = nail->transform().position().z;
        h.Step();
    }
    ASSERT_FALSE(barrel);
    // Together these pin the exact step. From this place one step plus the margin gets to the near
    // face at -0.99, while the margin alone did not, so the barrel went off neither early nor
    // late.
    EXPECT_GE(reachedFrom + step + NailController::kReachMargin, front);
    EXPECT_LT(reachedFrom + NailController::kReachMargin, front);
    EXPECT_TRUE(nail->active);
    h.StepSeconds(1);
    EXPECT_GT(nail->transform().position().z, 25);  // on to the wall
    EXPECT_EQ(platform::Audio::CountPlayed("explosion"), 1);
}

}  // namespace
