#pragma once

/// Registers the component types and asset loaders of the armour, accessories and debris with the type registry
/// (for content), and their process-wide state with the process reset. Idempotent.
void RegisterArmourTypes();
