/*
 * Wakes the members of a path node and judges when its stop is finished. Awake derives the
 * backward links from the forward ones, ActivateNode wakes enemies, hostages or dangers according
 * to NodeType, and CheckStatus later polls those same lists. Separately, a scene check registered
 * along with the type follows the Next links and reports loops whose nodes all lie at one spot.
 */
#include "level/NavigationNode.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/content/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"

const glm::vec3 NavigationNode::groundOffset{0, 0.2f, 0};

// `activated` and `NodeTime` are left out because they are run-time state and start from their
// defaults.
void NavigationNode::RegisterFields(platform::Fields<NavigationNode>& f) {
    f.Add("NodeType", &NavigationNode::NodeType);
    f.Add("Next", &NavigationNode::Next);
    f.Add("Previous", &NavigationNode::Previous);
    f.Add("TriggerNode", &NavigationNode::TriggerNode);
    f.Add("Enemies", &NavigationNode::Enemies);
    f.Add("Hostages", &NavigationNode::Hostages);
    f.Add("Dangers", &NavigationNode::Dangers);
    f.Add("focusOnEnemies", &NavigationNode::focusOnEnemies);
    f.Add("alignRotation", &NavigationNode::alignRotation);
    f.Add("BlendWithNext", &NavigationNode::BlendWithNext);
    f.Add("Initialized", &NavigationNode::Initialized);
    f.Add("copyThisNodeRotation", &NavigationNode::copyThisNodeRotation);
    f.Add("AddNode", &NavigationNode::AddNode);
    f.Add("RemoveNode", &NavigationNode::RemoveNode);
}

// If two nodes name the same Next, the one that wakes last ends up as its Previous.
void NavigationNode::Awake() {
    if (NavigationNode* next = Next.get()) next->Previous = this;
}

namespace {

// A missing character counts as not alive. That lets a Shoot stop finish when an enemy is gone,
// but keeps a stop from finishing when a hostage is gone.
template <class T>
bool IsActive(const platform::Ref<T>& character) {
    T* c = character.get();
    return c && c->IsCharacterAlive();
}

}  // namespace

void NavigationNode::ActivateNode(platform::Ref<platform::Behaviour> player) {
    if (activated) return;
    // Set first, so that a trigger chain that loops back in bad content ends instead of recursing forever.
    activated = true;
    // The trigger runs whatever this node's own kind is, so even a Walk node can wake a later stop
    // ahead of time.
    if (NavigationNode* trigger = TriggerNode.get()) trigger->ActivateNode(player);
    // Only the lists named for the kind are woken: Enemies filled in on a Save node or Dangers on
    // a Shoot node stay untouched, and StopDone ignores them too.
    switch (NodeType) {
        case Activities::Save:
            WakeHostages();
            WakeDangers();
            break;
        case Activities::Shoot:
            WakeEnemies(player);
            WakeHostages();
            break;
        default: break;
    }
}

void NavigationNode::WakeEnemies(const platform::Ref<platform::Behaviour>& player) {
    for (const auto& enemy : Enemies)
        if (StopEnemy* e = enemy.get()) e->InitEnemy(player);
}

void NavigationNode::WakeHostages() {
    for (const auto& hostage : Hostages)
        if (StopHostage* h = hostage.get()) h->InitHostage();
}

void NavigationNode::WakeDangers() {
    for (const auto& danger : Dangers)
        if (StopDanger* d = danger.get()) d->InitDanger();
}

// An empty list gives true, so a stop without hostages depends on its enemies or dangers alone.
bool NavigationNode::AllHostagesAlive() const {
    for (const auto& hostage : Hostages)
        if (!IsActive(hostage)) return false;
    return true;
}

bool NavigationNode::AllEnemiesDown() const {
    for (const auto& enemy : Enemies)
        if (IsActive(enemy)) return false;
    return true;
}

// Stops asking at the first unfinished danger. Since Status may latch, this is not a pure query:
// dangers later in the list are not asked during that call.
bool NavigationNode::AllDangersDone() const {
    for (const auto& danger : Dangers) {
        StopDanger* d = danger.get();
        // A danger that no longer exists can no longer hurt anyone.
        if (d && !d->Status()) return false;
    }
    return true;
}

// The order of the tests matters at a Save stop: while a hostage is missing or dead, no danger is
// asked for its Status.
bool NavigationNode::StopDone() const {
    switch (NodeType) {
        case Activities::Shoot: return AllEnemiesDown() && AllHostagesAlive();
        case Activities::Save: return AllHostagesAlive() && AllDangersDone();
        default: return false;
    }
}

// Nothing is remembered between calls. The answer is worked out afresh from the lists, so it can
// turn false again if a hostage dies after an earlier true.
bool NavigationNode::CheckStatus() {
    if (!StopDone()) return false;
    for (const auto& hostage : Hostages)
        if (StopHostage* h = hostage.get()) h->Celebrate();
    return true;
}

bool NavigationNode::IsStop() const {
    return NodeType == Activities::Shoot || NodeType == Activities::Save || NodeType == Activities::Exit;
}

namespace {

// Climbs from the object to its root, putting each parent's name in front: C under B under A gives
// "A/B/C".
std::string PathOf(const platform::GameObject& o) {
    std::string path = o.name;
    for (const platform::Transform* p = o.transform().parent(); p; p = p->parent())
        path = p->gameObject().name + "/" + path;
    return path;
}

/// The loop that following Next from `start` runs into, in order, or nothing when the chain ends.
std::vector<const NavigationNode*> LoopFrom(const NavigationNode* start) {
    std::vector<const NavigationNode*> chain;
    for (const NavigationNode* n = start; n; n = n->Next.get()) {
        auto seen = std::find(chain.begin(), chain.end(), n);
        // The first node met twice is where the loop begins, so the nodes leading up to it are
        // dropped: A, B, C with C linking back to B gives B, C.
        if (seen != chain.end()) return {seen, chain.end()};
        chain.push_back(n);
    }
    return {};
}

// The modulo adds the closing stretch from the last node to the first. Two nodes 3 units apart
// measure 3 + 3 = 6, and a node linked to itself measures 0.
float LoopLength(const std::vector<const NavigationNode*>& loop) {
    float length = 0;
    for (size_t i = 0; i < loop.size(); ++i)
        length += glm::distance(loop[i]->transform().position(), loop[(i + 1) % loop.size()]->transform().position());
    return length;
}

// Whoever follows such a loop (the player, an enemy) passes its nodes forever without getting
// anywhere: the level can be neither won nor lost.
void CheckNodeLoops(const platform::Scene& scene, const std::filesystem::path& file, std::vector<std::string>& errors) {
    // Every node that leads into a loop finds it again, possibly with a different node in front.
    // Storing all the loop's nodes lets the test on the front node alone catch these repeats.
    std::set<const NavigationNode*> reported;
    for (platform::GameObject* root : scene.rootObjects())
        for (NavigationNode* node : root->GetComponentsInChildren<NavigationNode>(true)) {
            const std::vector<const NavigationNode*> loop = LoopFrom(node);
            // A loop with real length is accepted, as walking it does lead somewhere. The small
            // tolerance absorbs rounding in positions meant to be equal.
            if (loop.empty() || reported.count(loop.front()) || LoopLength(loop) > 1e-4f) continue;
            std::string names;
            for (const NavigationNode* n : loop) {
                reported.insert(n);
                names += "\"" + PathOf(n->gameObject()) + "\" -> ";
            }
            // Repeats the first name to show the loop closing, as in "A" -> "B" -> "A".
            names += "\"" + PathOf(loop.front()->gameObject()) + "\"";
            errors.push_back(file.string() + ": path nodes " + names +
                             " link back to each other at one spot: whoever walks them never gets anywhere");
        }
}

}  // namespace

void RegisterNavigationNode() {
    platform::TypeRegistry::Get().Register<NavigationNode>("NavigationNode");
    platform::Content::RegisterSceneCheck("path node loops", CheckNodeLoops);
}
