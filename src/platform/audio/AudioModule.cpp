#include "platform/audio/AudioModule.h"

namespace platform {
void InstallAudio(Engine&, AudioBackendKind) {}
}  // namespace platform
