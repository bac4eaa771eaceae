#pragma once
#include <vector>

#include "level/StopMembers.h"
#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"

namespace platform {
class Rigidbody;
}
class Hazard;

/// A group of loose bodies of a rescue stop, held frozen until the stop is reached; then they fall.
/// The danger is over once every body that carries a `Hazard` has become harmless.
class DangerController : public StopDanger {
public:
    /// The bodies of this danger (content).
    std::vector<platform::Ref<platform::Rigidbody>> hazards;
    /// Latched true once every hazard is done.
    bool IsDone = false;
    /// The `Hazard` of each body that has one, in the order of `hazards`; built when the danger wakes.
    std::vector<platform::Ref<Hazard>> hazardComponents;

    /// Releases the bodies: they fall under gravity from now on. Called when the stop is reached.
    void InitDanger() override;
    /// Whether the danger is over (true for a danger without any hazard). Latches.
    bool Status() override;
    /// Every body of `hazards` kinematic (frozen, true) or free (false).
    void SetRigidbodies(bool state);

    void Awake() override;

    static void RegisterFields(platform::Fields<DangerController>& f);
};
