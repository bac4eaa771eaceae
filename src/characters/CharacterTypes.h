#pragma once

/// Registers the component types and asset loaders of the enemies, hostages, body parts with the type registry
/// (for content), and their process-wide state with the process reset. Idempotent.
void RegisterCharacterTypes();
