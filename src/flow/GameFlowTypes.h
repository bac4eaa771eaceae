#pragma once

/// Registers the component types and asset loaders of the boot, game controller and try-weapon offer with the type
/// registry (for content), and their process-wide state with the process reset. Idempotent.
void RegisterGameFlowTypes();
