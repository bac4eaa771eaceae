#pragma once
#include <cstdint>
#include <vector>

#include "level/StopMembers.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/FieldsFwd.h"

/// What the player does at a node.
enum class Activities : int32_t {
    Walk = 0,   ///< pass through without stopping
    Jump = 1,   ///< the same as Walk
    Shoot = 2,  ///< stop until every enemy of the node is down and every hostage alive
    Save = 3,   ///< stop until every hostage is alive and every danger is dealt with
    Exit = 4,   ///< stop; the level is won
};

template <>
struct platform::EnumNames<Activities> {
    static std::vector<std::pair<const char*, Activities>> values() {
        return {{"Walk", Activities::Walk},
                {"Jump", Activities::Jump},
                {"Shoot", Activities::Shoot},
                {"Save", Activities::Save},
                {"Exit", Activities::Exit}};
    }
};

/// One node of the path the player rides. Its object's pose is the node's pose. A stop node owns
/// the characters and dangers that belong to it and wakes them when the player arrives (or when an
/// earlier node names it as its `TriggerNode`).
class NavigationNode : public platform::Behaviour {
public:
    static void RegisterFields(platform::Fields<NavigationNode>& f);

    Activities NodeType = Activities::Walk;
    /// The following node; none on the last one.
    platform::Ref<NavigationNode> Next;
    /// Filled in by the node before when it wakes; none on the first node.
    platform::Ref<NavigationNode> Previous;
    /// Activated together with this node, before this node's own set-up.
    platform::Ref<NavigationNode> TriggerNode;
    /// What a Shoot stop wakes and waits to see down.
    std::vector<platform::Ref<StopEnemy>> Enemies;
    /// Woken at Shoot and Save stops; every one must stay alive for the stop to be done.
    std::vector<platform::Ref<StopHostage>> Hostages;
    /// Released at a Save stop, which waits until each reports it is over.
    std::vector<platform::Ref<StopDanger>> Dangers;
    /// On a Shoot stop the camera turns to the nearest live enemy.
    bool focusOnEnemies = false;
    /// The player faces in this node's own rotation on the way in, instead of along the segment.
    bool alignRotation = false;
    /// Set once the node has been set up; never cleared.
    bool activated = false;
    /// Seconds of scaled game time spent here after the stop was done.
    float NodeTime = 0;

    // Authoring switches; the game ignores them.
    bool BlendWithNext = false;
    bool Initialized = false;
    bool copyThisNodeRotation = true;
    bool AddNode = false;
    bool RemoveNode = false;
    static const glm::vec3 groundOffset;

    /// Links `Next.Previous` back to this node.
    void Awake() override;

    /// Sets the node up once: the trigger link first, then its characters or dangers by kind.
    /// Later calls do nothing.
    void ActivateNode(platform::Ref<platform::Behaviour> player);
    /// Whether the stop is done; true only for Shoot and Save nodes. When done, tells every hostage
    /// of the node to celebrate (on each call).
    bool CheckStatus();
    /// True for the kinds the player brakes onto (Shoot, Save, Exit).
    bool IsStop() const;

private:
    void WakeEnemies(const platform::Ref<platform::Behaviour>& player);
    void WakeHostages();
    void WakeDangers();
    bool AllEnemiesDown() const;
    bool AllHostagesAlive() const;
    bool AllDangersDone() const;
    bool StopDone() const;
};

/// Registers NavigationNode. Idempotent.
void RegisterNavigationNode();
