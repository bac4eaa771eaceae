/*
 * Installs the local SDKs, starting the new session's event record first so that anything recorded
 * during installation lands in the new file.
 */
#include "platform/sdk/SdkModule.h"

#include "platform/sdk/PublisherInstall.h"
#include "platform/sdk/SdkEvents.h"
#include "platform/sdk/VibrationInstall.h"

namespace platform {
void InstallSdk(Engine& engine) {
    SdkEvents::StartSession();
    InstallPublisher(engine);
    InstallVibration(engine);
}
}  // namespace platform
