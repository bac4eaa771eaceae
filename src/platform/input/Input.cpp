/*
 * Keeps one input state for the whole process, which the Inject functions write and the getters
 * read. Presses, releases and typed text gather until EndFrame clears them, while held flags, the
 * pointer position and the touch flag carry over to the next frame. Sources therefore have to feed
 * a frame before its readers run, and EndFrame has to come after them.
 */
#include "platform/input/Input.h"

#include <array>

namespace platform {
namespace {

struct InputState {
    bool down = false, held = false, up = false;
    glm::vec2 position{0};
    std::array<bool, static_cast<size_t>(Key::Count)> keyDown{}, keyHeld{};
    std::string text;
    bool touch = false;
};

InputState& S() {
    static InputState s;
    return s;
}

size_t K(Key k) { return static_cast<size_t>(k); }

}  // namespace

bool Input::GetMouseButtonDown(int button) { return button == 0 && S().down; }
bool Input::GetMouseButton(int button) { return button == 0 && S().held; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && S().up; }
glm::vec2 Input::mousePosition() { return S().position; }
// Key::Count is one past the last array index, so it is turned away before the lookup.
bool Input::GetKeyDown(Key key) { return key != Key::Count && S().keyDown[K(key)]; }
bool Input::GetKey(Key key) { return key != Key::Count && S().keyHeld[K(key)]; }
const std::string& Input::inputString() { return S().text; }
bool Input::touchSupported() { return S().touch; }

void Input::InjectPointerDown(glm::vec2 position) {
    S().position = position;
    S().down = true;
    S().held = true;
}

// Leaves `down` alone: after a press and a release in one frame, down and up are both true and
// held is false.
void Input::InjectPointerUp(glm::vec2 position) {
    S().position = position;
    S().up = true;
    S().held = false;
}

void Input::InjectPointerMove(glm::vec2 position) { S().position = position; }

void Input::InjectKeyDown(Key key) {
    if (key == Key::Count) return;
    S().keyDown[K(key)] = true;
    S().keyHeld[K(key)] = true;
}

// Leaves keyDown set, so a tap within one frame still shows in GetKeyDown although GetKey is
// already false.
void Input::InjectKeyUp(Key key) {
    if (key == Key::Count) return;
    S().keyHeld[K(key)] = false;
}

void Input::InjectText(const std::string& utf8) { S().text += utf8; }
void Input::SetTouchSupported(bool touch) { S().touch = touch; }

void Input::EndFrame() {
    InputState& s = S();
    s.down = s.up = false;
    s.keyDown.fill(false);
    s.text.clear();
}

void Input::Reset() { S() = InputState{}; }

}  // namespace platform
