/*
 * Brings up the modules on one engine in a fixed order, handing the render and audio options to
 * their installers.
 */
#include "platform/modules/EngineModules.h"

#include "platform/anim/AnimModule.h"
#include "platform/content/Content.h"
#include "platform/input/InputModule.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/sdk/SdkModule.h"
#include "platform/time/Timeline.h"
#include "platform/ui/UiModule.h"

namespace platform {

void InstallEngineModules(Engine& engine, const EngineModulesOptions& options) {
    Content::Install(engine);
    RegisterTimeTypes();
    InstallInput(engine);
    InstallPhysics(engine);
    InstallAnimation(engine);
    InstallRender(engine, options.render);
    // Takes no engine, as the source is set by a static call on MeshCollider.
    InstallMeshShapeSource();
    InstallAudio(engine, options.audio);
    InstallUi(engine);
    InstallSdk(engine);
}

}  // namespace platform
