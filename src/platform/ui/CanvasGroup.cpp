/*
 * Reduces the canvas groups on an object and its ancestors to one alpha and two flags.
 * GroupState::Of climbs from the object and then applies Below from the top down, while a caller
 * already walking down the tree can carry the state along and call Below for each object.
 */
#include "platform/ui/CanvasGroup.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiSystem.h"

namespace platform {

void CanvasGroup::RegisterFields(Fields<CanvasGroup>& f) {
    f.Add("alpha", &CanvasGroup::alpha);
    f.Add("interactable", &CanvasGroup::interactable);
    f.Add("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    f.Add("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

// A group that comes or goes changes the alpha and the controls of everything below it.
void CanvasGroup::OnEnable() { UiSystem::MarkChanged(); }

void CanvasGroup::OnDisable() { UiSystem::MarkChanged(); }

GroupState GroupState::Below(const GroupState& parent, const GameObject& object) {
    GroupState s = parent;
    for (CanvasGroup* g : object.GetComponents<CanvasGroup>()) {
        if (!g->enabled()) continue;
        // Drops what was gathered so far, then applies this group's own values: under a parent
        // alpha of 0.5, a group of 0.8 gives 0.4, or 0.8 with the flag set.
        if (g->ignoreParentGroups) s = GroupState{};
        s.alpha *= g->alpha;
        s.interactable = s.interactable && g->interactable;
        s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
    }
    return s;
}

GroupState GroupState::Of(const GameObject& object) {
    std::vector<const GameObject*> chain;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        chain.push_back(&t->gameObject());
        bool stops = false;
        for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>())
            stops = stops || (g->enabled() && g->ignoreParentGroups);
        // The stopping object stays in the chain because its own groups still count.
        if (stops) break;
    }
    GroupState s;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) s = Below(s, **it);
    return s;
}

}  // namespace platform
