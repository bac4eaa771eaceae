#pragma once
#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"
#include "platform/core/Ref.h"

/// The win bonus's coin stage: its advertisement button shows only while "level_win_mfzs" is
/// ready, and the "load_msg" native advertisement shows while the stage is up.
class CoinsStageScript : public platform::Behaviour {
public:
    static void RegisterFields(platform::Fields<CoinsStageScript>& f);

    platform::Ref<platform::GameObject> adsButton;

    void OnEnable() override;
    void OnDisable() override;
};
