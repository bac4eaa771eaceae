// Where the bot shoots, on a small scene of the real character templates: never along a nail's
// flight through a hostage, in front of the enemy or behind it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "GameHarness.h"
#include "characters/CharacterParent.h"
#include "characters/EnemyController.h"
#include "characters/HostageController.h"
#include "devtools/Autoplay.h"
#include "effects/ExplosiveBarrel.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace {

using platform::GameObject;

struct Placement {
    const char* name;
    float hostageX, hostageZ;  // the enemy stands at (0, 0, 14), the camera at (0, 1.5, 0)
    int shotExpected;          // 1: a line that spares the hostage exists, 0: none does, -1: either
};

std::string Scene(float hostageX, float hostageZ) {
    return R"({"name": "aim", "objects": [
      {"name": "TweenManager", "components": [{"type": "TweenManager"}]},
      {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 1.5, 0]},
       "components": [{"type": "Camera"}]},
      {"name": "Wall", "transform": {"position": [0, 3, 40]}, "components": [{"type": "BoxCollider", "size": [60, 8, 1]}]},
      {"prefab": "enemy", "name": "Enemy", "transform": {"position": [0, 0, 14], "rotation": [0, 180, 0]}},
      {"prefab": "hostage", "name": "Hostage", "transform": {"position": [)" +
           std::to_string(hostageX) + ", 0, " + std::to_string(hostageZ) + R"(], "rotation": [0, 180, 0]}}
    ]})";
}

/// The characters the camera's ray through `screen` meets, in order, up to the wall.
std::vector<GameObject*> CharactersUnder(glm::vec2 screen) {
    const platform::Ray ray = platform::Camera::main()->ScreenPointToRay(screen);
    std::vector<GameObject*> out;
    for (const auto& hit : platform::Physics::RaycastAll(ray.origin, ray.direction, 100)) {
        GameObject& go = hit.collider->gameObject();
        GameObject* who = nullptr;
        if (auto* part = go.GetComponent<CharacterParent>(); part && part->parent) who = part->parent.get();
        else if (go.GetComponent<EnemyController>() || go.GetComponent<HostageController>()) who = &go;
        if (who && (out.empty() || out.back() != who)) out.push_back(who);
    }
    return out;
}

std::optional<glm::vec2> ShotWithHostageAt(gametest::GameHarness& h, const Placement& p) {
    const std::filesystem::path file = h.dataDir() / "aim.json";
    std::ofstream(file) << Scene(p.hostageX, p.hostageZ);
    EXPECT_TRUE(h.LoadScene(file.string()));
    h.Step();
    GameObject::FindObjectOfType<EnemyController>()->active = true;  // its stop has woken it
    GameObject::FindObjectOfType<HostageController>()->active = true;
    h.Step();
    return devtools::Autoplay(devtools::AutoplayOptions{}).ChooseShot();
}

}  // namespace

TEST(AutoplayAim, NeverShootsAlongALineThroughAHostage) {
    const Placement cases[] = {
        {"hostage right in front of the enemy", 0, 7, 0},
        {"hostage right behind the enemy, where the nail flies on", 0, 17, -1},
        {"hostage half behind the enemy", 0.6f, 17, -1},
        {"hostage well clear, in front", 4, 7, 1},
        {"hostage well clear, behind", 6, 20, 1},
    };
    for (const Placement& c : cases) {
        SCOPED_TRACE(c.name);
        gametest::GameHarness h;
        ASSERT_TRUE(h.contentErrors().empty()) << h.contentErrors().front();
        std::optional<glm::vec2> shot = ShotWithHostageAt(h, c);
        if (shot) {
            const std::vector<GameObject*> met = CharactersUnder(*shot);
            ASSERT_FALSE(met.empty()) << "the bot shot at nothing";
            EXPECT_TRUE(met.front()->GetComponent<EnemyController>()) << "the line meets " << met.front()->name;
            for (GameObject* who : met)
                EXPECT_FALSE(who->GetComponent<HostageController>()) << "the nail's flight meets the hostage";
        }
        if (c.shotExpected >= 0) {
            EXPECT_EQ(shot.has_value(), c.shotExpected == 1);
        }
    }
}

namespace {

std::string BarrelScene(float hostageX) {
    return R"({"name": "barrel-aim", "objects": [
      {"name": "TweenManager", "components": [{"type": "TweenManager"}]},
      {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 1.5, 0]},
       "components": [{"type": "Camera"}]},
      {"prefab": "enemy", "name": "Left", "transform": {"position": [-2.5, 0, 14], "rotation": [0, 180, 0]}},
      {"prefab": "enemy", "name": "Right", "transform": {"position": [2.5, 0, 14], "rotation": [0, 180, 0]}},
      {"prefab": "barrel", "name": "Barrel", "transform": {"position": [0, 0, 11]}},
      {"prefab": "hostage", "name": "Hostage", "transform": {"position": [)" +
           std::to_string(hostageX) + R"(, 0, 14], "rotation": [0, 180, 0]}}
    ]})";
}

bool RayMeetsBarrel(glm::vec2 screen) {
    const platform::Ray ray = platform::Camera::main()->ScreenPointToRay(screen);
    for (const auto& hit : platform::Physics::RaycastAll(ray.origin, ray.direction, 100))
        if (hit.collider->gameObject().GetComponentInParent<ExplosiveBarrel>()) return true;
    return false;
}

}  // namespace

TEST(AutoplayAim, SetsABarrelOffAmongEnemiesOnlyWhenItsBlastSparesEveryHostage) {
    struct Case {
        const char* name;
        float hostageX;
        bool atBarrel;
    };
    const Case cases[] = {
        {"hostage far from the barrel", 60, true},
        {"hostage within the blast", 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gametest::GameHarness h;
        const std::filesystem::path file = h.dataDir() / "barrel-aim.json";
        std::ofstream(file) << BarrelScene(c.hostageX);
        ASSERT_TRUE(h.LoadScene(file.string()));
        h.Step();
        for (EnemyController* e : GameObject::FindObjectsOfType<EnemyController>()) e->active = true;
        h.Step();
        std::optional<glm::vec2> shot = devtools::Autoplay(devtools::AutoplayOptions{}).ChooseShot();
        ASSERT_TRUE(shot) << "two enemies stand in the open";
        EXPECT_EQ(RayMeetsBarrel(*shot), c.atBarrel);
    }
}
