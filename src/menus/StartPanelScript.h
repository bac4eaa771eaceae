#pragma once
#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"

/// The main menu's start panel: the "mini_video" native advertisement shows while it is up.
class StartPanelScript : public platform::Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
};
