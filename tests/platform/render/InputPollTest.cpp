// SDL events reach the engine's input through the renderer's polling, as a window delivers them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "RenderTestKit.h"
#include "platform/core/Application.h"
#include "platform/input/Input.h"

using namespace platform;

namespace {

// Each test pushes hand-made SDL events into the queue, runs a frame so that the renderer polls
// them, and then reads Input or Application.
class InputPoll : public ::testing::Test {
protected:
    void SetUp() override {
        kit_ = std::make_unique<rendertest::Kit>(true);
        ASSERT_TRUE(RenderingWithGl());
        // Starting up can leave events of its own in SDL's queue; dropping them means a test sees
        // only what it pushes.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        Application::ClearQuitRequest();
    }
    // The quit request is reached through static calls and not through the kit, so it is cleared
    // on both sides of a test.
    void TearDown() override { Application::ClearQuitRequest(); }
    // SDL copies the event into its queue, so passing a local is fine; 1 is its result for an
    // event that was added.
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = which;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    // SDL gives finger places as fractions of the window, 0 to 1, with y running down from the
    // top.
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        e.key.repeat = repeat;
        return e;
    }
    std::unique_ptr<rendertest::Kit> kit_;
};

TEST_F(InputPoll, MousePressesInWindowPixelsWithTheOriginBottomLeft) {
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 100, 60));
    kit_->Step(1);
    // Input is read by the frame's behaviours; after the frame only the held state remains.
    EXPECT_TRUE(Input::GetMouseButton(0));
    // SDL counts y from the top and Input from the bottom, so 60 becomes 900.
    EXPECT_EQ(Input::mousePosition(), glm::vec2(100, 960 - 60));
    Push(Mouse(SDL_MOUSEBUTTONUP, 120, 70));
    kit_->Step(1);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), glm::vec2(120, 960 - 70));
}

TEST_F(InputPoll, MouseEventsMadeFromTouchesAreNotCountedTwice) {
    // SDL marks the mouse events it makes from touches with this id; the finger events report the
    // same press themselves.
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID));
    kit_->Step(1);
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputPoll, OnlyTheFirstFingerSteersThePointer) {
    Push(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
    Push(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f));
    Push(Finger(SDL_FINGERMOTION, 8, 0.1f, 0.1f));
    kit_->Step(1);
    EXPECT_TRUE(Input::touchSupported());
    EXPECT_TRUE(Input::GetMouseButton(0));
    // Finger 7 is at half of 540 and a quarter of 960 from the top: x 270, y 960 - 240 = 720. The
    // second finger's press and motion leave no trace.
    EXPECT_EQ(Input::mousePosition(), glm::vec2(270, 720));
    // Lifting the second finger must not release the button the first one still holds.
    Push(Finger(SDL_FINGERUP, 8, 0.1f, 0.1f));
    kit_->Step(1);
    EXPECT_TRUE(Input::GetMouseButton(0));
    Push(Finger(SDL_FINGERUP, 7, 0.5f, 0.5f));
    kit_->Step(1);
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputPoll, KeysTextAndRepeats) {
    Push(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE));
    Push(KeyEvent(SDL_KEYDOWN, SDLK_r, true));  // a held key's repeat is no new press
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "暴击");
    Push(text);
    bool escape = false, r = false;
    std::string typed;
    // Read from inside the frame, where game code reads input.
    struct Probe : EngineSystem {
        // These point at the test's locals, so the frame has to run while those are in scope.
        bool *escape, *r;
        std::string* typed;
        void DispatchUiEvents() override {
            *escape |= Input::GetKeyDown(Key::Escape);
            *r |= Input::GetKeyDown(Key::R);
            *typed += Input::inputString();
        }
    };
    auto probe = std::make_unique<Probe>();
    probe->escape = &escape;
    probe->r = &r;
    probe->typed = &typed;
    // The pointers are filled in before this line because the engine takes over the probe here.
    kit_->engine().AddSystem(std::move(probe));
    kit_->Step(1);
    EXPECT_TRUE(escape);
    EXPECT_FALSE(r);
    EXPECT_EQ(typed, "暴击");
    // The key went down in the last frame and no release has come, so it still counts as held.
    EXPECT_TRUE(Input::GetKey(Key::Escape));
    Push(KeyEvent(SDL_KEYUP, SDLK_ESCAPE));
    kit_->Step(1);
    EXPECT_FALSE(Input::GetKey(Key::Escape));
}

TEST_F(InputPoll, ClosingTheWindowAsksTheApplicationToQuit) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    Push(e);
    kit_->Step(1);
    EXPECT_TRUE(Application::quitRequested());
}

// The game numbers and sizes its screenshots by the save, so the engine only passes the key on.
TEST_F(InputPoll, F12ReachesTheGameAndTheEngineWritesNoScreenshotOfItsOwn) {
    Push(KeyEvent(SDL_KEYDOWN, SDLK_F12));
    bool f12 = false;
    struct Probe : EngineSystem {
        bool* f12;
        void DispatchUiEvents() override { *f12 |= Input::GetKeyDown(Key::F12); }
    };
    auto probe = std::make_unique<Probe>();
    probe->f12 = &f12;
    kit_->engine().AddSystem(std::move(probe));
    // The key press is gone once the frame ends, so the probe reads it while the frame runs.
    kit_->Step(1);
    EXPECT_TRUE(f12);
    EXPECT_FALSE(std::filesystem::exists(kit_->dataDir() / "screenshots"));
}

}  // namespace
