#pragma once
#include <glm/vec2.hpp>
#include <string>
#include <vector>

namespace platform {

/// Keys the game reads. Escape is the device's back key.
enum class Key { Escape, R, F12, Backspace, Return, Left, Right, F9, Count };

/// The input of the current frame: the primary pointer (mouse or first finger), keys and text.
/// Filled by the window's event polling or injected by tests; read by game code and the UI.
/// Screen positions are in window pixels, origin bottom-left (x right, y up).
class Input {
public:
    /// The primary pointer went down during this frame.
    static bool GetMouseButtonDown(int button = 0);
    /// The primary pointer is held.
    static bool GetMouseButton(int button = 0);
    /// The primary pointer went up during this frame.
    static bool GetMouseButtonUp(int button = 0);
    static glm::vec2 mousePosition();
    static bool GetKeyDown(Key key);
    static bool GetKey(Key key);
    /// UTF-8 text typed during this frame.
    static const std::string& inputString();
    static bool touchSupported();

    // Feeding the state (event polling, tests). Events fed before a frame are seen by that frame.
    static void InjectPointerDown(glm::vec2 position);
    static void InjectPointerUp(glm::vec2 position);
    static void InjectPointerMove(glm::vec2 position);
    static void InjectKeyDown(Key key);
    static void InjectKeyUp(Key key);
    static void InjectText(const std::string& utf8);
    static void SetTouchSupported(bool touch);

    /// For the engine, at the very end of a frame: forgets the presses, keys and text of that frame.
    static void EndFrame();
    static void Reset();
};

}  // namespace platform
