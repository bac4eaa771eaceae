#pragma once
#include "platform/content/ContentState.h"

namespace platform {

/// Points one reference field at what its text names, or reports in `ctx` why it cannot.
void ResolveReference(const PendingReference& ref, BuildContext& ctx);
/// Resolves every reference the build collected; they run once the whole tree exists.
void ResolveAll(BuildContext& ctx);

}  // namespace platform
