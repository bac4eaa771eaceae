#pragma once
#include <cstdint>

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"

/// The animated screen transition overlay: plays a randomly chosen variant of its in or out
/// animation through the animator's integer "Transition" and the triggers "TransitionIn" and
/// "TransitionOut".
class TransitionController : public platform::Behaviour {
public:
    static void RegisterFields(platform::Fields<TransitionController>& f);
    static void RegisterMethods(platform::Methods<TransitionController>& m);

    platform::Ref<platform::Animator> animComp;
    bool initialized = false;
    int32_t numberOfTransitions = 1;  ///< variants of the animations

    /// Picks a variant and plays the overlay's in animation.
    void ChooseRandomTransitionIn();
    /// Picks a variant and plays the overlay's out animation.
    void ChooseRandomTransitionOut();

    void Start() override;
    void OnDisable() override;

private:
    void Initialize();
    void Play(int triggerId);
    int transitionInId_ = 0;
    int transitionOutId_ = 0;
    int transitionId_ = 0;
};

/// Registers TransitionController. Idempotent.
void RegisterTransitionController();
