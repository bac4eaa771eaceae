/*
 * Tries the building pieces of a level one at a time, each instantiated from its content template
 * at the origin of an otherwise empty scene. Rays are then shot at the piece and its components
 * looked up, to tell what is solid, what is a trigger and what starts hidden. The physics queries
 * depend on the scene being loaded first and on the steps taken after a piece is placed.
 */
#include <gtest/gtest.h>

#include <string>

#include "GameHarness.h"
#include "level/Door.h"
#include "level/Finish.h"
#include "platform/content/Content.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace {

class LevelPieces : public ::testing::Test {
protected:
    // The empty scene leaves a ray nothing to hit but the piece under test. A fatal failure here
    // keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(h.LoadScene(platform::testing::Harness::Fixture("path/empty.json").string()));
        h.Step(1);
    }
    // The copy is switched on explicitly, whatever the state of its template, and two steps pass
    // before the caller queries it. An unknown piece gives a recorded failure and null.
    platform::GameObject* Place(const std::string& piece) {
        platform::GameObject* original = platform::Content::Template(piece);
        EXPECT_NE(original, nullptr) << piece;
        if (!original) return nullptr;
        platform::GameObject* copy = platform::Instantiate(*original, glm::vec3(0), glm::quat(1, 0, 0, 0));
        copy->SetActive(true);
        h.Step(2);
        return copy;
    }
    // A ray may hit the root itself or a collider on a child; both count as the piece.
    static bool Inside(const platform::Transform& t, const platform::Transform& root) {
        return &t == &root || t.IsChildOf(root);
    }

    gametest::GameHarness h;
};

}  // namespace

// Each ray starts outside its piece and must end on a solid collider with no rigidbody. The
// doorway is tried twice, 4 units beside its middle and 10 units up, to show the frame is solid
// around the opening.
TEST_F(LevelPieces, SolidPiecesStopRaysWithStaticCollidersSoNailsPinToThem) {
    struct Case {
        const char* piece;
        glm::vec3 from;
        glm::vec3 direction;
    };
    const Case cases[] = {
        {"level-floor", {2, 5, 3}, {0, -1, 0}},     {"level-wall", {1, 4, -10}, {0, 0, 1}},
        {"level-pillar", {0, 3, -10}, {0, 0, 1}},   {"level-crate", {0.3f, 1.2f, -10}, {0, 0, 1}},
        {"level-shelf", {0, 3, -10}, {0, 0, 1}},    {"level-doorway", {-4, 4, -10}, {0, 0, 1}},  // beside the opening
        {"level-doorway", {0, 10, -10}, {0, 0, 1}},                                              // above it
    };
    for (const Case& c : cases) {
        platform::GameObject* piece = Place(c.piece);
        ASSERT_NE(piece, nullptr);
        platform::RaycastHit hit;
        ASSERT_TRUE(platform::Physics::Raycast(c.from, c.direction, 50, hit)) << c.piece;
        EXPECT_TRUE(Inside(*hit.transform, piece->transform())) << c.piece;
        EXPECT_FALSE(hit.collider->isTrigger()) << c.piece;
        EXPECT_EQ(hit.rigidbody.get(), nullptr) << c.piece << " must be static";
        EXPECT_TRUE(piece->GetComponentsInChildren<platform::Rigidbody>(true).empty()) << c.piece;
        // Every piece is placed at the origin, so this one must be gone at once or the next ray
        // could hit it instead.
        platform::DestroyImmediate(piece);
    }
}

TEST_F(LevelPieces, TheDoorwayLetsThePlayerThroughAndOpensOnTheWay) {
    platform::GameObject* doorway = Place("level-doorway");
    ASSERT_NE(doorway, nullptr);
    platform::RaycastHit hit;
    // Hitting nothing passes, and so does hitting the door's trigger, since a trigger does not
    // block the way.
    EXPECT_FALSE(platform::Physics::Raycast({0, 3, -10}, {0, 0, 1}, 50, hit) && !hit.collider->isTrigger())
        << "something solid fills the opening";
    Door* door = doorway->GetComponentInChildren<Door>();
    ASSERT_NE(door, nullptr);
    EXPECT_TRUE(door->gameObject().GetComponent<platform::Collider>()->isTrigger());
}

TEST_F(LevelPieces, TheFinishLineHasItsThreeConfettiHiddenUntilCrossed) {
    platform::GameObject* line = Place("level-finish");
    ASSERT_NE(line, nullptr);
    Finish* finish = line->GetComponent<Finish>();
    ASSERT_NE(finish, nullptr);
    EXPECT_TRUE(line->GetComponent<platform::Collider>()->isTrigger());
    // The loop goes over pointers to the fields, so an unset reference is caught by the first
    // check before it is followed.
    for (const auto* confetti : {&finish->confettiRain, &finish->confettiLeft, &finish->confettiRight}) {
        ASSERT_TRUE(*confetti);
        EXPECT_FALSE((*confetti)->activeSelf());
        EXPECT_TRUE((*confetti)->transform().IsChildOf(line->transform()));
    }
}
