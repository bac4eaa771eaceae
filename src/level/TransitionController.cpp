/*
 * Starts the overlay's in or out animation on an animator. Both public entry points first make
 * sure the parameter ids exist, then go through Play, which picks the variant and fires the
 * matching trigger.
 */
#include "level/TransitionController.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Methods.h"
#include "platform/core/Random.h"
#include "platform/core/TypeRegistry.h"

namespace {
constexpr const char* kTransitionIn = "TransitionIn";
constexpr const char* kTransitionOut = "TransitionOut";
constexpr const char* kTransition = "Transition";
}  // namespace

void TransitionController::RegisterFields(platform::Fields<TransitionController>& f) {
    f.Add("animComp", &TransitionController::animComp);
}

void TransitionController::RegisterMethods(platform::Methods<TransitionController>& m) {
    m.Add("ChooseRandomTransitionIn", &TransitionController::ChooseRandomTransitionIn);
    m.Add("ChooseRandomTransitionOut", &TransitionController::ChooseRandomTransitionOut);
}

void TransitionController::Start() { Initialize(); }

void TransitionController::OnDisable() { CancelInvoke(); }

// May be called before Start has run, so it initializes by itself; otherwise the ids would still
// be 0.
void TransitionController::ChooseRandomTransitionIn() {
    Initialize();
    Play(transitionInId_);
}

void TransitionController::ChooseRandomTransitionOut() {
    Initialize();
    Play(transitionOutId_);
}

// Hashes the parameter names once, so that Play can address the animator by id. The first call
// also sets numberOfTransitions to 1, replacing a value assigned before it.
void TransitionController::Initialize() {
    if (initialized) return;
    initialized = true;
    numberOfTransitions = 1;
    transitionInId_ = platform::Animator::StringToHash(kTransitionIn);
    transitionOutId_ = platform::Animator::StringToHash(kTransitionOut);
    transitionId_ = platform::Animator::StringToHash(kTransition);
}

void TransitionController::Play(int triggerId) {
    platform::Animator* animator = animComp.get();
    // A missing animator is logged with the object's name and the request is dropped; nothing is
    // retried later.
    if (!animator) {
        platform::Log::Error("TransitionController on \"" + gameObject().name + "\": no animator to play");
        return;
    }
    // The variant is set before the trigger, so that it is already in place when the animator
    // reacts to the trigger.
    animator->SetInteger(transitionId_, platform::Random::Range(0, numberOfTransitions));
    animator->SetTrigger(triggerId);
}

void RegisterTransitionController() {
    platform::TypeRegistry::Get().Register<TransitionController>("TransitionController");
}
