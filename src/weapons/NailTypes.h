#pragma once

/// Registers the component types and asset loaders of the the nail and the nail-reaction holder with the type registry
/// (for content), and their process-wide state with the process reset. Idempotent.
void RegisterNailTypes();
