/*
 * Freezes a group of bodies on waking, lets them go on InitDanger, and lets Status report when no
 * listed hazard is still live. Awake fills the list that Status polls, so it has to run first: on
 * an empty list Status would latch true at once.
 */
#include "effects/DangerController.h"

#include "effects/Hazard.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Rigidbody.h"

void DangerController::RegisterFields(platform::Fields<DangerController>& f) {
    f.Add("hazards", &DangerController::hazards);
}

void DangerController::Awake() {
    SetRigidbodies(true);
    hazardComponents.clear();
    for (const auto& body : hazards) {
        platform::Rigidbody* rb = body.get();
        if (!rb) continue;
        if (Hazard* hazard = rb->gameObject().GetComponent<Hazard>()) hazardComponents.emplace_back(hazard);
    }
}

void DangerController::InitDanger() { SetRigidbodies(false); }

bool DangerController::Status() {
    if (IsDone) return true;
    bool done = true;
    for (const auto& ref : hazardComponents) {
        // A hazard removed with its body can no longer strike anyone.
        const Hazard* hazard = ref.get();
        // An emptied reference counts as done, so one remaining unfinished hazard is enough to
        // hold the danger open.
        if (hazard && !hazard->IsDone) done = false;
    }
    IsDone = done;
    return done;
}

void DangerController::SetRigidbodies(bool state) {
    for (const auto& body : hazards)
        if (platform::Rigidbody* rb = body.get()) rb->SetKinematic(state);
}
