#pragma once

namespace app {

/// SIGINT and SIGTERM end a run the way closing its window does: the frame being run finishes,
/// then the runner stops as after a quit request (the recording and the state line are written,
/// temporary folders removed). A second signal ends the process at once. SIGXFSZ is ignored, so
/// that a write past a file-size limit fails and is reported as on a full disk instead of killing
/// the game. Call once, before the run.
void InstallStopSignals();

}  // namespace app
