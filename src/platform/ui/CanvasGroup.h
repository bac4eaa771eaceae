#pragma once
#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"

namespace platform {

/// Group settings for a UI subtree: `alpha` multiplies the colour alpha of everything below
/// (groups nest and multiply), `interactable` false makes every control below inert, and
/// `blocksRaycasts` false lets the pointer pass through everything below. A disabled group has no effect.
class CanvasGroup : public Behaviour {
public:
    static void RegisterFields(Fields<CanvasGroup>& f);

    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    /// Stops the groups above this one from applying to this subtree.
    bool ignoreParentGroups = false;

    void OnEnable() override;
    void OnDisable() override;
};

/// What the groups above an object (and on it) amount to.
struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    /// The state of `object`: its own enabled groups, then those of its parents.
    static GroupState Of(const GameObject& object);
    /// `parent` combined with the groups on `object` alone (for walks from the top).
    static GroupState Below(const GroupState& parent, const GameObject& object);
};

}  // namespace platform
