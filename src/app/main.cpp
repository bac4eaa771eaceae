/*
 * Parses the command line, installs the stop signals, then runs; a parse result ends the process
 * early with that code.
 */
#include "app/Runner.h"
#include "app/StopSignals.h"

int main(int argc, char** argv) {
    app::RunOptions options;
    if (auto exitCode = app::ParseCommandLine(argc, argv, options)) return *exitCode;
    app::InstallStopSignals();
    return app::Run(options);
}
