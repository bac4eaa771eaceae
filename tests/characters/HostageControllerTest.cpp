/*
 * Runs the hostage rig through screaming, celebrating and being killed on a level with a game
 * controller and a HUD. InitHostage has to come first, because a sleeping hostage ignores both
 * Celebrate and CharacterHit. A hit turns the body into a ragdoll at once and, if the level is
 * still running, logs the failure and ends the game two seconds later, unless a win comes in
 * between. The tests read these stages from the log, the rigidbodies and the game's flags while
 * the harness moves time on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameHarness.h"
#include "characters/HostageController.h"
#include "flow/GameController.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/time/Timeline.h"
#include "screens/IngameController.h"

using gametest::GameHarness;
using platform::GameObject;

namespace {

/// The real hostage rig on a level that has a game controller and a HUD.
class Hostage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.LoadScene(GameHarness::Fixture("nail/characters.json").string()));
        h.Step();
        game = GameController::instance.get();
        ASSERT_NE(game, nullptr);
        game->gameStarted = true;
        hostage = GameObject::Find("Hostage")->GetComponent<HostageController>();
        ASSERT_NE(hostage, nullptr);
        // Messages logged while loading must not be mistaken for ones a test causes.
        h.ClearLogs();
    }
    float Greyout() const {
        platform::MaterialPropertyBlock block;
        hostage->rendererComp->GetPropertyBlock(block);
        float v = -1;
        block.values.TryGetFloat("greyout", v);
        return v;
    }
    bool Ragdoll() const {
        for (const auto& part : hostage->characterBodyParts)
            if (part->GetComponent<platform::Rigidbody>()->isKinematic()) return false;
        return true;
    }
    // The scene has no lose menu, so the message about it marks the moment the game tries to show
    // one.
    bool FailShown() const { return h.Logged("loseMenu is not set"); }

    GameHarness h;
    GameController* game = nullptr;
    HostageController* hostage = nullptr;
};

TEST_F(Hostage, ScreamsAtOnceThenEveryTwoToFourSeconds) {
    hostage->InitHostage();
    std::vector<int> screamFrames;
    float last = hostage->screamTimer;
    for (int frame = 1; frame <= 60 * 12; ++frame) {
        h.Step();
        // The timer only runs down between screams, so a rise from one frame to the next means it
        // was set anew by a scream. The first comes in frame 1; with gaps of at most 4 s, 12 s
        // hold at least three.
        if (hostage->screamTimer > last) screamFrames.push_back(frame);
        last = hostage->screamTimer;
    }
    ASSERT_GE(screamFrames.size(), 3u);
    EXPECT_EQ(screamFrames.front(), 1);
    for (size_t i = 1; i < screamFrames.size(); ++i) {
        int gap = screamFrames[i] - screamFrames[i - 1];
        EXPECT_GE(gap, 2 * 60) << i;
        EXPECT_LE(gap, 4 * 60 + 1) << i;
    }
}

TEST_F(Hostage, ASleepingHostageIsSilent) {
    h.Step(30);
    EXPECT_FLOAT_EQ(hostage->screamTimer, 0);
}

TEST_F(Hostage, CelebratesOnceWithTheHappyFaceAndStopsScreaming) {
    hostage->InitHostage();
    h.Step();
    hostage->Celebrate();
    EXPECT_TRUE(hostage->celebrating);
    EXPECT_TRUE(hostage->active);
    EXPECT_EQ(hostage->rendererComp->sharedMaterials().at(1), hostage->happyFace);
    float cType = hostage->animComp->GetFloat("cType");
    EXPECT_TRUE(cType == 0 || cType == 1) << cType;
    float timer = hostage->screamTimer;
    // Five seconds is longer than the longest gap of 4 s, so an unchanged timer shows that
    // screaming has stopped and isn't just between two screams.
    h.StepSeconds(5);
    EXPECT_FLOAT_EQ(hostage->screamTimer, timer);
    hostage->Celebrate();  // a second call changes nothing
    EXPECT_FLOAT_EQ(hostage->animComp->GetFloat("cType"), cType);
}

TEST_F(Hostage, ADeadOrSleepingHostageDoesNotCelebrate) {
    hostage->Celebrate();
    EXPECT_FALSE(hostage->celebrating);
    hostage->InitHostage();
    hostage->CharacterHit();
    hostage->Celebrate();
    EXPECT_FALSE(hostage->celebrating);
}

TEST_F(Hostage, AKilledHostageFailsTheLevelTwoSecondsLater) {
    IngameController* hud = GameObject::Find("Hud")->GetComponent<IngameController>();
    hostage->InitHostage();
    hostage->CharacterHit();
    EXPECT_TRUE(h.Logged("Game over - show fail screen"));
    EXPECT_FALSE(hostage->active);
    EXPECT_TRUE(Ragdoll());
    EXPECT_EQ(hostage->timeComp->globalClockKey, "Level");
    // The failure is logged at the hit, but gameOver follows two seconds later: the checks fall at
    // 1.95 and 2.05 s.
    h.StepSeconds(1.95f);
    EXPECT_FALSE(game->gameOver);
    h.StepSeconds(0.1f);
    EXPECT_TRUE(game->gameOver);
    EXPECT_TRUE(FailShown());
    EXPECT_FLOAT_EQ(Greyout(), 0.01f);
    EXPECT_EQ(hud->currentCombo, 0);  // never a kill
}

TEST_F(Hostage, AWinWithinTheTwoSecondsStands) {
    hostage->InitHostage();
    hostage->CharacterHit();
    h.StepSeconds(1);
    game->Win();
    // This reaches 3 s after the hit, well beyond the point where the failure would have come.
    h.StepSeconds(2);
    EXPECT_FALSE(FailShown());
}

TEST_F(Hostage, KilledAfterTheLevelIsOverItStillFallsButFailsNothing) {
    hostage->InitHostage();
    game->Win();
    h.ClearLogs();
    hostage->CharacterHit();
    EXPECT_FALSE(h.Logged("Game over - show fail screen"));
    EXPECT_FALSE(game->IsInvoking("Fail"));
    EXPECT_TRUE(Ragdoll());
    h.StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(Greyout(), 0.01f);
}

TEST_F(Hostage, ASavedHostageHitByAStrayNailStillFailsTheLevel) {
    hostage->InitHostage();
    hostage->Celebrate();
    // Celebrating leaves the hostage active, and a hit counts for as long as it is.
    hostage->CharacterHit();
    EXPECT_FALSE(hostage->active);
    h.StepSeconds(2.05f);
    EXPECT_TRUE(game->gameOver);
}

TEST_F(Hostage, AHitOnASleepingHostageChangesNothing) {
    hostage->CharacterHit();
    EXPECT_FALSE(h.Logged("Game over - show fail screen"));
    EXPECT_FALSE(Ragdoll());
    EXPECT_TRUE(hostage->animComp->enabled());
}

TEST_F(Hostage, DiesOnce) {
    hostage->InitHostage();
    hostage->Celebrate();
    hostage->CharacterHit();
    // The first hit logs the same message, so the log is cleared to leave only what the second one
    // does.
    h.ClearLogs();
    hostage->CharacterHit();
    EXPECT_FALSE(h.Logged("Game over - show fail screen"));
}

}  // namespace
