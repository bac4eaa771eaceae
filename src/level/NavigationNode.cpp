#include "level/NavigationNode.h"

const glm::vec3 NavigationNode::groundOffset{0, 0.2f, 0};

void NavigationNode::RegisterFields(platform::Fields<NavigationNode>& f) {
    f.Add("NodeType", &NavigationNode::NodeType);
    f.Add("Next", &NavigationNode::Next);
    f.Add("Previous", &NavigationNode::Previous);
    f.Add("TriggerNode", &NavigationNode::TriggerNode);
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

void NavigationNode::ActivateNode(platform::Ref<PlayerController>) { activated = true; }

bool NavigationNode::CheckStatus() { return false; }

bool NavigationNode::IsStop() const {
    return NodeType == Activities::Shoot || NodeType == Activities::Save || NodeType == Activities::Exit;
}

void RegisterNavigationNode() { platform::TypeRegistry::Get().Register<NavigationNode>("NavigationNode"); }
