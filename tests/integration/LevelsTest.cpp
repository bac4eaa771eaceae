/*
 * Checks the build's levels in two ways. The first tests load every level scene and look at it
 * standing still: its path is walked node by node, its enemies are matched with the stops that
 * wake them, and rays and angles from each shooting stop show whether the characters can be seen
 * and told apart. The last test plays a few levels from the boot scene to the end by tapping
 * heads, then looks at who is still alive. Both rest on the same helpers for finding heads and
 * walking the path.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <set>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "characters/EnemyController.h"
#include "characters/HostageController.h"
#include "flow/GameController.h"
#include "game/GameData.h"
#include "level/NavigationNode.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"
#include "player/PlayerController.h"
#include "weapons/GunController.h"
#include "weapons/WeaponManager.h"

using gametest::GameHarness;
using platform::GameObject;
using platform::Transform;

namespace {

/// The player's eye above a stop.
constexpr float kEyeHeight = 5;
/// Half the portrait view's width: 60 degrees tall at 540x960.
const float kHalfViewDegrees = glm::degrees(std::atan(std::tan(glm::radians(30.0f)) * 540.0f / 960.0f));
/// About half a character's width, arms included.
constexpr float kHalfBody = 1.2f;

// Keeps the order of the build list, on which the test of the numbering depends. Searching
// backwards from position 0 can match only at the start, so "Init" is left out.
std::vector<std::string> LevelScenes() {
    std::vector<std::string> out;
    for (const std::string& scene : platform::BuildSettings::Current().scenes)
        if (scene.rfind("Level", 0) == 0) out.push_back(scene);
    return out;
}

// Looks at `t` itself first, then goes down child by child, and returns the first match or null.
Transform* FindBelow(Transform& t, const std::string& name) {
    if (t.gameObject().name == name) return &t;
    for (Transform* child : t.children())
        if (Transform* found = FindBelow(*child, name)) return found;
    return nullptr;
}

// Climbs from `t` through its parents; a transform counts as below itself, so a hit on a
// character's root is a hit on the character.
bool IsBelow(const Transform& t, const Transform& root) {
    for (const Transform* p = &t; p; p = p->parent())
        if (p == &root) return true;
    return false;
}

// The head bone follows the pose; without one, a point 5.2 above the character's root stands in.
glm::vec3 Head(Transform& character) {
    Transform* head = FindBelow(character, "mixamorig:Head");
    return head ? head->position() : character.position() + glm::vec3(0, 5.2f, 0);
}

/// Degrees between the level directions from `eye` to `a` and to `b`.
float BearingApart(const glm::vec3& eye, const glm::vec3& a, const glm::vec3& b) {
    glm::vec3 da = a - eye, db = b - eye;
    // Height is dropped, so only the turn to the left or right counts. Neither point may lie
    // straight above or below the eye, as its direction would then have no length to normalize.
    da.y = db.y = 0;
    const float c = glm::dot(glm::normalize(da), glm::normalize(db));
    // Rounding can push the cosine slightly past 1 for two points in the same direction, and acos
    // would then give NaN; the clamp keeps it at 0 degrees.
    return glm::degrees(std::acos(std::fmax(-1.0f, std::fmin(1.0f, c))));
}

float HalfWidthDegrees(const glm::vec3& eye, const glm::vec3& at) {
    glm::vec3 d = at - eye;
    d.y = 0;
    // The nearer the character, the wider it looks: 1.2 at a distance of 12 is about 5.7 degrees,
    // at 6 about 11.3.
    return glm::degrees(std::atan(kHalfBody / glm::length(d)));
}

/// The path from the root tagged "Path", in order; stops after `limit` nodes so a loop ends.
std::vector<NavigationNode*> PathNodes(int limit = 200) {
    std::vector<NavigationNode*> out;
    GameObject* root = GameObject::Find("Path");
    NavigationNode* node = root ? root->GetComponent<NavigationNode>() : nullptr;
    // The limit is tested before each node is added, so a looping path gives exactly `limit`
    // nodes.
    for (; node && static_cast<int>(out.size()) < limit; node = node->Next.get()) out.push_back(node);
    return out;
}

/// Whether the first solid thing on the line from `eye` to `target` belongs to `character`.
bool InSight(const glm::vec3& eye, const glm::vec3& target, Transform& character) {
    platform::RaycastHit hit;
    const glm::vec3 along = target - eye;
    // The ray runs 2 past the target, so that it can still meet a collider lying a little behind
    // the head's position. Any part of the character counts as a hit, not just the head.
    if (!platform::Physics::Raycast(eye, along, glm::length(along) + 2, hit)) return false;
    return hit.transform && IsBelow(*hit.transform, character);
}

// Casts the same ray as InSight, so the failure message names the object that InSight met first.
std::string Blocker(const glm::vec3& eye, const glm::vec3& target) {
    platform::RaycastHit hit;
    const glm::vec3 along = target - eye;
    if (!platform::Physics::Raycast(eye, along, glm::length(along) + 2, hit) || !hit.transform) return " by nothing";
    return " by " + hit.transform->gameObject().name;
}

class LevelsTest : public ::testing::Test {
protected:
    bool Load(const std::string& scene) {
        // One harness serves all levels of a test, so old lines are cleared first and Logged
        // speaks for this scene alone.
        h.ClearLogs();
        if (!h.LoadScene(scene)) return false;
        h.Step(1);
        return true;
    }
    GameHarness h;
};

}  // namespace

TEST_F(LevelsTest, TheBuildListHoldsThirtyOneLevels) {
    const std::vector<std::string> levels = LevelScenes();
    ASSERT_EQ(levels.size(), 31u);
    for (size_t i = 0; i < levels.size(); ++i) {
        // Numbers below ten get a zero: index 8 gives "Level09" and index 9 gives "Level10".
        const std::string expected = (i < 9 ? "Level0" : "Level") + std::to_string(i + 1);
        EXPECT_EQ(levels[i], expected) << "build index " << i + 1;
    }
}

TEST_F(LevelsTest, EveryLevelRidesFromItsFirstNodeThroughStopsToAnExit) {
    ASSERT_TRUE(h.contentErrors().empty()) << h.contentErrors().front();
    for (const std::string& level : LevelScenes()) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(Load(level));
        EXPECT_FALSE(h.Logged("", platform::LogType::Error));
        GameObject* root = GameObject::Find("Path");
        ASSERT_NE(root, nullptr) << "no Path";
        EXPECT_EQ(root->tag, "Path");
        EXPECT_EQ(root->transform().parent(), nullptr) << "the player looks for a root object";
        const std::vector<NavigationNode*> nodes = PathNodes();
        ASSERT_FALSE(nodes.empty()) << "the Path object is no node";
        // PathNodes stops at 200, so a full list means that Next never ran out.
        ASSERT_LT(nodes.size(), 200u) << "the path runs in a loop";
        EXPECT_EQ(nodes.back()->NodeType, Activities::Exit) << nodes.back()->gameObject().name;
        int stops = 0;
        for (NavigationNode* n : nodes)
            if (n->NodeType == Activities::Shoot || n->NodeType == Activities::Save) ++stops;
        EXPECT_GE(stops, 1);
        EXPECT_NE(GameObject::Find("Level/Finish"), nullptr) << "no finish line";
    }
}

TEST_F(LevelsTest, EveryEnemyBelongsToOneStopAndLivesUnderEnemies) {
    for (const std::string& level : LevelScenes()) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(Load(level));
        GameObject* enemiesRoot = GameObject::Find("Enemies");
        ASSERT_NE(enemiesRoot, nullptr);
        // Gathered over all stops of the level, so that it shows both an enemy listed twice and,
        // further down, one that is not listed at all.
        std::set<const EnemyController*> listed;
        for (NavigationNode* n : PathNodes()) {
            for (auto& ref : n->Enemies) {
                const EnemyController* e = dynamic_cast<const EnemyController*>(ref.get());
                ASSERT_NE(e, nullptr) << "an empty enemy slot at " << n->gameObject().name;
                EXPECT_TRUE(IsBelow(e->transform(), enemiesRoot->transform())) << e->gameObject().name;
                // Inserting an enemy that is already in the set returns false.
                EXPECT_TRUE(listed.insert(e).second) << e->gameObject().name << " is woken by two stops";
            }
            for (auto& ref : n->Hostages) EXPECT_NE(ref.get(), nullptr) << "an empty hostage slot";
        }
        EXPECT_FALSE(listed.empty()) << "a level without enemies";
        // The other direction: each enemy directly under "Enemies" must have been met on the path.
        // Children without an EnemyController are passed over.
        for (Transform* child : enemiesRoot->transform().children()) {
            auto* e = child->gameObject().GetComponent<EnemyController>();
            if (!e) continue;
            EXPECT_TRUE(listed.count(e)) << child->gameObject().name << " is never woken";
        }
    }
}

// From each stop every enemy is in plain sight, and with the camera turned to any one of them the
// others are still on screen; a hostage is never on the line to an enemy.
TEST_F(LevelsTest, EveryCharacterOfAStopIsInSightAndNoHostageStandsBehindAnEnemy) {
    for (const std::string& level : LevelScenes()) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(Load(level));
        for (NavigationNode* n : PathNodes()) {
            if (n->NodeType != Activities::Shoot) continue;
            SCOPED_TRACE(n->gameObject().name);
            const glm::vec3 eye = n->transform().position() + glm::vec3(0, kEyeHeight, 0);
            // Same order as n->Enemies, so one index gives both the head and the name for the
            // messages.
            std::vector<glm::vec3> heads;
            for (auto& ref : n->Enemies) {
                Transform& t = ref->transform();
                heads.push_back(Head(t));
                EXPECT_TRUE(InSight(eye, heads.back(), t))
                    << t.gameObject().name << "'s head is hidden" << Blocker(eye, heads.back());
            }
            // Half the view is about 18 degrees. With the camera on one head, another 11 degrees
            // away whose body adds 5.7 still fits at 16.7; at 13 degrees it would reach 18.7 and
            // be cut off.
            for (size_t a = 0; a < heads.size(); ++a)
                for (size_t b = a + 1; b < heads.size(); ++b)
                    EXPECT_LE(BearingApart(eye, heads[a], heads[b]) + HalfWidthDegrees(eye, heads[b]), kHalfViewDegrees)
                        << n->Enemies[a]->gameObject().name << " and " << n->Enemies[b]->gameObject().name
                        << " do not fit on one screen";
            for (auto& ref : n->Hostages) {
                Transform& t = ref->transform();
                const glm::vec3 head = Head(t);
                EXPECT_TRUE(InSight(eye, head, t)) << t.gameObject().name << " is hidden";
                // The gap must exceed both half widths and one degree more. A hostage 12 away
                // (5.7) and an enemy 6 away (11.3) have to be more than about 18 degrees apart.
                for (size_t a = 0; a < heads.size(); ++a)
                    EXPECT_GT(BearingApart(eye, head, heads[a]),
                              HalfWidthDegrees(eye, head) + HalfWidthDegrees(eye, heads[a]) + 1)
                        << t.gameObject().name << " is in the line of fire of " << n->Enemies[a]->gameObject().name;
            }
        }
    }
}

namespace {

/// How a scripted run ended, and after how many game seconds and taps.
struct ScriptedRun {
    // False means that the level never got going, and the other values then say nothing about
    // play.
    bool started = false;
    bool won = false;
    bool playerDead = false;
    float seconds = 0;
    // Taps that TapWorld accepted, not attempts.
    int taps = 0;
};

/// Boots, loads level number `level` and plays it: at each stop it taps the head of the nearest
/// enemy still standing, whenever the gun can fire.
ScriptedRun PlayByTappingHeads(GameHarness& h, int level) {
    ScriptedRun run;
    // The boot scene comes first because the GameController used below is expected to exist once
    // it has run.
    EXPECT_TRUE(h.LoadScene("Init"));
    h.Step(1);
    GameController* game = GameController::instance.get();
    if (!game) return run;
    game->LoadLevel(level);
    h.Step(2);
    game->StartGame();
    // StartGame may return without the game having started; CancelTryWeapon is then the step that
    // gets it going, and `started` is read only after both.
    if (!game->gameStarted) game->CancelTryWeapon();
    h.Step(1);
    run.started = game->gameStarted;
    const EnemyController* lastTarget = nullptr;
    int sinceTap = 0;
    // Three minutes at 60 frames a second, so a level that cannot be won ends the loop instead of
    // hanging the test.
    const int limit = 180 * 60;
    int frame = 0;
    for (; frame < limit && run.started && !game->gameOver; ++frame, ++sinceTap) {
        // Fetched again in each frame, since any of them may be missing or replaced while the
        // level runs; a null just means no tap in this frame.
        PlayerController* player = PlayerController::instance.get();
        NavigationNode* node = player ? player->currentNode.get() : nullptr;
        GunController* gun = WeaponManager::instance ? WeaponManager::instance->controller.get() : nullptr;
        if (node && node->NodeType == Activities::Shoot && node->activated && gun && gun->canShoot) {
            EnemyController* target = nullptr;
            float best = 0;
            for (auto& ref : node->Enemies) {
                EnemyController* e = dynamic_cast<EnemyController*>(ref.get());
                // Enemies already down are no longer active and are skipped, so the target moves
                // on to the nearest one left.
                if (!e || !e->active) continue;
                const float d = glm::length(e->transform().position() - player->transform().position());
                if (!target || d < best) target = e, best = d;
            }
            // A nail already on its way gets a moment to land before the same head is tapped again.
            if (target && (target != lastTarget || sinceTap > 30) && h.TapWorld(Head(target->transform()))) {
                // Reached only when the tap was accepted; a refused one is tried again in the next
                // frame. From zero the count passes 30 after 31 frames, about half a second, while
                // a new target can be tapped without this wait.
                lastTarget = target;
                sinceTap = 0;
                ++run.taps;
            }
        }
        h.Step(1);
    }
    run.seconds = frame * GameHarness::kFrame;
    PlayerController* player = PlayerController::instance.get();
    run.playerDead = player && player->dead;
    // The game is also over after a loss, so a win needs a living player and a stored level that
    // went up by one, say from 34 to 35.
    run.won = game->gameOver && !run.playerDead && GameData::level == level + 1;
    return run;
}

}  // namespace

TEST(LevelsPlayTest, TheWarehouseLevelsAndAMirroredLapAreWonByTappingHeadsWithEveryHostageAlive) {
    struct Case {
        int level;
        int hostages;
    };
    // The last: level 9 in the first lap after the last scene, mirrored, with its hostage.
    const Case cases[] = {{0, 0}, {1, 0}, {2, 2}, {34, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level number " + std::to_string(c.level));
        // A harness of its own for each case, so that the progress saved by one run does not reach
        // the next.
        GameHarness h;
        const ScriptedRun run = PlayByTappingHeads(h, c.level);
        // Without a start the checks below would judge a level that was never played.
        ASSERT_TRUE(run.started);
        EXPECT_TRUE(run.won) << "after " << run.seconds << " s and " << run.taps << " taps";
        EXPECT_FALSE(run.playerDead);
        EXPECT_LT(run.seconds, 60) << "even a player who never misses takes too long";
        EXPECT_FALSE(h.Logged("Game over - show fail screen"));
        int hostages = 0;
        // A level without hostages may lack this object; the count then stays 0 and is compared
        // all the same.
        if (GameObject* root = GameObject::Find("Hostages"))
            for (Transform* child : root->transform().children())
                if (auto* hostage = child->gameObject().GetComponent<HostageController>()) {
                    ++hostages;
                    EXPECT_TRUE(hostage->active) << child->gameObject().name << " died";
                    // Being alive is not enough: a hostage that was never freed would still be
                    // active but not celebrating.
                    EXPECT_TRUE(hostage->celebrating) << child->gameObject().name << " was never saved";
                }
        EXPECT_EQ(hostages, c.hostages);
        GameObject* enemies = GameObject::Find("Enemies");
        ASSERT_NE(enemies, nullptr);
        for (Transform* child : enemies->transform().children())
            if (auto* e = child->gameObject().GetComponent<EnemyController>()) {
                // Reads the enemies left in the scene after the run, so one that no stop ever woke
                // would show up here as still standing.
                EXPECT_FALSE(e->active) << child->gameObject().name << " still stands";
                EXPECT_TRUE(e->headshot) << child->gameObject().name << " was not downed by a headshot";
            }
    }
}
