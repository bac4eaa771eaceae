#include "app/StopSignals.h"

#include <csignal>

#include "platform/core/Application.h"

namespace app {
namespace {

void OnStop(int) { platform::Application::Quit(); }

}  // namespace

void InstallStopSignals() {
    struct sigaction stop {};
    stop.sa_handler = OnStop;
    sigemptyset(&stop.sa_mask);
    // One signal asks; a second one, if the run does not end, takes the default way out.
    stop.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
}

}  // namespace app
