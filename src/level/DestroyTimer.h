#pragma once
#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"

/// Destroys its object `timer` seconds of scaled game time after it starts (at once for 0 or
/// less). Disabling it first cancels the destruction for good.
class DestroyTimer : public platform::Behaviour {
public:
    static void RegisterFields(platform::Fields<DestroyTimer>& f);
    static void RegisterMethods(platform::Methods<DestroyTimer>& m);

    float timer = 1;  ///< seconds

    /// Destroys the object now.
    void DestroyObject();

    void Start() override;
    void OnDisable() override;
};

/// Registers DestroyTimer. Idempotent.
void RegisterDestroyTimer();
