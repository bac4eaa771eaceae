#pragma once

/// Registers the component types and asset loaders of the player movement, shooting and the camera with the type
/// registry (for content), and their process-wide state with the process reset. Idempotent.
void RegisterPlayerTypes();
