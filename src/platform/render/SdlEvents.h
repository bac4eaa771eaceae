#pragma once
// SDL's window, mouse, touch and key events turned into the engine's input.
#include <cstdint>

#include "platform/core/Math.h"

namespace platform {

class SdlEvents {
public:
    /// Drains SDL's event queue into `Input`; a window close asks the application to quit.
    /// `drawable`: the window in pixels; `window`: in window coordinates (they differ on high-DPI screens).
    void Pump(glm::vec2 drawable, glm::vec2 window);

private:
    int64_t finger_ = 0;
    bool fingerDown_ = false;
};

}  // namespace platform
