#pragma once
#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"
#include "platform/core/Math.h"

/// One flying coin: bursts out to its resting point, falls into its target, rings "coin" and
/// removes itself, 0.5 to 0.9 s after it started.
class CoinParticle : public platform::Behaviour {
public:
    static void RegisterFields(platform::Fields<CoinParticle>& f);

    /// Offset of the resting point from the start, in UI world units; set by the fountain.
    glm::vec3 FanOut{0};
    /// World position the coin flies to; set by the fountain.
    glm::vec3 Target{0};

    /// Starts the flight (the fountain has set the fields by then).
    void Awake() override;

private:
    void FallIn(glm::vec3 rest, glm::vec3 toTarget);
    void Arrive();
};
