#pragma once

/// Registers the component types and asset loaders of the path nodes, the finish line and doors with the type registry
/// (for content), and their process-wide state with the process reset. Idempotent.
void RegisterPathTypes();
