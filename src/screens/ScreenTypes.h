#pragma once

/// Registers the component types and asset loaders of the HUD, win, win bonus, lose screens and coin effects with the
/// type registry (for content), and their process-wide state with the process reset. Idempotent.
void RegisterScreenTypes();
