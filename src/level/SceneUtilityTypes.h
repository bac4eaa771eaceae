#pragma once

/// Registers the component types and asset loaders of the themes, transitions and small scene utilities with the type
/// registry (for content), and their process-wide state with the process reset. Idempotent.
void RegisterSceneUtilityTypes();
