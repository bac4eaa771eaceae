// Levels 6 to 31 come back mirrored every other lap: mirrored, each stop still sees every head of
// its group and every hostage, with nothing of the level's own in the way.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "characters/EnemyController.h"
#include "flow/GameController.h"
#include "level/NavigationNode.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Physics.h"

using platform::GameObject;
using platform::Transform;

namespace {

constexpr float kEyeHeight = 5;

Transform* Below(Transform& t, const std::string& name) {
    if (t.gameObject().name == name) return &t;
    for (Transform* child : t.children())
        if (Transform* found = Below(*child, name)) return found;
    return nullptr;
}

bool Within(const Transform& t, const Transform& root) {
    for (const Transform* p = &t; p; p = p->parent())
        if (p == &root) return true;
    return false;
}

// The first thing the line from `eye` to the head of `character` meets, named when it is not
// the character itself.
std::string Hidden(const glm::vec3& eye, Transform& character) {
    Transform* head = Below(character, "mixamorig:Head");
    const glm::vec3 target = head ? head->position() : character.position() + glm::vec3(0, 5.2f, 0);
    platform::RaycastHit hit;
    const glm::vec3 along = target - eye;
    if (!platform::Physics::Raycast(eye, along, glm::length(along) + 2, hit) || !hit.transform) return "nothing at all";
    return Within(*hit.transform, character) ? "" : hit.transform->gameObject().name;
}

}  // namespace

TEST(MirroredLevels, EveryStopSeesItsGroupAndItsHostagesWhenTheLevelComesBackMirrored) {
    gametest::GameHarness h;
    ASSERT_TRUE(h.LoadScene("Init"));
    h.Step(1);
    GameController* game = GameController::instance.get();
    ASSERT_NE(game, nullptr);
    // Level numbers 31 to 56 are the first lap after the last scene: levels 6 to 31, mirrored.
    for (int number = 31; number <= 56; ++number) {
        game->LoadLevel(number);
        h.Step(2);
        const std::string level = platform::SceneManager::GetActiveScene().name;
        SCOPED_TRACE(level);
        GameObject* root = GameObject::Find("Level");
        ASSERT_NE(root, nullptr);
        ASSERT_LT(root->transform().localScale().x, 0) << "the lap after the last scene is mirrored";
        GameObject* path = GameObject::Find("Path");
        ASSERT_NE(path, nullptr);
        int stops = 0;
        for (NavigationNode* n = path->GetComponent<NavigationNode>(); n && stops < 50; n = n->Next.get()) {
            if (n->NodeType != Activities::Shoot && n->NodeType != Activities::Save) continue;
            ++stops;
            const glm::vec3 eye = n->transform().position() + glm::vec3(0, kEyeHeight, 0);
            for (auto& e : n->Enemies) {
                const std::string by = Hidden(eye, e->transform());
                EXPECT_EQ(by, "") << n->gameObject().name << " cannot see " << e->gameObject().name << "'s head";
            }
            for (auto& k : n->Hostages) {
                const std::string by = Hidden(eye, k->transform());
                EXPECT_EQ(by, "") << n->gameObject().name << " cannot see " << k->gameObject().name;
            }
        }
        EXPECT_GE(stops, 2);
    }
}
