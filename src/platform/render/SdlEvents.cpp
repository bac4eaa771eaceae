/*
 * Drains SDL's queue and passes pointer, key and text events to Input, and quit or close events to
 * Application::Quit. Mouse and touch share one pointer: mouse events that SDL makes from touches
 * are dropped, and the first finger down owns the pointer until it lifts. Positions leave here in
 * drawable pixels with the origin at the bottom left.
 */
#include "platform/render/SdlEvents.h"

#include <SDL.h>

#include <optional>

#include "platform/core/Application.h"
#include "platform/input/Input.h"

namespace platform {
namespace {

// A key without a mapping gives nullopt, and Pump then drops the event. The system's back key
// counts as Escape and the keypad's Enter as Return.
std::optional<Key> KeyOf(SDL_Keycode k) {
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return Key::Escape;
        case SDLK_r: return Key::R;
        case SDLK_F9: return Key::F9;
        case SDLK_F12: return Key::F12;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Return;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        default: return std::nullopt;
    }
}

/// Window coordinates (origin top-left) to pixels with the origin bottom-left.
glm::vec2 ToPixels(glm::vec2 window, glm::vec2 px, float x, float y) {
    // With a 400 by 800 window drawn at 800 by 1600 pixels the scale is 2, so the point (100, 200)
    // becomes (200, 1600 - 400) = (200, 1200).
    glm::vec2 scale = px / window;
    return {x * scale.x, px.y - y * scale.y};
}

}  // namespace

void SdlEvents::Pump(glm::vec2 px, glm::vec2 window) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: Application::Quit(); break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) Application::Quit();
                break;
            case SDL_MOUSEBUTTONDOWN:
                // SDL can report a touch as a mouse event too; without this test one tap would
                // press the pointer twice.
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    Input::InjectPointerDown(ToPixels(window, px, float(e.button.x), float(e.button.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    Input::InjectPointerUp(ToPixels(window, px, float(e.button.x), float(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    Input::InjectPointerMove(ToPixels(window, px, float(e.motion.x), float(e.motion.y)));
                break;
            case SDL_FINGERDOWN:
                Input::SetTouchSupported(true);
                if (fingerDown_) break;  // only the first finger steers the pointer
                fingerDown_ = true;
                finger_ = e.tfinger.fingerId;
                // Finger positions already run from 0 to 1 from the top left, so the window size
                // is not needed: y = 0.25 on 1600 pixels gives 1200.
                Input::InjectPointerDown({e.tfinger.x * px.x, (1 - e.tfinger.y) * px.y});
                break;
            case SDL_FINGERMOTION:
                if (fingerDown_ && e.tfinger.fingerId == finger_)
                    Input::InjectPointerMove({e.tfinger.x * px.x, (1 - e.tfinger.y) * px.y});
                break;
            case SDL_FINGERUP:
                // Lifting another finger leaves the pointer held. After the owner lifts, a finger
                // still resting on the screen does not take over; a new touch has to begin.
                if (!fingerDown_ || e.tfinger.fingerId != finger_) break;
                fingerDown_ = false;
                Input::InjectPointerUp({e.tfinger.x * px.x, (1 - e.tfinger.y) * px.y});
                break;
            case SDL_KEYDOWN:
                if (auto k = KeyOf(e.key.keysym.sym)) {
                    // Held keys repeat only where repeating means something (editing text).
                    bool repeats = *k == Key::Backspace || *k == Key::Left || *k == Key::Right;
                    if (!e.key.repeat || repeats) Input::InjectKeyDown(*k);
                }
                break;
            case SDL_KEYUP:
                if (auto k = KeyOf(e.key.keysym.sym)) Input::InjectKeyUp(*k);
                break;
            // Typed text comes separately from key presses, as UTF-8 with the keyboard layout
            // already applied.
            case SDL_TEXTINPUT: Input::InjectText(e.text.text); break;
            default: break;
        }
    }
}

}  // namespace platform
