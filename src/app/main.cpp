#include "app/Runner.h"

int main(int argc, char** argv) {
    app::RunOptions options;
    if (auto exitCode = app::ParseCommandLine(argc, argv, options)) return *exitCode;
    return app::Run(options);
}
