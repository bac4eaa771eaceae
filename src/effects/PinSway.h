#pragma once
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/TypeRegistry.h"

namespace platform {
class Timeline;
}

/// Sways a stopped nail about its own axis, a pendulum's swing that dies away, so that what the
/// nail pins to the wall swings and settles. Switched on by the nail when it stops holding
/// something; it switches itself off once settled, leaving the nail exactly as it stopped.
class PinSway : public platform::Behaviour {
public:
    static void RegisterFields(platform::Fields<PinSway>& f);

    /// The swing's first reach, degrees either side of rest.
    float amplitude = 0;
    /// Seconds for one swing there and back.
    float period = 1;
    /// Seconds until the swing is over; the reach falls to a hundredth by then.
    float settleSeconds = 2;
    /// Its time; the engine's scaled frame time without one.
    platform::Ref<platform::Timeline> timeComp;

    /// Seconds since the swing began.
    float age() const { return age_; }
    /// The angle about the nail's axis at `age` seconds, degrees.
    float AngleAt(float age) const;

    /// Starts the swing from the nail's pose as it is at the next Update.
    void OnEnable() override;
    void Update() override;

private:
    float age_ = 0;
    bool started_ = false;
    glm::quat rest_{1, 0, 0, 0};
};

/// Registers PinSway. Idempotent.
void RegisterPinSway();
