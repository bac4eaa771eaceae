#pragma once
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"
#include "platform/core/Scene.h"
#include "tween/Tween.h"

namespace Kestrove {

/// Owns every live tween and advances them once per frame, newest first.
class TweenManager : public platform::Behaviour {
public:
    /// The manager new tweens register with; set when a manager is first activated.
    static platform::Ref<TweenManager> instance;

    /// Live tweens in order of creation. The list owns them.
    std::vector<std::shared_ptr<Tween>> tweens;
    /// When true, tweens stopped by an exception say so in the log.
    bool debug = false;

    void Awake() override;
    void Update() override;
    /// Stops every live tween whose destroyOnLoad is true.
    void OnSceneUnload(platform::Scene& scene);

    static void RegisterFields(platform::Fields<TweenManager>& f) { f.Add("debug", &TweenManager::debug); }
};

/// Registers the tween manager's component type. Idempotent.
void RegisterTweenTypes();

}  // namespace Kestrove
