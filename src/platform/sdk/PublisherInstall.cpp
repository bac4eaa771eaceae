#include "platform/sdk/PublisherInstall.h"

namespace platform {
void InstallPublisher(Engine&) {}
}  // namespace platform
