// Where the bot shoots, on a small scene of the real character templates: never along a nail's
// flight through a hostage, in front of the enemy or behind it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <glm/trigonometric.hpp>
#include <optional>
#include <string>

#include "GameHarness.h"
#include "characters/CharacterParent.h"
#include "characters/EnemyController.h"
#include "characters/HostageController.h"
#include "devtools/Autoplay.h"
#include "effects/ExplosiveBarrel.h"
#include "flow/GameController.h"
#include "game/GameData.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "weapons/NailVolley.h"

namespace {

using platform::GameObject;

// With -1 the bot may hold its fire or shoot, but a shot it does return still has to pass the
// checks on its line.
struct Placement {
    const char* name;
    float hostageX, hostageZ;  // the enemy stands at (0, 0, 14), the camera at (0, 1.5, 0)
    int shotExpected;          // 1: a line that spares the hostage exists, 0: none does, -1: either
};

// The two coordinates are spliced in as text. std::to_string writes six decimals, so 0.6f reaches
// the JSON as 0.600000. The wall at z 40 stands behind the enemy and every hostage position used
// with this scene.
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
    // The ray comes from the main camera of the scene that is loaded now, so the harness that
    // loaded it must still be alive.
    const platform::Ray ray = platform::Camera::main()->ScreenPointToRay(screen);
    std::vector<GameObject*> out;
    for (const auto& hit : platform::Physics::RaycastAll(ray.origin, ray.direction, 100)) {
        GameObject& go = hit.collider->gameObject();
        // Stays null for a hit on scenery such as the wall, which has none of the three
        // components, and such a hit is left out of the list.
        GameObject* who = nullptr;
        // A hit on a body part counts for the character it belongs to. A part whose parent is
        // unset falls through to the next test, which looks for a controller on the hit object
        // itself.
        if (auto* part = go.GetComponent<CharacterParent>(); part && part->parent) who = part->parent.get();
        else if (go.GetComponent<EnemyController>() || go.GetComponent<HostageController>()) who = &go;
        // Only neighbouring repeats are merged: a ray through an enemy's hand and then its chest
        // gives one entry, while enemy, hostage, enemy gives three.
        if (who && (out.empty() || out.back() != who)) out.push_back(who);
    }
    return out;
}

// Writes the scene into the harness's data folder, loads it, wakes both characters and asks a
// fresh bot for a shot. The answer is a screen point, empty when the bot finds no line it accepts.
std::optional<glm::vec2> ShotWithHostageAt(gametest::GameHarness& h, const Placement& p) {
    const std::filesystem::path file = h.dataDir() / "aim.json";
    std::ofstream(file) << Scene(p.hostageX, p.hostageZ);
    // This has to be EXPECT: the ASSERT macros return without a value, which a function with a
    // result does not allow.
    EXPECT_TRUE(h.LoadScene(file.string()));
    h.Step();
    GameObject::FindObjectOfType<EnemyController>()->active = true;  // its stop has woken it
    GameObject::FindObjectOfType<HostageController>()->active = true;
    // One more frame runs with both characters active before the bot looks at them.
    h.Step();
    // The bot is a temporary that has seen no earlier frame, so its choice rests on the scene as
    // it stands.
    return devtools::Autoplay(devtools::AutoplayOptions{}).ChooseShot();
}

}  // namespace

// Checks the chosen point by casting its ray again, apart from the bot's own reasoning. For the
// hostage at (4, 7) a line to the enemy at x 0 passes about 4 to its side at z 7, so a shot must
// exist. At (0, 7) the hostage stands halfway along that line and the bot must hold its fire.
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
        // Made anew for each case, so no character of the case before is left in the scene.
        gametest::GameHarness h;
        ASSERT_TRUE(h.contentErrors().empty()) << h.contentErrors().front();
        std::optional<glm::vec2> shot = ShotWithHostageAt(h, c);
        if (shot) {
            // The list goes on past the enemy, so a hostage behind it is found as well as one in
            // front.
            const std::vector<GameObject*> met = CharactersUnder(*shot);
            ASSERT_FALSE(met.empty()) << "the bot shot at nothing";
            // The first character met must be the enemy; this also fails when the line meets a
            // hostage first.
            EXPECT_TRUE(met.front()->GetComponent<EnemyController>()) << "the line meets " << met.front()->name;
            for (GameObject* who : met)
                EXPECT_FALSE(who->GetComponent<HostageController>()) << "the nail's flight meets the hostage";
        }
        // Skipped for -1, where neither outcome is wrong.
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

// True when the barrel lies anywhere along the ray, not just when it is the first thing met. The
// search goes up through the parents because the collider that is hit may sit on a child of the
// barrel.
bool RayMeetsBarrel(glm::vec2 screen) {
    const platform::Ray ray = platform::Camera::main()->ScreenPointToRay(screen);
    for (const auto& hit : platform::Physics::RaycastAll(ray.origin, ray.direction, 100))
        if (hit.collider->gameObject().GetComponentInParent<ExplosiveBarrel>()) return true;
    return false;
}

}  // namespace

// With the hostage at x 60 the barrel is some 60 away from it and is the expected target. At x 6
// the distance is about 6.7 (6 across, 3 deep), and the bot must leave the barrel alone.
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
        // Needed in both cases: sparing the hostage from the blast means choosing an enemy
        // instead, not holding fire. It also guards the dereference below.
        ASSERT_TRUE(shot) << "two enemies stand in the open";
        // Compared both ways, so a shot through the barrel fails the second case just as a shot
        // past it fails the first.
        EXPECT_EQ(RayMeetsBarrel(*shot), c.atBarrel);
    }
}

namespace {

/// The aim scene with a hostage standing 5 to the enemy's right (its raised hands reach 3 toward it), in the open,
/// played at `fps`.
struct TurningView {
    // A constructor cannot return the outcome of the load, so it is kept in `loaded` for the test
    // to assert. No frame runs after the characters are woken; ShotAtYaw runs the next one.
    explicit TurningView(int fps) : h(Options(fps)) {
        const std::filesystem::path file = h.dataDir() / "aim.json";
        std::ofstream(file) << Scene(kHostageX, 14);
        loaded = h.LoadScene(file.string());
        h.Step();
        GameObject::FindObjectOfType<EnemyController>()->active = true;
        GameObject::FindObjectOfType<HostageController>()->active = true;
    }
    // Turns a frame rate into the harness's fixed frame time, for example 0.1 s at 10 fps. It is
    // static because the constructor needs it before the harness exists.
    static platform::testing::HarnessOptions Options(int fps) {
        platform::testing::HarnessOptions o;
        o.frameTime = 1.0f / static_cast<float>(fps);
        return o;
    }
    /// Puts the camera at `yaw` degrees (positive: toward the hostage), runs a frame, and asks
    /// the bot for its shot.
    std::optional<glm::vec2> ShotAtYaw(float yaw) {
        // The view is turned before the frame runs, so the bot is asked about a frame that already
        // had the new yaw.
        platform::Camera::main()->transform().SetEulerAngles({0, yaw, 0});
        h.Step();
        return bot.NextShot();
    }

    // At the enemy's own depth of 14, an x of 5 puts the hostage about 19.7 degrees to the side of
    // the view, atan(5 / 14).
    static constexpr float kHostageX = 5;
    gametest::GameHarness h;
    // Kept as a member so that one bot sees the successive views: its answer for a yaw may depend
    // on the yaw of the call before.
    devtools::Autoplay bot{devtools::AutoplayOptions{}};
    bool loaded = false;
};

}  // namespace

TEST(AutoplayAim, AViewTurningSlowlyStillShootsAtEveryFrameRate) {
    // The camera follows a walking enemy at a few degrees a second: at 10 or 15 fps that is more
    // than a quarter of a degree a frame, which must not keep the bot from ever shooting.
    for (const int fps : {10, 15, 60, 240}) {
        SCOPED_TRACE(std::to_string(fps) + " fps");
        TurningView view(fps);
        ASSERT_TRUE(view.loaded);
        // This is 0.8 degrees a frame at 10 fps and about 0.03 at 240 fps.
        const float degreesPerSecond = 8;
        int shots = 0;
        // One second of frames sweeps the yaw from -4 to just short of 4. At 10 fps the last frame
        // is at -4 + 8 * 9 / 10 = 3.2 degrees.
        for (int frame = 0; frame < fps; ++frame)
            if (view.ShotAtYaw(-4 + degreesPerSecond * static_cast<float>(frame) / static_cast<float>(fps))) ++shots;
        // The division is whole: at 15 fps the bound is 7, so at least 8 of the 15 frames must
        // bring a shot.
        EXPECT_GT(shots, fps / 2) << "a shot clear of the hostage was held back in most frames of a second";
    }
}

TEST(AutoplayAim, HoldsAShotThatTheViewsTurnWouldCarryIntoAHostage) {
    // Turned on by one more frame's turn, the line through the enemy's head meets the hostage.
    const float toHostage = glm::degrees(std::atan2(TurningView::kHostageX, 14.0f));
    struct Case {
        const char* name;
        float fromYaw;
        bool shoots;
    };
    const Case cases[] = {
        {"the view still", 0, true},
        {"turning away from the hostage", toHostage, true},
        {"turning toward the hostage", -toHostage, false},
    };
    for (const int fps : {10, 15, 60, 240}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(fps) + " fps, " + c.name);
            TurningView view(fps);
            ASSERT_TRUE(view.loaded);
            // The answer is dropped; the call only gives the bot an earlier view to measure the
            // turn from.
            view.ShotAtYaw(c.fromYaw);
            // The turn per frame is the same at every frame rate here, and so is the expected
            // answer.
            EXPECT_EQ(view.ShotAtYaw(0).has_value(), c.shoots);
        }
    }
}

namespace {

// An enemy 24 ahead that walks across the view, toward a node far to its right, in a running level.
std::string WalkerScene(float speed) {
    // The Walker entry names an EnemyController on top of its prefab to set the speed and path for
    // this scene. Its path refers to the Far node by name, so the two must be renamed together.
    return R"({"name": "walker", "objects": [
      {"name": "TweenManager", "components": [{"type": "TweenManager"}]},
      {"name": "GameController", "tag": "GameController", "components": [{"type": "GameController"}]},
      {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 4, 0]},
       "components": [{"type": "Camera"}]},
      {"name": "Wall", "transform": {"position": [0, 4, 40]}, "components": [{"type": "BoxCollider", "size": [120, 10, 1]}]},
      {"name": "Far", "transform": {"position": [60, 0, 24]}, "components": [{"type": "NavigationNode"}]},
      {"prefab": "enemy", "name": "Walker", "transform": {"position": [-7, 0, 24], "rotation": [0, 90, 0]},
       "components": [{"type": "EnemyController", "moveSpeed": )" +
           std::to_string(speed) + R"(, "currentPath": "/Far"}]},
      {"name": "Volley", "components": [{"type": "NailVolley", "bullet": "prefab:nail"}]}
    ]})";
}

}  // namespace

// Fires a real nail along the chosen line and lets the game decide whether it hit. Aiming at where
// the head is now would fall behind, since the walker moves on during the frame before the tap is
// read and during the nail's flight.
TEST(AutoplayAim, LeadsAWalkingEnemySoTheNailMeetsItsHead) {
    struct Case {
        int fps;
        float speed;
    };
    for (const Case c : {Case{15, 16}, Case{60, 16}, Case{60, 4}, Case{240, 12}}) {
        SCOPED_TRACE(std::to_string(c.fps) + " fps, speed " + std::to_string(c.speed));
        // These fields are static and belong to no scene, so they are set by hand, and the volley
        // fires without upgrades whatever ran earlier.
        GameData::upgradePower = 0;
        GameData::upgradeFireRate = 0;
        gametest::GameHarness h(TurningView::Options(c.fps));
        const std::filesystem::path file = h.dataDir() / "walker.json";
        std::ofstream(file) << WalkerScene(c.speed);
        ASSERT_TRUE(h.LoadScene(file.string()));
        h.Step();
        GameController* game = GameController::instance.get();
        ASSERT_NE(game, nullptr);
        game->gameStarted = true;
        auto* walker = GameObject::FindObjectOfType<EnemyController>();
        walker->InitEnemy(platform::Ref<platform::Behaviour>(game));
        h.StepSeconds(0.5f);  // up to speed
        // It started at x -7, so it must have covered more than 1 by now; a standing target would
        // not test the lead.
        ASSERT_GT(walker->transform().position().x, -6) << "it walks";
        devtools::AutoplayOptions options;
        // The bot has to know the frame length, because the tap is read one frame later: at 15 fps
        // the walker gets four times as far in that frame as at 60.
        options.fps = c.fps;
        const std::optional<glm::vec2> tap = devtools::Autoplay(options).ChooseShot();
        ASSERT_TRUE(tap);
        // The tap is read in the next frame, and the nail flies along the camera's line under it.
        h.Step();
        const platform::Ray ray = platform::Camera::main()->ScreenPointToRay(*tap);
        // The end point lies 60 down the ray, beyond both the walker at z 24 and the wall at z 40.
        GameObject::Find("Volley")->GetComponent<NailVolley>()->Fire(ray.origin, ray.origin + ray.direction * 60.0f);
        h.StepSeconds(1);
        // A walker that was hit is no longer active; the headshot flag then tells a head hit from
        // a body hit.
        EXPECT_FALSE(walker->active) << "the nail missed the walker";
        EXPECT_TRUE(walker->headshot);
    }
}
