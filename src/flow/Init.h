#pragma once
#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"

/// The boot scene's component: prepares the process-wide state once (frame rate, volume,
/// analytics, save path, saved game), then after three seconds loads the saved level when the
/// boot scene is still the active one.
class Init : public platform::Behaviour {
public:
    static void RegisterMethods(platform::Methods<Init>& m);

    /// Seconds of scaled game time between the boot and the first level.
    static constexpr float kContinueDelay = 3;

    /// Prepares the game data once per process; later calls do nothing.
    static void InitGameData();
    /// Loads the saved level if the boot scene is still the active scene.
    void ContinueToMainMenu();

    void Awake() override;
    /// Applies the saved sound setting, once every service of the boot scene is awake.
    void Start() override;
    void OnDisable() override;
};

/// Registers Init. Idempotent.
void RegisterInit();
