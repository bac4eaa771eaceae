// A shut roller door is a wall to nails until it rolls up: it stops them and pins what they carry,
// and once open it lets them through and drops what it held.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "GameHarness.h"
#include "characters/EnemyController.h"
#include "level/Door.h"
#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/physics/Collider.h"
#include "platform/physics/FixedJoint.h"
#include "weapons/NailController.h"
#include "weapons/NailVolley.h"

using platform::GameObject;

namespace {

// A stop at the origin with an enemy 16 ahead, and a shut door 8 behind the enemy, at z = 24.
constexpr const char* kPlan = R"({
    "rooms": [[-1, 1, -1, 1], [-1, 1, 2, 2]],
    "doors": [{"between": [[0, 1], [0, 2]], "shut": true}],
    "start": [0, -12],
    "path": [
        {"walk": "Path", "at": [0, -8]},
        {"stop": "Stop1", "at": [0, 0], "facing": 0, "enemies": [[0, 16]]},
        {"exit": [16, 16]}
    ],
    "objects": [{"name": "Volley", "components": [{"type": "NailVolley", "bullet": "prefab:nail"}]}]
})";
// Has to agree with kPlan: the z checks below all measure from here, so moving the door in the
// plan means changing this too.
constexpr float kDoorZ = 24;

// Each test gets its own harness and a fresh load of kPlan, so a door opened in one test is shut
// again in the next.
class RollerDoor : public ::testing::Test {
protected:
    // The plan is written out as a file because LoadScene is given its path. A failed ASSERT in
    // SetUp keeps the test body from running, so tests use volley and door without null checks.
    void SetUp() override {
        const auto file = h.dataDir() / "levels" / "Door.json";
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << kPlan;
        ASSERT_TRUE(h.LoadScene(file.string()));
        h.Step(1);
        volley = GameObject::FindByPath("Level/Volley")->GetComponent<NailVolley>();
        ASSERT_NE(volley, nullptr);
        door = GameObject::FindByPath("Level/Door/Trigger")->GetComponent<Door>();
        ASSERT_NE(door, nullptr);
    }
    // Both points have x = 0 and the same height, with z at 4 and 40, so the line between them
    // crosses the door at 24. Returns null when the volley gives no nail, so callers assert on it
    // first.
    NailController* Fire(float y) {
        GameObject* nail = volley->Fire({0, y, 4}, {0, y, 40});
        return nail ? nail->GetComponent<NailController>() : nullptr;
    }
    // Puts the player at z = 20, 4 short of the door, and gives the door a second to react. A
    // failed ASSERT here leaves only this helper; the calling test carries on.
    void Open() {
        GameObject::Find("Player")->transform().SetPosition({0, 0, 20});
        h.StepSeconds(1);
        ASSERT_TRUE(door->doorOpen);
    }
    // Finds the first body part with a FixedJoint on it, which is how these tests tell that a nail
    // holds the body. Null means nothing is held.
    static GameObject* HeldPart(EnemyController& enemy) {
        for (auto& part : enemy.characterBodyParts)
            if (part && !part->GetComponents<platform::FixedJoint>().empty()) return part.get();
        return nullptr;
    }

    gametest::GameHarness h;
    NailVolley* volley = nullptr;
    Door* door = nullptr;
};

}  // namespace

TEST_F(RollerDoor, AShutDoorStopsANailAtEveryHeightOfItsShutter) {
    for (const float y : {1.0f, 4.0f, 7.5f}) {
        SCOPED_TRACE("at height " + std::to_string(y));
        NailController* nail = Fire(y);
        ASSERT_NE(nail, nullptr);
        h.StepSeconds(0.6f);
        EXPECT_FALSE(nail->active) << "it stopped";
        // A nail's place is its tail, a nail's length before its point.
        EXPECT_LT(nail->transform().position().z, kDoorZ) << "in the shutter, not the room behind it";
        // With the check above, the tail must rest between z = 21 and 24.
        EXPECT_GT(nail->transform().position().z, kDoorZ - 3);
    }
}

TEST_F(RollerDoor, ItPinsTheEnemyANailCarriesAndDropsItWhenItRollsUp) {
    auto* enemy = GameObject::FindByPath("Enemies/E1")->GetComponent<EnemyController>();
    enemy->InitEnemy(nullptr);
    NailController* nail = Fire(5.4f);
    ASSERT_NE(nail, nullptr);
    // This Ref turns false once the object is destroyed, so the check after Open() needs no use of
    // the raw nail pointer, which by then points at nothing.
    const platform::Ref<GameObject> nailObject(&nail->gameObject());
    h.StepSeconds(0.8f);
    ASSERT_FALSE(enemy->active) << "the nail went through the enemy";
    ASSERT_FALSE(nail->active);
    // 22.5 give or take 1.5 is the same 21 to 24 span as in the test above.
    EXPECT_NEAR(nail->transform().position().z, kDoorZ - 1.5f, 1.5f) << "pinned to the shutter";
    GameObject* held = HeldPart(*enemy);
    ASSERT_NE(held, nullptr) << "the nail holds the body";
    const float heldAt = held->transform().position().y;
    h.StepSeconds(1);
    EXPECT_NEAR(held->transform().position().y, heldAt, 0.5f) << "the body hangs on the shut door";
    Open();
    EXPECT_FALSE(nailObject) << "the nail went up with the shutter";
    h.StepSeconds(2);
    // Hanging allowed a drift of 0.5; falling has to exceed 2, so the two outcomes can't be
    // confused.
    EXPECT_LT(held->transform().position().y, heldAt - 2) << "the body fell once the door let it go";
}

TEST_F(RollerDoor, AnOpenDoorLetsNailsThrough) {
    Open();
    EXPECT_FALSE(door->shutterComp->enabled());
    NailController* nail = Fire(4);
    ASSERT_NE(nail, nullptr);
    h.StepSeconds(0.8f);
    // Past z = 28, well clear of the 21 to 24 span where a stopped nail rests.
    EXPECT_GT(nail->transform().position().z, kDoorZ + 4) << "it flew on into the room behind";
}
