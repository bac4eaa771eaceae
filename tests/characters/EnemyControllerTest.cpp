/*
 * Drives enemies frame by frame through walking, losing the level and dying, and compares
 * positions, speeds and effects with worked values. EnemyWalk loads a small level and wakes
 * enemies with InitEnemy, after which harness steps move them along a node chain or straight at
 * the player. WalkAtThePlayer runs one walk in a harness of its own at a chosen frame rate so that
 * rates can be compared. EnemyDeath uses the full character scene, where CharacterHit must follow
 * InitEnemy to have an effect, and later steps play out the ragdoll, greying and loose
 * accessories.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "GameHarness.h"
#include "characters/EnemyController.h"
#include "characters/MafiaAccessory.h"
#include "flow/GameController.h"
#include "level/NavigationNode.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/time/Clocks.h"
#include "platform/time/Timeline.h"
#include "player/PlayerController.h"
#include "screens/IngameController.h"

using gametest::GameHarness;
using platform::GameObject;

namespace {

// A missing name is reported here, but null is still returned: the fatal ASSERT_ macros can only
// be used in functions that return void.
GameObject* Object(const std::string& name) {
    GameObject* o = GameObject::Find(name);
    EXPECT_NE(o, nullptr) << name;
    return o;
}

/// How many spawned copies of the effect template `name` exist.
int Spawned(const std::string& name) {
    // A copy counts when its name begins with the template's, since rfind with position 0 can only
    // match at the start. Copies already queued for destruction are left out.
    int n = 0;
    for (GameObject* root : GameObject::AllRoots())
        if (root->name.rfind(name, 0) == 0 && !root->destroyQueued()) ++n;
    return n;
}

GameObject* FirstSpawned(const std::string& name) {
    for (GameObject* root : GameObject::AllRoots())
        if (root->name.rfind(name, 0) == 0) return root;
    return nullptr;
}

/// Enemies on a started level: "Walker" walks the chain N1 (z 20), N2 (z 15) from z 30; "Direct"
/// has no chain. The player stands at the origin.
class EnemyWalk : public ::testing::Test {
protected:
    void SetUp() override { Load(); }
    /// (Re)loads the scene, as a restarted level does, and starts the level.
    void Load() {
        ASSERT_TRUE(h.LoadScene(GameHarness::Fixture("nail/walk.json").string()));
        // One frame runs before the singleton and the scene's objects are looked up. The pointers
        // below belong to this load only, so a test that calls Load again has to use the refreshed
        // members.
        h.Step();
        game = GameController::instance.get();
        ASSERT_NE(game, nullptr);
        game->gameStarted = true;
        player = Object("Player")->GetComponent<PlayerController>();
        walker = Object("Walker")->GetComponent<EnemyController>();
        direct = Object("Direct")->GetComponent<EnemyController>();
    }
    float Z(const EnemyController* e) const { return e->transform().position().z; }
    float Distance(const EnemyController* e) const {
        return glm::length(e->transform().position() - player->transform().position());
    }

    GameHarness h;
    GameController* game = nullptr;
    PlayerController* player = nullptr;
    EnemyController* walker = nullptr;
    EnemyController* direct = nullptr;
};

TEST_F(EnemyWalk, AWokenEnemyReachesItsTopSpeedAfterTenFrames) {
    walker->InitEnemy(player);
    float travelled = 0;
    for (int frame = 1; frame <= 12; ++frame) {
        h.Step();
        // Speed grows by 0.01 a frame and is capped at 0.1, so frame 3 moves 0.03 and frames 10 to
        // 12 move 0.1. The twelve frames add up to 0.55 + 0.2 = 0.75, which puts the walker at z
        // 29.25.
        float expected = std::min(0.01f * frame, 0.1f);
        EXPECT_NEAR(walker->walkSpeed, expected, 1e-5) << "frame " << frame;
        travelled += expected;
    }
    EXPECT_NEAR(30 - Z(walker), travelled, 1e-3);
    EXPECT_TRUE(walker->animComp->GetBool("move"));
}

TEST_F(EnemyWalk, ASleepingEnemyStandsStill) {
    h.Step(30);
    EXPECT_FLOAT_EQ(Z(walker), 30);
    EXPECT_FALSE(walker->active);
}

TEST_F(EnemyWalk, AStepThatPassesANodeCarriesOnTowardTheNextOne) {
    walker->InitEnemy(player);
    // N1 is 0.04 away and the step is 0.1 long. The first 0.04 reaches N1 and the other 0.06 goes
    // on toward N2, ending at z 19.94.
    walker->transform().SetPosition({0, 0, 20.04f});
    walker->walkSpeed = 0.1f;
    h.Step();
    EXPECT_EQ(walker->currentNode.get(), Object("N2")->GetComponent<NavigationNode>());
    EXPECT_NEAR(Z(walker), 20 - 0.06f, 1e-4);
}

TEST_F(EnemyWalk, AtTheEndOfItsChainItTurnsStraightAtThePlayer) {
    walker->InitEnemy(player);
    walker->currentNode = Object("N2")->GetComponent<NavigationNode>();
    // N2 is only 0.05 away, but with no node after it the rest of the 0.1 step is dropped: the
    // walker ends exactly on z 15 and starts toward the player in the next frame, reaching 14.9.
    walker->transform().SetPosition({0, 0, 15.05f});
    walker->walkSpeed = 0.1f;
    h.Step();
    EXPECT_FALSE(walker->currentNode);
    EXPECT_FLOAT_EQ(Z(walker), 15);
    h.Step();
    EXPECT_NEAR(Z(walker), 14.9f, 1e-4);
}

TEST_F(EnemyWalk, WithinFourPointTwoOfThePlayerTheLevelIsLost) {
    struct Case {
        float distance;
        bool failsAtOnce;
    };
    // The distance is tested before the frame's movement. At 4.2 the first frame loses the level;
    // at 4.21 the first frame passes the test and walks 0.01 to 4.2, so the second one loses it.
    for (const Case& c : {Case{4.2f, true}, Case{4.21f, false}}) {
        SCOPED_TRACE(c.distance);
        // A fresh scene is needed per case, since the first case leaves the game over and the
        // player dead.
        Load();
        h.ClearLogs();
        direct->transform().SetPosition({0, 0, c.distance});
        direct->InitEnemy(player);
        h.Step();
        EXPECT_EQ(game->gameOver, c.failsAtOnce);
        EXPECT_EQ(player->dead, c.failsAtOnce);
        EXPECT_EQ(h.Logged("Game over - show fail screen"), c.failsAtOnce);
        if (!c.failsAtOnce) {
            EXPECT_NEAR(Distance(direct), 4.2f, 1e-4);
            h.Step();
            EXPECT_TRUE(game->gameOver);
        }
        EXPECT_TRUE(direct->active);
        float z = Z(direct);
        h.Step(5);
        EXPECT_FLOAT_EQ(Z(direct), z);
        EXPECT_FALSE(direct->animComp->GetBool("move"));
    }
}

TEST_F(EnemyWalk, APushedBackEnemyStandsThenComesOnAgain) {
    struct Case {
        const char* name;
        bool onChain;
        float moves[3];  // change of distance to what it walks to, per frame
    };
    // Speed starts at -0.02 and gains 0.01 before the frame's movement, giving -0.01, 0 and 0.01.
    // Direct backs off by 0.01 in the first frame, while the enemy on a chain ignores the negative
    // speed and stands until it is above zero.
    const Case cases[] = {{"Walker", true, {0, 0, -0.01f}}, {"Direct", false, {0.01f, 0, -0.01f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyController* e = Object(c.name)->GetComponent<EnemyController>();
        e->InitEnemy(player);
        e->walkSpeed = -0.02f;
        auto gap = [&] {
            glm::vec3 to = c.onChain ? e->currentNode->transform().position() : player->transform().position();
            return glm::length(to - e->transform().position());
        };
        for (int frame = 0; frame < 3; ++frame) {
            float before = gap();
            h.Step();
            EXPECT_NEAR(gap() - before, c.moves[frame], 1e-4) << "frame " << frame + 1;
        }
    }
}

TEST_F(EnemyWalk, WhenTheLevelIsOverEveryWokenEnemyStopsWalking) {
    walker->InitEnemy(player);
    h.Step(5);
    EXPECT_TRUE(walker->animComp->GetBool("move"));
    game->gameOver = true;
    float z = Z(walker);
    h.Step(5);
    EXPECT_FLOAT_EQ(Z(walker), z);
    EXPECT_FALSE(walker->animComp->GetBool("move"));
}

TEST_F(EnemyWalk, AWalkingEnemyTurnsATenthOfTheRemainingTurnPerFrame) {
    direct->InitEnemy(player);
    auto remaining = [&] {
        glm::vec3 to = player->transform().position() - direct->transform().position();
        to.y = 0;
        glm::vec3 facing = direct->transform().forward();
        // Rounding can lift the dot product of two unit vectors slightly above 1, where acos
        // returns NaN, hence the clamp.
        return std::acos(std::clamp(glm::dot(glm::normalize(to), glm::normalize(facing)), -1.0f, 1.0f));
    };
    float before = remaining();
    ASSERT_GT(before, 0.2f);
    h.Step();
    // The margin of 0.02 allows for the small step taken in the same frame, which shifts the
    // direction to the player.
    EXPECT_NEAR(remaining() / before, 0.9f, 0.02f);
    EXPECT_NEAR(direct->transform().up().y, 1, 1e-5);  // upright
}

TEST_F(EnemyWalk, AWokenEnemyWithoutASpeedStandsInsteadOfWalkingOnTheSpot) {
    for (const char* name : {"Walker", "Direct"}) {
        SCOPED_TRACE(name);
        Load();
        EnemyController* e = Object(name)->GetComponent<EnemyController>();
        e->maxSpeed = 0;
        const glm::vec3 at = e->transform().position();
        e->InitEnemy(player);
        h.Step(20);
        EXPECT_TRUE(e->active);
        EXPECT_FLOAT_EQ(glm::length(e->transform().position() - at), 0);
        EXPECT_FALSE(e->animComp->GetBool("move"));
        EXPECT_FALSE(game->gameOver);
    }
}

TEST_F(EnemyWalk, WithoutAPlayerAWokenEnemyStands) {
    // Walker still has its node chain here, so standing still shows that a missing player stops
    // the chain walk too, not just the final approach.
    walker->InitEnemy(nullptr);
    h.Step(10);
    EXPECT_FLOAT_EQ(Z(walker), 30);
}

namespace {

struct Walk {
    /// Where "Walker" is after each twelfth of a second.
    std::vector<glm::vec3> at;
    /// Seconds from waking to the lost level.
    float lostAfter = -1;
    /// Which way it faces after a second.
    glm::vec3 facing{0};
};

// Replays one walk with a frame time of 1 / fps. The loop ends when the level is lost or after 20
// simulated seconds, and in the second case lostAfter keeps its -1, which tells a walk that never
// arrived from one that did.
Walk WalkAtThePlayer(int fps) {
    platform::testing::HarnessOptions o;
    o.frameTime = 1.0f / static_cast<float>(fps);
    GameHarness h(o);
    EXPECT_TRUE(h.LoadScene(GameHarness::Fixture("nail/walk.json").string()));
    h.Step();
    GameController* game = GameController::instance.get();
    game->gameStarted = true;
    auto* walker = Object("Walker")->GetComponent<EnemyController>();
    walker->InitEnemy(Object("Player")->GetComponent<PlayerController>());
    Walk walk;
    // Samples fall a twelfth of a second apart whatever the rate: 5 frames at 60, 20 at 240 and a
    // single frame at 12. The division is exact only for multiples of 12.
    const int framesPerSample = fps / 12;
    for (int frame = 1; frame <= fps * 20 && !game->gameOver; ++frame) {
        h.Step();
        if (frame % framesPerSample == 0) walk.at.push_back(walker->transform().position());
        if (frame == fps) walk.facing = walker->transform().forward();
        if (game->gameOver) walk.lostAfter = static_cast<float>(frame) / static_cast<float>(fps);
    }
    return walk;
}

}  // namespace

TEST(EnemyWalkFrameRate, AnEnemyWalksItsChainAndReachesThePlayerAlikeAtAnyFrameRate) {
    const Walk sixty = WalkAtThePlayer(60);
    ASSERT_GT(sixty.lostAfter, 0);
    // Rates that divide into twelfths of a second, so the samples fall on the same instants.
    for (int fps : {12, 24, 36, 120, 240}) {
        SCOPED_TRACE(fps);
        const Walk walk = WalkAtThePlayer(fps);
        // Frames that are not whole steps speed up in part steps: the distance covered while getting
        // up to speed differs by less than half a step at top speed, and never grows after.
        EXPECT_NEAR(static_cast<float>(walk.at.size()), static_cast<float>(sixty.at.size()), 1);
        for (size_t i = 0; i < std::min(walk.at.size(), sixty.at.size()); ++i)
            ASSERT_NEAR(glm::distance(walk.at[i], sixty.at[i]), 0, 0.05f) << "sample " << i;
        EXPECT_NEAR(glm::distance(walk.facing, sixty.facing), 0, 1e-3f);
        // The loss can only be noticed at the end of a frame, so the times may differ by one frame
        // of either run. At 12 frames a second that allows about 0.017 + 0.083 = 0.1 s.
        EXPECT_NEAR(walk.lostAfter, sixty.lostAfter, 1.0f / 60 + 1.0f / static_cast<float>(fps) + 1e-4f);
    }
}

/// The real enemy rig, on a level that has a game controller and a HUD.
class EnemyDeath : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.LoadScene(GameHarness::Fixture("nail/characters.json").string()));
        h.Step();
        enemy = Object("Enemy")->GetComponent<EnemyController>();
        hud = Object("Hud")->GetComponent<IngameController>();
        ASSERT_NE(enemy, nullptr);
    }
    platform::Rigidbody* Part(const std::string& name) const {
        return enemy->transform().Find(name)->gameObject().GetComponent<platform::Rigidbody>();
    }
    float Greyout() const {
        platform::MaterialPropertyBlock block;
        enemy->rendererCompList.front()->GetPropertyBlock(block);
        // Starts at -1, outside the 0.01 to 1 that the tests look for, so that a missing entry
        // doesn't look like a real reading.
        float v = -1;
        block.values.TryGetFloat("greyout", v);
        return v;
    }

    GameHarness h;
    EnemyController* enemy = nullptr;
    IngameController* hud = nullptr;
};

TEST_F(EnemyDeath, TwoHitsInOneFrameKillOnceAndReportOnce) {
    enemy->InitEnemy(nullptr);
    enemy->CharacterHit(glm::vec3(0, 0, 1));
    enemy->CharacterHit();
    h.Step();
    EXPECT_FALSE(enemy->active);
    EXPECT_EQ(hud->currentCombo, 1);
    EXPECT_EQ(Spawned("fx-death"), 1);
    EXPECT_EQ(Spawned("fx-headshot"), 0);
    EXPECT_EQ(enemy->nailForce, glm::vec3(0));  // the second hit still writes its direction
}

TEST_F(EnemyDeath, AHitOnASleepingEnemyChangesNothing) {
    enemy->CharacterHit(glm::vec3(0, 0, 1), true);
    h.Step();
    EXPECT_EQ(hud->currentCombo, 0);
    EXPECT_EQ(Spawned("fx-headshot"), 0);
    EXPECT_TRUE(Part("Spine")->isKinematic());
    EXPECT_TRUE(enemy->animComp->enabled());
}

TEST_F(EnemyDeath, AHeadshotSpawnsTheHeadshotEffectAboveTheEnemy) {
    enemy->InitEnemy(nullptr);
    enemy->CharacterHit(glm::vec3(0, 0, 1), true);
    // No step runs between the hit and these checks, so the effect has to appear within
    // CharacterHit itself. Its offset follows the enemy's own up direction, not the world's.
    EXPECT_EQ(Spawned("fx-headshot"), 1);
    EXPECT_EQ(Spawned("fx-death"), 0);
    EXPECT_EQ(hud->currentCombo, 1);
    glm::vec3 at = FirstSpawned("fx-headshot")->transform().position();
    glm::vec3 expected = enemy->transform().position() + EnemyController::kFxHeight * enemy->transform().up();
    EXPECT_NEAR(glm::length(at - expected), 0, 1e-4);
}

TEST_F(EnemyDeath, TheRagdollFallsOnTheLevelClockAndTheBodyGreysOut) {
    enemy->InitEnemy(nullptr);
    EXPECT_TRUE(Part("Spine")->isKinematic());
    enemy->CharacterHit(glm::vec3(0, 0, 1));
    EXPECT_FALSE(enemy->animComp->enabled());
    EXPECT_FALSE(enemy->colliderComp->enabled());
    EXPECT_EQ(enemy->timeComp->globalClockKey, "Level");
    for (const auto& part : enemy->characterBodyParts) {
        EXPECT_FALSE(part->GetComponent<platform::Rigidbody>()->isKinematic()) << part->name;
        EXPECT_TRUE(part->GetComponent<platform::Rigidbody>()->useGravity()) << part->name;
    }
    // Halving the Level clock and reading 0.5 from a body part shows that the ragdoll takes its
    // time scale from that clock.
    platform::Clocks::Get().Add("Level").localTimeScale = 0.5f;
    EXPECT_FLOAT_EQ(Part("Spine")->gameObject().GetComponent<platform::Timeline>()->timeScale(), 0.5f);

    h.StepSeconds(0.25f);
    EXPECT_GT(Greyout(), 0.01f);
    EXPECT_LT(Greyout(), 1);
    h.StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(Greyout(), 0.01f);
    h.StepSeconds(1);
    EXPECT_FLOAT_EQ(Greyout(), 0.01f);
}

TEST_F(EnemyDeath, TheAccessoriesComeOffATenthOfASecondAfterTheDeath) {
    enemy->InitEnemy(nullptr);
    ASSERT_TRUE(enemy->Glasses);
    ASSERT_TRUE(enemy->Weapon);
    enemy->CharacterHit();
    // An accessory has no rigidbody until it is let go, so thisRigidbody shows the release: not
    // yet at 0.05 s, done by 0.11 s.
    h.StepSeconds(0.05f);
    EXPECT_FALSE(enemy->Glasses->thisRigidbody);
    EXPECT_FALSE(enemy->Weapon->thisRigidbody);
    h.StepSeconds(0.06f);
    ASSERT_TRUE(enemy->Glasses->thisRigidbody);
    ASSERT_TRUE(enemy->Weapon->thisRigidbody);
    // a hit without a direction pops both straight up
    for (MafiaAccessory* a : {enemy->Glasses.get(), enemy->Weapon.get()}) {
        glm::vec3 v = a->thisRigidbody->velocity();
        EXPECT_GT(v.y, 2);
        EXPECT_LT(glm::length(glm::vec2(v.x, v.z)), 0.2f * v.y);  // what the ragdoll's first step adds
    }
}

TEST_F(EnemyDeath, TheGlassesFlyAlongTheKillingHitTheWeaponMostlyUp) {
    enemy->InitEnemy(nullptr);
    enemy->CharacterHit(glm::vec3(0, 0, 1));
    h.StepSeconds(0.11f);
    glm::vec3 glasses = enemy->Glasses->thisRigidbody->velocity();
    glm::vec3 weapon = enemy->Weapon->thisRigidbody->velocity();
    // The hit points along z, so comparing z with y gives the direction of flight: the glasses go
    // more forward than up, the weapon more up than forward but still over 1 forward.
    EXPECT_GT(glasses.z, glasses.y);
    EXPECT_GT(weapon.y, weapon.z);
    EXPECT_GT(weapon.z, 1);
}

}  // namespace
