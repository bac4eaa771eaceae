#include "level/NavigationNode.h"

const glm::vec3 NavigationNode::groundOffset{0, 0.2f, 0};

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

void NavigationNode::Awake() {
    if (NavigationNode* next = Next.get()) next->Previous = this;
}

namespace {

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
    if (NavigationNode* trigger = TriggerNode.get()) trigger->ActivateNode(player);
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

bool NavigationNode::AllDangersDone() const {
    for (const auto& danger : Dangers) {
        StopDanger* d = danger.get();
        // A danger that no longer exists can no longer hurt anyone.
        if (d && !d->Status()) return false;
    }
    return true;
}

bool NavigationNode::StopDone() const {
    switch (NodeType) {
        case Activities::Shoot: return AllEnemiesDown() && AllHostagesAlive();
        case Activities::Save: return AllHostagesAlive() && AllDangersDone();
        default: return false;
    }
}

bool NavigationNode::CheckStatus() {
    if (!StopDone()) return false;
    for (const auto& hostage : Hostages)
        if (StopHostage* h = hostage.get()) h->Celebrate();
    return true;
}

bool NavigationNode::IsStop() const {
    return NodeType == Activities::Shoot || NodeType == Activities::Save || NodeType == Activities::Exit;
}

void RegisterNavigationNode() { platform::TypeRegistry::Get().Register<NavigationNode>("NavigationNode"); }
