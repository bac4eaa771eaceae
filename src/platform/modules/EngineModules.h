#pragma once
#include "platform/audio/AudioModule.h"
#include "platform/render/RenderModule.h"

namespace platform {

class Engine;

/// How the engine's modules are set up for one run.
struct EngineModulesOptions {
    RenderOptions render;
    AudioBackendKind audio = AudioBackendKind::Recorder;
};

/// Installs every engine module in the order they depend on each other: content, time, input,
/// physics, animation, rendering, audio, UI and the local SDKs, and lets mesh colliders read the
/// renderer's meshes. The program and the test harness both start the engine through this.
void InstallEngineModules(Engine& engine, const EngineModulesOptions& options);

/// Lets mesh colliders take their geometry from mesh assets. Idempotent.
void InstallMeshShapeSource();

}  // namespace platform
