#pragma once

/// Registers the component types and asset loaders of the start, settings, exit and cheat panels with the type registry
/// (for content), and their process-wide state with the process reset. Idempotent.
void RegisterMenuTypes();
