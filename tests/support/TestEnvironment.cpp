// Every test binary starts with the same surroundings, however it is run (ctest, by hand, a
// debugger): offscreen video, SDL's dummy audio device, and Mesa's llvmpipe drawing in the test's
// own thread, so pictures are identical and the leak checker's end-of-run scan never races a pool
// of render threads. A value already set in the environment wins.
#include <cstdlib>

namespace {

const bool kEnvironmentReady = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("LP_NUM_THREADS", "0", 0);
    return true;
}();

}  // namespace
