#pragma once

/// Registers the component types and asset loaders of the offline earnings, upgrades and the weapon shop with the type
/// registry (for content), and their process-wide state with the process reset. Idempotent.
void RegisterEconomyTypes();
