#pragma once

/// Registers the component types and asset loaders of the barrels, puffs, hazards and burn marks with the type registry
/// (for content), and their process-wide state with the process reset. Idempotent.
void RegisterEffectTypes();
