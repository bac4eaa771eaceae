#include "platform/sdk/SdkModule.h"

#include "platform/sdk/PublisherInstall.h"
#include "platform/sdk/VibrationInstall.h"

namespace platform {
void InstallSdk(Engine& engine) {
    InstallPublisher(engine);
    InstallVibration(engine);
}
}  // namespace platform
