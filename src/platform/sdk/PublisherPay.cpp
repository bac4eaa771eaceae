#include "platform/sdk/PublisherPay.h"

namespace platform {
bool PublisherPay::HasExitDialog() { return false; }
void PublisherPay::OpenExitDialog() {}
void PublisherPay::OpenMoreGames() {}
}  // namespace platform
