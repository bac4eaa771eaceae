// A frame of input fed back through the input as events gives the game the very frame it recorded.
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/input/InputRecording.h"

using platform::InputFrame;

namespace {

uint32_t KeyBit(platform::Key k) { return 1u << static_cast<int>(k); }

InputFrame Frame(bool down, bool held, bool up, glm::vec2 at, uint32_t keysDown = 0, uint32_t keysHeld = 0,
                 std::string text = {}) {
    InputFrame f;
    f.deltaTime = 1.0f / 60.0f;
    f.down = down, f.held = held, f.up = up, f.position = at;
    f.keysDown = keysDown, f.keysHeld = keysHeld, f.text = std::move(text);
    return f;
}

}  // namespace

TEST(InputRecording, EachFrameInjectedAgainIsSampledAsRecorded) {
    const uint32_t r = KeyBit(platform::Key::R), esc = KeyBit(platform::Key::Escape);
    // One session: a tap, a drag, a press and release in one frame, keys held across frames, text.
    const std::vector<InputFrame> session = {
        Frame(false, false, false, {10, 20}),
        Frame(true, true, false, {100, 200}),
        Frame(false, true, false, {120, 210}),
        Frame(false, false, true, {130, 215}),
        Frame(true, false, true, {300, 400}),
        Frame(false, false, false, {300, 400}, r, r),
        Frame(false, false, false, {300, 400}, esc, r | esc),
        Frame(false, false, false, {300, 400}, 0, esc, "1234"),
        Frame(false, false, false, {300, 400}, esc, 0),
        Frame(false, false, false, {300, 400}),
    };
    platform::Input::Reset();
    InputFrame previous;
    for (size_t i = 0; i < session.size(); ++i) {
        platform::InjectInputFrame(session[i], previous);
        EXPECT_EQ(platform::SampleInput(session[i].deltaTime), session[i]) << "frame " << i;
        platform::Input::EndFrame();
        previous = session[i];
    }
    platform::Input::Reset();
}
