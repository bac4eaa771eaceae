#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

namespace platform {

class Engine;

/// What the game saw of the input in one frame, and the frame's length: enough to give a later
/// run the very same frame again.
struct InputFrame {
    float deltaTime = 0;
    bool down = false;
    bool held = false;
    bool up = false;
    glm::vec2 position{0};
    uint32_t keysDown = 0;  ///< bit i: Key i went down this frame
    uint32_t keysHeld = 0;  ///< bit i: Key i is held
    std::string text;       ///< UTF-8 typed this frame

    bool operator==(const InputFrame&) const = default;
};

/// Reads the input the frame sees right now (after every source has fed it).
InputFrame SampleInput(float deltaTime);

/// Feeds `frame` into the input as the window's events would have, for the frame about to run.
/// `previous` is the frame before it (held keys and the pointer carry over from there).
void InjectInputFrame(const InputFrame& frame, const InputFrame& previous);

/// Keeps every frame's input from the moment it is installed, as the game's code sees it: window
/// events, test injections and the autoplay bot alike. Installed after the modules that poll.
class InputRecording {
public:
    /// Starts recording on `engine` (one recording per engine; a second call returns the first).
    static InputRecording& Install(Engine& engine);
    const std::vector<InputFrame>& frames() const { return frames_; }
    void Append(InputFrame frame) { frames_.push_back(std::move(frame)); }

private:
    std::vector<InputFrame> frames_;
};

}  // namespace platform
