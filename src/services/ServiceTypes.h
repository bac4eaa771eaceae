#pragma once

/// Registers the component types and asset loaders of the ad manager, publisher bridge, analytics, sound with the type
/// registry (for content), and their process-wide state with the process reset. Idempotent.
void RegisterServiceTypes();
