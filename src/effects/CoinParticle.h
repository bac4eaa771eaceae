#pragma once
#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"
#include "platform/core/Math.h"
#include "tween/Tween.h"

/// One flying coin: bursts out to its resting point, falls into its target, rings "coin" and
/// removes itself. How long each leg takes, its ease and the ring are its template's.
class CoinParticle : public platform::Behaviour {
public:
    static void RegisterFields(platform::Fields<CoinParticle>& f);

    /// Offset of the resting point from the start, in UI world units; set by the fountain.
    glm::vec3 FanOut{0};
    /// World position the coin flies to; set by the fountain.
    glm::vec3 Target{0};

    /// The burst out to the resting point: its ease, and its seconds, picked evenly from
    /// `burstSeconds` to `burstSeconds + burstSpread`.
    Kestrove::Ease burstEase = Kestrove::Ease::OutCubic;
    float burstSeconds = 0.2f;
    float burstSpread = 0.2f;
    /// The fall into the target, the same way.
    Kestrove::Ease fallEase = Kestrove::Ease::InCubic;
    float fallSeconds = 0.3f;
    float fallSpread = 0.2f;
    /// The ring at the target: pitch picked from `ringPitch` to `ringPitch + ringPitchSpread`.
    float ringPitch = 0.95f;
    float ringPitchSpread = 0.1f;
    float ringVolume = 0.3f;

    /// Starts the flight (the fountain has set the fields by then).
    void Awake() override;

private:
    void FallIn(glm::vec3 rest, glm::vec3 toTarget);
    void Arrive();
};
