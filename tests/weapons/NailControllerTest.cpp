/*
 * Flies nails from a NailVolley down prepared lanes and checks what they do to what they meet:
 * carry it, pass through it, stop in it or bounce off it. A fixture loads its scene, fires along
 * +z and steps the harness, then the test compares the nail's own record (active, skewered,
 * numberOfObjectsHit, headPosition) with the state of the thing it met. Characters must be woken
 * with InitEnemy or InitHostage before a nail can kill them, because a sleeping one is flown
 * through. Nail speed comes from the static upgrade levels, which outlive a test, so the fixtures
 * set them to 0 before loading. NailOverrun repeats its cases at four frame rates, and the plain
 * tests after it use whole character rigs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "characters/EnemyArmor.h"
#include "characters/EnemyController.h"
#include "characters/HostageController.h"
#include "effects/NailAction.h"
#include "effects/PinSway.h"
#include "flow/GameController.h"
#include "game/GameData.h"
#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "weapons/NailController.h"
#include "weapons/NailVolley.h"

using gametest::GameHarness;
using platform::GameObject;

namespace {

/// A scene of lanes along +z, one case per lane, with a wall across them at z = 20.
class NailLanes : public ::testing::Test {
protected:
    // With both levels at 0 a nail flies at 50 units per second, the speed the other tests'
    // timings are built on. A failed ASSERT here makes googletest skip the test body, so no test
    // runs with a null volley.
    void SetUp() override {
        GameData::upgradePower = 0;
        GameData::upgradeFireRate = 0;
        ASSERT_TRUE(h.LoadScene(GameHarness::Fixture("nail/lanes.json").string()));
        volley = Object("Volley")->GetComponent<NailVolley>();
        ASSERT_NE(volley, nullptr);
    }

    static GameObject* Object(const std::string& name) {
        GameObject* o = GameObject::Find(name);
        EXPECT_NE(o, nullptr) << name;
        return o;
    }
    static EnemyController* Enemy(const std::string& name) { return Object(name)->GetComponent<EnemyController>(); }
    // Parts are looked up below the named character, because several characters have a part of the
    // same name.
    static GameObject* Part(const std::string& character, const std::string& part) {
        return &Object(character)->transform().Find(part)->gameObject();
    }

    /// A nail fired along +z in the lane at `x`, at height `y`.
    NailController* Fire(float x, float y) {
        // From z -2 to the wall at 20 is 22 units, 0.44 s at base speed. A test that steps half a
        // second or more therefore sees the end of the flight.
        GameObject* nail = volley->Fire({x, y, -2}, {x, y, 40});
        EXPECT_NE(nail, nullptr);
        return nail->GetComponent<NailController>();
    }

    // Compares object identity. The list holds a character's root object, not the body part that
    // was struck.
    static bool Holds(const NailController& nail, const GameObject* o) {
        for (const auto& s : nail.skewered)
            if (s.get() == o) return true;
        return false;
    }
    static int Joints(const GameObject& o) { return static_cast<int>(o.GetComponents<platform::FixedJoint>().size()); }
    // A joint that could break would let a heavy body tear loose from the nail. The ASSERT leaves
    // only this helper, not the test that called it.
    static void ExpectUnbreakable(const NailController& nail) {
        for (const auto& j : nail.jointList) {
            ASSERT_TRUE(j);
            EXPECT_EQ(j->breakForce(), platform::Joint::kUnbreakable);
        }
    }

    GameHarness h;
    NailVolley* volley = nullptr;
};

TEST_F(NailLanes, SetUpSpeedAndGlowFollowTheUpgrades) {
    struct Case {
        int power, fireRate;
        float speed;
        bool glow;
        float emission;
    };
    // Speed is 50 plus both levels, capped at 100: 3 and 2 give 55, while 30 and 30 would give
    // 110. The emission figures fit 10 plus 4 per level up to 70: one level gives 14, five give
    // 30.
    const Case cases[] = {{0, 0, 50, false, 0},
                          {1, 0, 51, true, 14},
                          {3, 2, 55, true, 30},
                          {30, 30, 100, true, 70},
                          {49, 1, 100, true, 70}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "power " << c.power << " fire rate " << c.fireRate);
        GameData::upgradePower = c.power;
        GameData::upgradeFireRate = c.fireRate;
        NailController* nail = Fire(85, 3);
        EXPECT_FLOAT_EQ(nail->bulletForce, c.speed);
        EXPECT_EQ(nail->particles->gameObject().activeSelf(), c.glow);
        // A nail without upgrades keeps its particle object inactive, so its emission rate has no
        // effect and is not compared.
        if (c.glow) {
            EXPECT_FLOAT_EQ(nail->particles->emissionRate, c.emission);
        }
    }
}

TEST_F(NailLanes, UpgradeColourCyclesTheHueEvery744PowerLevels) {
    GameData::upgradePower = 3;
    NailController* nail = Fire(85, 3);
    // hue 3 / 7.44 = 0.403: between green and cyan
    const float f = 3 / 7.44f * 6 - 2;
    // On a colour wheel of six sectors the hue 0.403 is 2.419. In the sector after 2 red is 0,
    // green is 1 and blue is the remainder, 0.419.
    platform::Color glow = nail->particles->startColor;
    EXPECT_NEAR(glow.r, 0, 1e-4);
    EXPECT_NEAR(glow.g, 1, 1e-4);
    EXPECT_NEAR(glow.b, f, 1e-4);
    platform::MaterialPropertyBlock block;
    // The trail's tint is set in the renderer's property block, so it has to be read back from
    // there and not from the material.
    nail->trailRenderer->GetPropertyBlock(block);
    platform::Color trail = block.GetColor("_BaseColor");
    EXPECT_NEAR(trail.b, f, 1e-4);
}

TEST_F(NailLanes, SuccessiveHeadshotsRaiseThePitchAndTheLevelCount) {
    for (const char* name : {"Head1", "Head2", "Head3"}) Enemy(name)->InitEnemy(nullptr);
    // Cleared after the enemies wake, so that the list holds only what is played from the shot
    // onwards.
    platform::Audio::ClearPlayed();
    // Height 5 is the line of the heads; the chest shots in the other lanes are fired at height 3.
    NailController* nail = Fire(0, 5);
    h.StepSeconds(1);

    for (const char* name : {"Head1", "Head2", "Head3"}) {
        EXPECT_FALSE(Enemy(name)->active) << name;
        EXPECT_TRUE(Enemy(name)->headshot) << name;
        EXPECT_TRUE(Holds(*nail, Object(name))) << name;
    }
    std::vector<float> pitches;
    for (const auto& v : platform::Audio::Played())
        if (v.clip == "headshot") pitches.push_back(v.pitch);
    ASSERT_EQ(pitches.size(), 3u);
    // The pitch starts at 1 and rises by 0.15 with each further headshot of the same nail.
    EXPECT_FLOAT_EQ(pitches[0], 1.0f);
    EXPECT_FLOAT_EQ(pitches[1], 1.15f);
    EXPECT_FLOAT_EQ(pitches[2], 1.3f);
    EXPECT_EQ(nail->headshots, 3);
    EXPECT_FLOAT_EQ(GameController::instance->headShoot, 3);
    // The wall adds to the depth below but is not counted as an object hit.
    EXPECT_EQ(nail->numberOfObjectsHit, 3);
    // each head and the wall are one unit deep; the mesh grows by each depth over the reach it had then
    EXPECT_NEAR(nail->headPosition, 4, 1e-3);
    // The divisors are the head position after each hit, 1 to 4, plus a base length of 3.8. The
    // product shrinks to 8.8 / 4.8, about 1.833.
    float scale = (1 + 1 / 4.8f) * (1 + 1 / 5.8f) * (1 + 1 / 6.8f) * (1 + 1 / 7.8f);
    EXPECT_NEAR(nail->meshTransform->localScale().z, scale, 1e-3);
    EXPECT_FALSE(nail->active);
    ExpectUnbreakable(*nail);
}

TEST_F(NailLanes, APinnedDeadEnemyStopsTheNailAPinnedDeadHostageDoesNot) {
    struct Case {
        const char* character;
        float lane;
        bool stops;
    };
    // Killed earlier (and pinned by the nail that did it); a sleeping one would be passed.
    Enemy("PinnedEnemy")->dead = true;
    Object("PinnedHostage")->GetComponent<HostageController>()->dead = true;
    for (const Case& c : {Case{"PinnedEnemy", 10, true}, Case{"PinnedHostage", 20, false}}) {
        SCOPED_TRACE(c.character);
        NailController* nail = Fire(c.lane, 3);
        h.StepSeconds(1);
        EXPECT_FALSE(nail->active);
        float z = nail->transform().position().z;
        if (c.stops) {
            // The chest is one unit deep around z 8, so its near face is at 7.5 and a nail that
            // stops in it stays short of that.
            EXPECT_LT(z, 8 - 0.5f);
        } else {
            EXPECT_GT(z, 14);
        }
        // Neither body is a new kill, so the count stays at 0 whether the nail stops or goes on.
        EXPECT_EQ(nail->numberOfObjectsHit, 0);
        // The one joint is the one that already pinned the body; this nail must not add its own.
        EXPECT_EQ(Joints(*Part(c.character, "Chest")), 1);
        EXPECT_FALSE(nail->colliderComp->enabled());
    }
}

TEST_F(NailLanes, ALoosePropIsCarriedWithItsColliderOffAPinnedOneIsPassed) {
    NailController* nail = Fire(30, 3);
    h.StepSeconds(1);
    GameObject* loose = Object("LooseProp");
    GameObject* held = Object("HeldProp");
    EXPECT_TRUE(Holds(*nail, loose));
    EXPECT_FALSE(Holds(*nail, held));
    // A carried prop loses its collider, while the one held by another nail keeps its own and
    // stays where it is.
    EXPECT_FALSE(loose->GetComponent<platform::Collider>()->enabled());
    EXPECT_TRUE(held->GetComponent<platform::Collider>()->enabled());
    // Fatal, because the next line dereferences the joint.
    ASSERT_EQ(Joints(*loose), 1);
    EXPECT_EQ(loose->GetComponent<platform::FixedJoint>()->connectedBody(), nail->rbComp);
    EXPECT_EQ(Joints(*held), 1);
    EXPECT_EQ(nail->numberOfObjectsHit, 1);
    // carried on to the wall
    EXPECT_FALSE(nail->active);
    EXPECT_GT(loose->transform().position().z, 15);
    ExpectUnbreakable(*nail);
}

TEST_F(NailLanes, ArmourBouncesTheNailAndTheEnemySurvives) {
    struct Case {
        const char* enemy;
        float lane;
        bool breaks;
    };
    for (const Case& c : {Case{"Armoured1", 40, true}, Case{"Armoured2", 50, false}}) {
        SCOPED_TRACE(c.enemy);
        EnemyController* enemy = Enemy(c.enemy);
        enemy->InitEnemy(nullptr);
        EnemyArmor* armour = Part(c.enemy, "Chest")->GetComponent<EnemyArmor>();
        ASSERT_NE(armour, nullptr);
        // Taken before the shot, since the hit itself moves the enemy.
        glm::vec3 before = enemy->transform().position();
        NailController* nail = Fire(c.lane, 3);
        // 12 frames are 0.2 s, or 10 units of flight from z -2: enough to reach the chest and
        // turn, but early enough to still catch the nail on its way back.
        h.Step(12);
        ASSERT_FALSE(nail->active);
        EXPECT_TRUE(enemy->active);
        EXPECT_FLOAT_EQ(enemy->walkSpeed, -0.02f);
        // The enemy is pushed half a unit along the nail's flight, and its walk speed turns
        // negative.
        EXPECT_NEAR(enemy->transform().position().z - before.z, 0.5f, 1e-3);
        // In flight the nail is a kinematic trigger moved by its own code. After a bounce it
        // becomes a solid body that physics moves.
        EXPECT_FALSE(nail->rbComp->isKinematic());
        EXPECT_FALSE(nail->colliderComp->isTrigger());
        // crumpled, then stretched like any nail by the one unit of chest it went into
        EXPECT_NEAR(nail->meshTransform->localScale().z, 0.4f * (1 + 1 / (1 + NailController::kBaseLength)), 1e-4);
        // A bounce does not count as a hit, yet the enemy is entered in the nail's list of things
        // it has met.
        EXPECT_EQ(nail->numberOfObjectsHit, 0);
        EXPECT_TRUE(Holds(*nail, &enemy->gameObject()));
        // gone now or still holding with one hit less
        if (c.breaks) {
            // Looked up again instead of going through armour, because that pointer no longer
            // leads to a component once the armour has been removed.
            EXPECT_EQ(Part(c.enemy, "Chest")->GetComponent<EnemyArmor>(), nullptr);
        } else {
            EXPECT_EQ(armour->health, 1);
        }
        float z = nail->transform().position().z;
        h.Step(10);
        EXPECT_LT(nail->transform().position().z, z);  // flies back toward the shooter, and falls
        EXPECT_TRUE(enemy->active);
    }
}

TEST_F(NailLanes, ANailStoppedInAMovableFollowsItsMovingWhole) {
    struct Case {
        float lane;
        const char* follows;
    };
    // In the first lane the nail has to hang on the parent that moves as a whole, in the second on
    // the crate itself.
    for (const Case& c : {Case{60, "Mover"}, Case{65, "Crate"}}) {
        SCOPED_TRACE(c.follows);
        NailController* nail = Fire(c.lane, 3);
        h.StepSeconds(0.5f);
        ASSERT_FALSE(nail->active);
        GameObject* whole = Object(c.follows);
        EXPECT_EQ(nail->transform().parent(), &whole->transform());
        glm::vec3 at = nail->transform().position();
        // Moving the whole by 2 must move the nail by 2 as well, which shows that the parenting
        // works and not just that it is set.
        whole->transform().Translate({0, 2, 0});
        EXPECT_NEAR(nail->transform().position().y - at.y, 2, 1e-4);
    }
}

TEST_F(NailLanes, AnActionableReactsOnTheFirstStepThatReachesItAndTheNailFliesOn) {
    NailAction* action = Object("Barrel")->GetComponent<NailAction>();
    int hits = 0;
    // The callback holds a reference to a local variable, so it must not run once this test has
    // returned.
    action->OnHit = [&hits] { ++hits; };
    NailController* nail = Fire(70, 3);
    const float front = 8 - 0.75f;  // the barrel's near face
    // 50 / 60 is about 0.83 units per frame.
    const float step = nail->bulletForce / 60;
    float firstReach = -1;
    for (int frame = 0; frame < 60 && nail->active; ++frame) {
        // Read before the step, so firstReach is where the nail stood when the step that first hit
        // the barrel began.
        float z = nail->transform().position().z;
        int seen = hits;
        h.Step();
        if (seen == 0 && hits > 0) firstReach = z;
    }
    // Still -1 if the barrel was never hit, which would make the two bounds below meaningless.
    ASSERT_GE(firstReach, 0);
    // The two bounds fix the step exactly. From its start the step and the margin together reach
    // the face at 7.25, so the hit is not early; the margin alone does not reach it yet, so it is
    // not late either.
    EXPECT_GE(firstReach + step + NailController::kReachMargin, front);
    EXPECT_LT(firstReach + NailController::kReachMargin, front);
    EXPECT_GT(hits, 1);  // again on each step it stays in reach
    EXPECT_FALSE(nail->active);
    EXPECT_GT(nail->transform().position().z, 14);  // stopped by the wall, not by the barrel
    EXPECT_TRUE(nail->skewered.empty());
}

TEST_F(NailLanes, AnActionableWithoutACallbackChangesNothing) {
    // OnHit is left unset in this test, and the nail must still pass the barrel and reach the
    // wall.
    NailController* nail = Fire(70, 3);
    h.StepSeconds(1);
    EXPECT_GT(nail->transform().position().z, 14);
}

TEST_F(NailLanes, ALiveHostageIsKilledAndCarried) {
    HostageController* hostage = Object("Hostage")->GetComponent<HostageController>();
    hostage->InitHostage();
    NailController* nail = Fire(75, 3);
    h.StepSeconds(1);
    EXPECT_FALSE(hostage->active);
    EXPECT_TRUE(Holds(*nail, &hostage->gameObject()));
    EXPECT_EQ(nail->numberOfObjectsHit, 1);
    // The chest is measured because the joint holds a body part; the character's root need not
    // travel with it.
    EXPECT_GT(Part("Hostage", "Chest")->transform().position().z, 12);
}

TEST_F(NailLanes, APartOfAnUnknownCharacterIsReportedAndPassed) {
    NailController* nail = Fire(79, 3);
    h.StepSeconds(1);
    EXPECT_TRUE(h.Logged("Body part of unknown character found", platform::LogType::Error));
    EXPECT_EQ(nail->numberOfObjectsHit, 0);
    EXPECT_GT(nail->transform().position().z, 14);
}

TEST_F(NailLanes, ANailThatMeetsNothingFliesOnAndIsRemovedOneThatStoppedStays) {
    NailController* lost = Fire(85, 3);
    NailController* stuck = Fire(30, 3);
    // Refs read as false once their object is destroyed, whereas the raw pointers would then point
    // at nothing. After the long wait only the Refs are used.
    platform::Ref<GameObject> lostObject(&lost->gameObject());
    platform::Ref<GameObject> stuckObject(&stuck->gameObject());
    h.StepSeconds(2);
    ASSERT_TRUE(lostObject);
    EXPECT_TRUE(lost->active);
    // Two seconds at 50 units per second from z -2 is z 98, with nothing met on the way.
    EXPECT_NEAR(lost->transform().position().z, -2 + 2 * 50, 1);
    // The removal may fall anywhere between 2 and 7 s after the shot. The nail stuck in the wall
    // has to outlast the same wait.
    h.StepSeconds(5);
    EXPECT_FALSE(lostObject);
    EXPECT_TRUE(stuckObject);
}

TEST_F(NailLanes, ANailFliesThroughTriggerVolumesOnToTheWall) {
    // Doorways and the finish line are trigger boxes on the default layers, untagged or tagged as a finish.
    struct Case {
        const char* name;
        const char* tag;
    };
    for (const Case& c : {Case{"untagged", "Untagged"}, Case{"the finish line", "Finish"}}) {
        SCOPED_TRACE(c.name);
        GameObject* doorway = GameObject::Create("Doorway");
        doorway->tag = c.tag;
        // Lane 85 lies beyond the end of the scene's wall, so the test brings its own doorway at z
        // 10 and its own wall at z 20.
        doorway->transform().SetPosition({85, 3, 10});
        auto* box = doorway->AddComponent<platform::BoxCollider>();
        box->SetSize({4, 8, 2});
        box->SetTrigger(true);
        GameObject* wall = GameObject::Create("FarWall");
        wall->transform().SetPosition({85, 3, 20});
        wall->AddComponent<platform::BoxCollider>()->SetSize({4, 8, 1});
        NailController* nail = Fire(85, 3);
        h.StepSeconds(1);
        EXPECT_FALSE(nail->active) << "the wall stops it";
        // The doorway spans z 9 to 11, so a nail that stopped there would be far short of 18.
        EXPECT_GT(nail->transform().position().z, 18) << "stopped in the air at the trigger";
        EXPECT_LT(nail->transform().position().z, 20);
        // Both boxes are removed so that the next case meets nothing but its own.
        platform::DestroyImmediate(doorway);
        platform::DestroyImmediate(wall);
    }
}

TEST_F(NailLanes, OnlyANailThatStopsHoldingSomethingSways) {
    NailController* bare = Fire(35, 3);
    h.StepSeconds(1);
    ASSERT_FALSE(bare->active);
    ASSERT_NE(bare->gameObject().GetComponent<PinSway>(), nullptr);
    // The component is on the nail either way; it must stay disabled when the nail reaches the
    // wall with nothing on it.
    EXPECT_FALSE(bare->gameObject().GetComponent<PinSway>()->enabled());
}

/// Something that comes onto the nail between two frames, at the frame rates a phone plays at: one
/// frame beside the nail's line, 0.1 clear of it, then one walker's step (0.3) across it, so that it
/// covers the nail's tail when the next frame begins. Lane 85 is open air beyond the wall's end.
class NailOverrun : public ::testing::TestWithParam<int> {
protected:
    static constexpr float kLane = 85;
    static constexpr float kHeight = 3;

    void SetUp() override {
        GameData::upgradePower = 0;
        GameData::upgradeFireRate = 0;
        platform::testing::HarnessOptions options;
        // The frame time has to be known when the harness is built, so the harness is created here
        // through a pointer and not as a plain member.
        options.frameTime = 1.0f / static_cast<float>(GetParam());
        h = std::make_unique<GameHarness>(options);
        ASSERT_TRUE(h->LoadScene(GameHarness::Fixture("nail/lanes.json").string()));
        volley = GameObject::Find("Volley")->GetComponent<NailVolley>();
        ASSERT_NE(volley, nullptr);
    }

    NailController* Fire() {
        return volley->Fire({kLane, kHeight, -2}, {kLane, kHeight, 40})->GetComponent<NailController>();
    }

    /// A box across the lane whose object is placed by its centre.
    static GameObject* Box(const char* name, const char* tag, bool kinematic, bool trigger) {
        GameObject* o = GameObject::Create(name);
        o->tag = tag;
        // A kinematic body lets the box be placed through its transform without gravity pulling it
        // down. Without a body the box is a bare collider.
        if (kinematic) {
            auto* body = o->AddComponent<platform::Rigidbody>();
            body->SetKinematic(true);
            body->SetUseGravity(false);
        }
        auto* box = o->AddComponent<platform::BoxCollider>();
        box->SetSize({1.6f, 2, 1});
        box->SetTrigger(trigger);
        return o;
    }

    /// Flies the nail one frame with `mover` (offset `centre` from its box's centre) beside its
    /// line where the tail will be, then steps the mover across the line onto the tail.
    void Overrun(NailController& nail, GameObject& mover, const glm::vec3& centre, float across) {
        // The first of three steps just puts the nail in flight. The second takes it to the
        // predicted tail position, and the third is the one in which the mover is across its line.
        h->Step();
        const float step = nail.bulletForce / static_cast<float>(GetParam());
        const float tail = nail.transform().position().z + step;
        // The box is 0.8 wide on each side of its centre, so at 0.9 from the line it stays 0.1
        // clear.
        mover.transform().SetPosition(glm::vec3(kLane + 0.9f, kHeight, tail) - centre);
        h->Step();
        ASSERT_TRUE(nail.active) << "nothing beside the line is met";
        ASSERT_NEAR(nail.transform().position().z, tail, 1e-3);
        // With 0.3 across, the centre is 0.6 from the line and the box reaches 0.2 past it. With
        // 0.05 it is still 0.05 clear.
        mover.transform().SetPosition(glm::vec3(kLane + 0.9f - across, kHeight, tail) - centre);
        h->Step();
    }

    std::unique_ptr<GameHarness> h;
    NailVolley* volley = nullptr;
};

TEST_P(NailOverrun, AnEnemyThatWalksOntoTheNailIsSkeweredOnce) {
    GameObject* walker = GameObject::Find("Head3");
    EnemyController* enemy = walker->GetComponent<EnemyController>();
    enemy->InitEnemy(nullptr);
    NailController* nail = Fire();
    // The walker's origin is at its feet, so its centre is given as 3 units up to bring the chest
    // to the nail's height.
    Overrun(*nail, *walker, {0, 3, 0}, 0.3f);
    EXPECT_FALSE(enemy->active);
    ASSERT_EQ(nail->skewered.size(), 1u);
    EXPECT_EQ(nail->skewered[0].get(), walker);
    EXPECT_EQ(nail->numberOfObjectsHit, 1);
    // carried on with it, and never hit again on the way
    h->StepSeconds(0.5f);
    EXPECT_TRUE(nail->active);
    // The body now overlaps the nail in every later frame, so a hit that was not remembered would
    // raise this count again.
    EXPECT_EQ(nail->numberOfObjectsHit, 1);
    EXPECT_EQ(nail->skewered.size(), 1u);
    EXPECT_EQ(walker->transform().Find("Chest")->gameObject().GetComponents<platform::FixedJoint>().size(), 1u);
    EXPECT_GT(walker->transform().Find("Chest")->position().z, 15);
}

TEST_P(NailOverrun, WhatComesOntoTheNailIsMetUnlessItIsATriggerOrStaysBeside) {
    struct Case {
        const char* name;
        const char* tag;
        bool kinematic, trigger;
        float across;
        bool stops;
    };
    // Tag, body and trigger flag vary apart from the distance, so a failure shows which of them
    // decides. The last case is the first again, but stepping too little to touch the line.
    const Case cases[] = {
        {"a moving platform", "Movable", true, false, 0.3f, true},
        {"a static mover", "Untagged", false, false, 0.3f, true},
        {"a trigger volume", "Untagged", false, true, 0.3f, false},
        {"something passing close by", "Movable", true, false, 0.05f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* mover = Box("Mover", c.tag, c.kinematic, c.trigger);
        NailController* nail = Fire();
        const glm::vec3 from = nail->transform().position();
        Overrun(*nail, *mover, {0, 0, 0}, c.across);
        EXPECT_EQ(nail->active, !c.stops);
        if (c.stops) {
            EXPECT_FALSE(nail->colliderComp->enabled());
            // A plain static box stops the nail as well, but only the Movable becomes its parent.
            EXPECT_EQ(nail->transform().parent() == &mover->transform(), std::string(c.tag) == "Movable");
        } else {
            // flown on exactly as through empty air
            const float step = nail->bulletForce / static_cast<float>(GetParam());
            // Overrun makes three steps, so the nail must be exactly three steps from its start.
            EXPECT_NEAR(nail->transform().position().z, from.z + 3 * step, 1e-3);
            EXPECT_EQ(nail->headPosition, 0);
        }
        // In the Movable case the nail is a child of the mover, so it is destroyed first, while
        // its pointer is still certain to be good.
        platform::DestroyImmediate(&nail->gameObject());
        platform::DestroyImmediate(mover);
    }
}

TEST_P(NailOverrun, APropTheNailFliesThroughAddsItsDepthOnce) {
    // Lane 30: a loose prop, then one another nail holds, then the wall; every one is a unit deep,
    // and the held one stays in reach for several frames at a high frame rate.
    NailController* nail = volley->Fire({30, kHeight, -2}, {30, kHeight, 40})->GetComponent<NailController>();
    h->StepSeconds(1);
    EXPECT_FALSE(nail->active);
    EXPECT_EQ(nail->numberOfObjectsHit, 1);
    // One unit each for the loose prop, the held prop and the wall. At 240 frames per second a
    // step is about 0.2 units, so adding the held prop's depth on each frame in reach would give
    // far more than 3.
    EXPECT_NEAR(nail->headPosition, 3, 1e-3);
}

// Googletest allows only letters, digits and underscores in these names, so a rate of 10 becomes
// 10fps.
std::string FrameRateName(const ::testing::TestParamInfo<int>& rate) { return std::to_string(rate.param) + "fps"; }

// At 10 frames per second a step is 5 units, longer than the boxes are deep; at 240 it is about
// 0.2. The low rates check that nothing is skipped, the high ones that nothing is counted twice.
INSTANTIATE_TEST_SUITE_P(FrameRates, NailOverrun, ::testing::Values(10, 15, 60, 240), FrameRateName);

/// The rigs themselves, two enemies in a row and one on its own, pinned to a wall.
TEST(NailPinned, TwoEnemiesInARowAreKilledCarriedAndPinnedToTheWall) {
    GameHarness h;
    GameData::upgradePower = 0;
    GameData::upgradeFireRate = 0;
    ASSERT_TRUE(h.LoadScene(GameHarness::Fixture("nail/pinned.json").string()));
    h.StepSeconds(2);
    NailVolley* volley = GameObject::Find("Volley")->GetComponent<NailVolley>();
    // The test never calls Fire: the scene's volley has shot both nails by itself, the first at
    // the two enemies in a row.
    ASSERT_EQ(volley->fired.size(), 2u);
    NailController* nail = volley->fired[0]->GetComponent<NailController>();
    EXPECT_FALSE(nail->active);
    EXPECT_EQ(nail->numberOfObjectsHit, 2);
    for (const char* name : {"Front", "Back"}) {
        SCOPED_TRACE(name);
        GameObject* enemy = GameObject::Find(name);
        EXPECT_FALSE(enemy->GetComponent<EnemyController>()->active);
        // one part of each character is pinned, however many of its parts the nail went through
        int joints = 0;
        for (auto* j : enemy->GetComponentsInChildren<platform::FixedJoint>()) {
            ++joints;
            EXPECT_EQ(j->connectedBody(), nail->rbComp);
            EXPECT_EQ(j->breakForce(), platform::Joint::kUnbreakable);
        }
        // A second joint on the same ragdoll would hold it at two points and keep it from hanging
        // freely.
        EXPECT_EQ(joints, 1);
        EXPECT_GT(enemy->transform().Find("Spine")->position().z, 14);
    }
    // The bodies keep their order on the nail, so the front one still hangs nearer to the shooter.
    EXPECT_LT(GameObject::Find("Front")->transform().Find("Spine")->position().z,
              GameObject::Find("Back")->transform().Find("Spine")->position().z);
}

/// What a nail pins to the wall swings round it, and hangs still once the swing has settled.
TEST(NailPinned, APinnedBodySwaysThenHangsStill) {
    GameHarness h;
    GameData::upgradePower = 0;
    GameData::upgradeFireRate = 0;
    ASSERT_TRUE(h.LoadScene(GameHarness::Fixture("nail/pinned.json").string()));
    NailVolley* volley = GameObject::Find("Volley")->GetComponent<NailVolley>();
    int frames = 0;
    // The size is tested first, so fired[0] is not read while the list is too short. The 600
    // frames bound the wait if the nail never stops.
    while ((volley->fired.size() < 2 || volley->fired[0]->GetComponent<NailController>()->active) && frames++ < 600)
        h.Step(1);
    NailController* nail = volley->fired[0]->GetComponent<NailController>();
    ASSERT_FALSE(nail->active);
    PinSway* sway = nail->gameObject().GetComponent<PinSway>();
    ASSERT_NE(sway, nullptr);
    EXPECT_TRUE(sway->enabled());
    h.Step(1);
    // Takes the present swing about z back out of the rotation, leaving the pose the nail must
    // settle in. If the swing stands at 5 degrees now, this turns it back by 5.
    const glm::quat rest = nail->transform().localRotation() *
                           glm::inverse(glm::angleAxis(glm::radians(sway->AngleAt(sway->age())), glm::vec3(0, 0, 1)));
    platform::Transform& spine = *GameObject::Find("Front")->transform().Find("Spine");
    glm::vec3 before = spine.position();
    float swayed = 0;
    for (int frame = 0; frame < 40; ++frame) {
        h.Step(1);
        // Keeps the largest distance, because the swing comes back and the last frame alone could
        // lie close to the start.
        swayed = std::max(swayed, glm::distance(spine.position(), before));
    }
    EXPECT_GT(swayed, 0.05f);
    h.StepSeconds(sway->settleSeconds + 2);
    EXPECT_FALSE(sway->enabled());
    // Twice the arc cosine of the dot product is the angle between two rotations. abs is there
    // because q and -q are the same rotation, and min because rounding can lift the product above
    // 1, where acos gives NaN.
    EXPECT_LT(glm::degrees(2 * std::acos(std::min(1.0f, std::abs(glm::dot(nail->transform().localRotation(), rest))))),
              0.01f);
    // Measured afresh, since the body must now be still where it hangs and not back at its
    // position during the swing.
    before = spine.position();
    h.StepSeconds(0.5f);
    EXPECT_LT(glm::distance(spine.position(), before), 0.01f);
}

/// The armoured rig: a vest that takes two nails, then gives way to the third.
TEST(NailArmouredRig, TwoNailsBounceOffTheVestAndTheThirdKills) {
    GameHarness h;
    ASSERT_TRUE(h.LoadScene(GameHarness::Fixture("nail/characters.json").string()));
    h.Step();
    GameObject* root = GameObject::Find("Armoured");
    EnemyController* enemy = root->GetComponent<EnemyController>();
    enemy->InitEnemy(nullptr);
    GameObject* spine = &root->transform().Find("Spine")->gameObject();
    NailVolley* volley = GameObject::Find("Volley")->GetComponent<NailVolley>();
    // Fixed once for the three shots. A bounce pushes the enemy along z, which is also the line of
    // fire, so the aim stays good.
    const glm::vec3 chest = spine->transform().position() + glm::vec3(0, 0.8f, 0);
    struct Shot {
        bool bounces;
        bool armourLeft;
    };
    // The second nail still bounces although it uses up the vest; the third meets no armour and
    // kills.
    for (const Shot& shot : {Shot{true, true}, Shot{true, false}, Shot{false, false}}) {
        GameObject* fired = volley->Fire(chest - glm::vec3(0, 0, 12), chest + glm::vec3(0, 0, 30));
        NailController* nail = fired->GetComponent<NailController>();
        h.StepSeconds(0.5f);
        EXPECT_EQ(!nail->rbComp->isKinematic(), shot.bounces);
        EXPECT_EQ(enemy->active, shot.bounces);
        // Looked up anew for each shot, as the armour is gone after the second.
        EXPECT_EQ(spine->GetComponent<EnemyArmor>() != nullptr, shot.armourLeft);
        h.StepSeconds(0.5f);
    }
    // the vest burst into its pieces
    GameObject* pieces = &spine->transform().Find("Vest/Pieces")->gameObject();
    EXPECT_TRUE(pieces->activeInHierarchy());
}

/// Lanes of things a nail must not skewer, reach or do (tests/fixtures/nail/through.json), each
/// ending in a wall at z 30 over a floor at y 0.
class NailThrough : public ::testing::Test {
protected:
    void SetUp() override {
        GameData::upgradePower = 0;
        GameData::upgradeFireRate = 0;
        ASSERT_TRUE(h.LoadScene(GameHarness::Fixture("nail/through.json").string()));
        volley = GameObject::Find("Volley")->GetComponent<NailVolley>();
    }
    static GameObject* Part(const std::string& character, const std::string& part) {
        return &GameObject::Find(character)->transform().Find(part)->gameObject();
    }
    // Adds up the joints of the chest and the head, so a character pinned by either of them shows.
    static int Joints(const std::string& character) {
        int n = 0;
        for (const char* part : {"Chest", "mixamorig:Head"})
            n += static_cast<int>(Part(character, part)->GetComponents<platform::FixedJoint>().size());
        return n;
    }
    NailController* Fire(float x, float y, float fromZ = -2) {
        return volley->Fire({x, y, fromZ}, {x, y, 40})->GetComponent<NailController>();
    }

    GameHarness h;
    NailVolley* volley = nullptr;
};

TEST_F(NailThrough, ACharacterThatHasNotWokenIsNotSkeweredAndCanBeKilledOnceAwake) {
    struct Case {
        const char* name;
        float lane;
    };
    for (const Case& c : {Case{"Sleeper", 0}, Case{"SleepingHostage", 5}}) {
        SCOPED_TRACE(c.name);
        // Neither character has been initialised yet, so this nail must leave them alone.
        NailController* nail = Fire(c.lane, 3);
        h.StepSeconds(1);
        EXPECT_EQ(Joints(c.name), 0);
        EXPECT_EQ(nail->numberOfObjectsHit, 0);
        EXPECT_FALSE(nail->active);
        EXPECT_GT(nail->transform().position().z, 25);  // it flew on to the far wall
    }
    // Awake, the enemy walks free of any nail, and the next nail kills it and pins it.
    EnemyController* sleeper = GameObject::Find("Sleeper")->GetComponent<EnemyController>();
    sleeper->InitEnemy(nullptr);
    // The same lane and height as before; what has changed is that the enemy is awake.
    NailController* nail = Fire(0, 3);
    h.StepSeconds(1);
    EXPECT_FALSE(sleeper->active);
    EXPECT_EQ(nail->numberOfObjectsHit, 1);
    EXPECT_GT(Part("Sleeper", "Chest")->transform().position().z, 25);
}

TEST_F(NailThrough, NothingBehindTheWallThatStopsTheNailIsHit) {
    EnemyController* behind = GameObject::Find("Behind")->GetComponent<EnemyController>();
    behind->InitEnemy(nullptr);
    // Starts spread over one step of flight, so the wall and the body fall in one step's reach
    // at every offset there is.
    for (int start = 0; start < 17; ++start) {
        // The 17 starts spread over 0.8 units, just under the 0.83 the nail flies in a frame, so
        // the wall is met at different points within a step.
        const float fromZ = -2 - 0.05f * static_cast<float>(start);
        NailController* nail = Fire(10, 3, fromZ);
        h.StepSeconds(0.5f);
        EXPECT_FALSE(nail->active) << "from z " << fromZ;
        // The bound keeps the nail at the near wall, even though the body behind it lies within
        // the same step.
        EXPECT_LT(nail->transform().position().z, 8.4f) << "from z " << fromZ;
        EXPECT_TRUE(behind->active) << "from z " << fromZ;
        EXPECT_EQ(nail->numberOfObjectsHit, 0) << "from z " << fromZ;
    }
}

TEST_F(NailThrough, ANailThatBouncesOffArmourIsNotAlsoStoppedByTheWallBehindIt) {
    GameObject* vest = GameObject::Find("Vest");
    vest->GetComponent<EnemyController>()->InitEnemy(nullptr);
    // At top speed a step reaches from the vest to the wall behind it, from some starts at least.
    GameData::upgradePower = 50;
    // Each pass needs a bounce, so this enemy's armour has to outlast all 17 nails. At 100 units
    // per second a step is 1.67 units, and the starts spread over 1.6 of them.
    for (int start = 0; start < 17; ++start) {
        const float fromZ = -2 - 0.1f * static_cast<float>(start);
        vest->transform().SetPosition({20, 0, 8});  // each bounce pushes the enemy back
        NailController* nail = Fire(20, 3, fromZ);
        h.Step(12);
        ASSERT_FALSE(nail->rbComp->isKinematic()) << "from z " << fromZ;
        // A nail stopped by the wall would be kinematic with its collider off. The collider must
        // stay on here for the nail to land on the floor.
        EXPECT_TRUE(nail->colliderComp->enabled()) << "from z " << fromZ;
        h.StepSeconds(2);
        // It falls onto the floor, not through it.
        EXPECT_GT(nail->transform().position().y, -0.5f) << "from z " << fromZ;
    }
}

TEST_F(NailThrough, UpgradeLevelsOutsideTheirRangeStillFlyForwardAtFiftyToAHundred) {
    struct Case {
        int power, fireRate;
        float speed;
    };
    // Adding two such levels as plain ints would overflow, so these cases check that the sum is
    // formed without wrapping round.
    const int lowest = std::numeric_limits<int>::min(), highest = std::numeric_limits<int>::max();
    // The highest and lowest levels together make -1, which gives 50. Limiting each level on its
    // own before adding would give 100 instead. A level of -200 without a lower limit would give
    // -150, a nail flying backwards.
    const Case cases[] = {
        {-200, 0, 50}, {lowest, lowest, 50}, {lowest, 0, 50}, {highest, highest, 100}, {highest, lowest, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "power " << c.power << " fire rate " << c.fireRate);
        GameData::upgradePower = c.power;
        GameData::upgradeFireRate = c.fireRate;
        NailController* nail = Fire(35, 3);
        EXPECT_FLOAT_EQ(nail->bulletForce, c.speed);
        const float z = nail->transform().position().z;
        h.Step();
        EXPECT_GT(nail->transform().position().z, z);
    }
}

}  // namespace
