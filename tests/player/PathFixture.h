#pragma once
#include <gtest/gtest.h>

#include <string>

#include "GameHarness.h"
#include "flow/GameController.h"
#include "level/NavigationNode.h"
#include "platform/core/GameObject.h"
#include "player/PlayerController.h"

namespace pathtest {

/// A fixture scene of tests/fixtures/path loaded into a fresh game, its first frame run (so the
/// player has recorded its start pose), and the level not yet started.
class PathLevel {
public:
    explicit PathLevel(const std::string& fixture, float frameTime = 1.0f / 60.0f) : h(Options(frameTime)) {
        ok = h.LoadScene(platform::testing::Harness::Fixture("path/" + fixture).string());
        h.Step(1);
        player = PlayerController::instance.get();
        game = GameController::instance.get();
    }

    /// What the start control does for the player, without menus, offers or statistics.
    void Start() {
        game->gameStarted = true;
        game->gameOver = false;
        player->PlayerStartGame();
    }

    NavigationNode* Node(const std::string& name) const {
        platform::GameObject* o = platform::GameObject::Find(name);
        return o ? o->GetComponent<NavigationNode>() : nullptr;
    }
    platform::GameObject* Object(const std::string& name) const { return platform::GameObject::Find(name); }
    glm::vec3 Position() const { return player->transform().position(); }
    NavigationNode* Heading() const { return player->currentNode.get(); }

    /// Steps frames until `done` holds or `limit` frames have run; returns the frames run.
    template <class Done>
    int StepUntil(Done done, int limit = 3000) {
        int frames = 0;
        while (!done() && frames < limit) {
            h.Step(1);
            ++frames;
        }
        return frames;
    }

    static platform::testing::HarnessOptions Options(float frameTime) {
        platform::testing::HarnessOptions o;
        o.frameTime = frameTime;
        return o;
    }

    gametest::GameHarness h;
    bool ok = false;
    PlayerController* player = nullptr;
    GameController* game = nullptr;
};

}  // namespace pathtest
