#include "platform/input/InputRecording.h"

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

namespace platform {
namespace {

constexpr int kKeys = static_cast<int>(Key::Count);

uint32_t Bit(int key) { return 1u << key; }

// Runs after the systems that poll the window, so it sees what the frame's update will see.
class RecordingSystem : public EngineSystem {
public:
    void PollInput() override { recording.Append(SampleInput(Time::unscaledDeltaTime())); }
    InputRecording recording;
};

}  // namespace

InputFrame SampleInput(float deltaTime) {
    InputFrame f;
    f.deltaTime = deltaTime;
    f.down = Input::GetMouseButtonDown(0);
    f.held = Input::GetMouseButton(0);
    f.up = Input::GetMouseButtonUp(0);
    f.position = Input::mousePosition();
    for (int k = 0; k < kKeys; ++k) {
        if (Input::GetKeyDown(static_cast<Key>(k))) f.keysDown |= Bit(k);
        if (Input::GetKey(static_cast<Key>(k))) f.keysHeld |= Bit(k);
    }
    f.text = Input::inputString();
    return f;
}

void InjectInputFrame(const InputFrame& f, const InputFrame& previous) {
    // A press and a release within one frame arrive in that order, as two events would.
    if (f.down) Input::InjectPointerDown(f.position);
    if (f.up) Input::InjectPointerUp(f.position);
    if (!f.down && !f.up) Input::InjectPointerMove(f.position);
    for (int k = 0; k < kKeys; ++k) {
        const Key key = static_cast<Key>(k);
        if (f.keysDown & Bit(k)) Input::InjectKeyDown(key);
        if (!(f.keysHeld & Bit(k)) && ((previous.keysHeld | f.keysDown) & Bit(k))) Input::InjectKeyUp(key);
    }
    if (!f.text.empty()) Input::InjectText(f.text);
}

InputRecording& InputRecording::Install(Engine& engine) {
    if (auto* s = engine.GetSystem<RecordingSystem>()) return s->recording;
    auto system = std::make_unique<RecordingSystem>();
    InputRecording& r = system->recording;
    engine.AddSystem(std::move(system));
    return r;
}

}  // namespace platform
