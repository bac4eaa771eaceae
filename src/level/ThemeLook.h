#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/Camera.h"

/// How one theme lights a level: the sun, the fill from sky and ground, and the distance fog.
struct ThemeLight {
    static void RegisterFields(platform::Fields<ThemeLight>& f);

    platform::Color sun = platform::Color::white();
    float sunIntensity = 1;
    platform::Color ambient{0.45f, 0.45f, 0.5f, 1};
    platform::Color sky{0.5f, 0.5f, 0.5f, 1};
    platform::Color ground{0.4f, 0.4f, 0.4f, 1};
    platform::Color fog{0.5f, 0.5f, 0.5f, 1};
    float fogStart = 60;  ///< units from the eye where fog begins
    float fogEnd = 220;   ///< and where it hides everything
};

/// Lights the level in the current theme when the level starts: one entry per theme, in theme
/// order (a short list repeats). The fill and fog hold for the whole level until it goes.
class ThemeLook : public platform::Behaviour {
public:
    static void RegisterFields(platform::Fields<ThemeLook>& f);

    platform::Ref<platform::Light> sun;
    std::vector<ThemeLight> themes;

    void Start() override;
    void OnDestroy() override;
};

/// Registers ThemeLook. Idempotent.
void RegisterThemeLook();
