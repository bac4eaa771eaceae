/*
 * Advances the enabled animators from the engine's Animate step, choosing for each one which clock
 * drives it.
 */
#include "platform/anim/AnimModule.h"

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/time/Timeline.h"

namespace platform {
namespace {

class AnimationSystem : public EngineSystem {
public:
    void Animate(float deltaTime) override {
        // An animator on unscaled time ignores both the passed delta and its timeline, so it keeps
        // moving while the game is paused. Otherwise the two scales multiply: a delta of 0.02 on a
        // timeline at 0.5 advances it by 0.01.
        for (Animator* a : Animator::Enabled()) {
            float dt = a->unscaledTime ? Time::unscaledDeltaTime() : deltaTime;
            // A character's animation keeps the pace of its timeline's clock (slow motion, a frozen enemy).
            if (const Timeline* tl = a->unscaledTime ? nullptr : a->timeline()) dt *= tl->timeScale();
            Engine::Guard("Animator", [a, dt] { a->Advance(dt); });
        }
    }
};

}  // namespace

void InstallAnimation(Engine& engine) {
    // The system's presence marks the installation as done, so a repeated call neither registers
    // again nor adds a second system that would advance animators twice.
    if (engine.GetSystem<AnimationSystem>()) return;
    RegisterCoreTypes();
    TypeRegistry::Get().Register<Animator>("Animator");
    RegisterAnimationClipLoader();
    RegisterAnimatorControllerLoader();
    engine.AddSystem(std::make_unique<AnimationSystem>());
}

}  // namespace platform
