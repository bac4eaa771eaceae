/*
 * Ties the clearing of per-frame input to the engine's own end of frame.
 */
#include "platform/input/InputModule.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"

namespace platform {
namespace {
class InputSystem : public EngineSystem {
public:
    void EndFrame() override { Input::EndFrame(); }
};
}  // namespace

void InstallInput(Engine& engine) {
    // Returning here keeps a second call from reaching Reset, which would wipe input already
    // injected.
    if (engine.GetSystem<InputSystem>()) return;
    Input::Reset();
    engine.AddSystem(std::make_unique<InputSystem>());
}

}  // namespace platform
