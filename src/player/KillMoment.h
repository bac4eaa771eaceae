#pragma once
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "effects/EffectStage.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"

class PlayerController;

/// The kill moment, on the player: the last enemy of a stop and every headshot slow the world's
/// clocks for a moment, eased back, while the camera punches in toward the kill and shakes (by the
/// save's shake setting). Hears kills through the game's events; runs on the engine's scaled frame
/// time, so it is the same at any frame rate and pauses with the game.
class KillMoment : public platform::Behaviour {
public:
    static void RegisterFields(platform::Fields<KillMoment>& f);

    /// The global clocks slowed: the world's (the level and its characters), not the player's, so
    /// the gun keeps its pace and the camera its shake.
    std::vector<std::string> clocks{"Level", "Enemy"};
    /// The clocks' time scale over the moment's age, seconds; 1 from its end on.
    ValueChange timeScale{"timeScale", 0.1f, 1, 0.06f, 0.2f, Kestrove::Ease::InQuad, {}};
    /// How far the camera moves toward the kill over the moment's age (world units): each change
    /// holds from its delay on, the last one started wins; 0 before the first.
    std::vector<ValueChange> punch;
    /// Seconds of camera shake asked for by a headshot, and by the last enemy of a stop.
    float headshotShake = 0.2f;
    float lastEnemyShake = 0.3f;

    /// Whether a moment runs, and its age in seconds.
    bool running() const { return running_; }
    float age() const { return age_; }
    /// How long a moment lasts: until the clocks and the camera are back.
    float Length() const;
    /// The camera's distance toward the kill at `age` seconds into a moment.
    float PunchAt(float age) const;

    void OnEnable() override;
    void OnDisable() override;
    /// After every Update of the frame, so a kill of this frame is seen with the enemy already down.
    void LateUpdate() override;

private:
    struct Kill {
        bool headshot = false;
        glm::vec3 at{0};
    };
    void OnKill(const Kill& kill);
    bool LastOfStop() const;
    bool Wanted() const;
    void Begin(const Kill& kill, bool lastOfStop);
    void Apply();
    void End();
    PlayerController* Player() const;

    int killListener_ = 0;
    std::vector<Kill> kills_;
    bool running_ = false;
    float age_ = 0;
    glm::vec3 at_{0};
    /// The clocks' own scales when the moment began, put back when it ends.
    std::vector<float> base_;
};

/// Registers KillMoment with the type registry (for content). Idempotent.
void RegisterKillMoment();
