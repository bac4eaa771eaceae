#pragma once

/// Registers the component types and asset loaders of the gun, weapon catalogue and the dropped gun with the type
/// registry (for content), and their process-wide state with the process reset. Idempotent.
void RegisterWeaponTypes();
