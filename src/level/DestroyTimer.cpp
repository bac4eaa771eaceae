/*
 * Start either destroys the object at once or schedules DestroyObject by name, and OnDisable
 * withdraws that pending call.
 */
#include "level/DestroyTimer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Methods.h"
#include "platform/core/TypeRegistry.h"

namespace {
// Invoke and CancelInvoke must use the same key, or disabling would leave the destruction pending.
constexpr const char* kDestroyObject = "DestroyObject";
}

void DestroyTimer::RegisterFields(platform::Fields<DestroyTimer>& f) { f.Add("timer", &DestroyTimer::timer); }

void DestroyTimer::RegisterMethods(platform::Methods<DestroyTimer>& m) {
    m.Add("DestroyObject", &DestroyTimer::DestroyObject);
}

void DestroyTimer::Start() {
    // Zero and negative times skip the scheduler and destroy within Start itself.
    if (timer <= 0) {
        DestroyObject();
        return;
    }
    Invoke(kDestroyObject, timer, [this] { DestroyObject(); });
}

void DestroyTimer::OnDisable() { CancelInvoke(kDestroyObject); }

void DestroyTimer::DestroyObject() { platform::Destroy(&gameObject()); }

void RegisterDestroyTimer() { platform::TypeRegistry::Get().Register<DestroyTimer>("DestroyTimer"); }
