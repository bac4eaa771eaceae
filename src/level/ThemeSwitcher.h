#pragma once
#include <cstdint>
#include <vector>

#include "level/ColorContainer.h"
#include "level/MaterialContainer.h"
#include "level/MeshContainer.h"
#include "platform/core/Component.h"
#include "platform/core/FieldsFwd.h"
#include "platform/render/Material.h"

/// Dresses its object in the current theme when the object first starts: a material, a mesh and
/// the colours of shared materials, each picked from a list by theme number (modulo the list's
/// length, so a short list repeats). Changing Theme later affects only objects that start later.
class ThemeSwitcher : public platform::Behaviour {
public:
    static void RegisterFields(platform::Fields<ThemeSwitcher>& f);

    /// Number of themes.
    static int32_t MaxThemes;
    /// The theme objects starting from now on apply; set before a scene loads.
    static int32_t Theme;
    /// Whether the game flow chose Theme for the level being loaded (else a level's own
    /// LevelTheme may set it).
    static bool ChosenByFlow;

    platform::Ref<MaterialContainer> materialContainer;  ///< for the object's mesh renderer
    platform::Ref<MeshContainer> geometryContainer;      ///< for its mesh filter or skinned mesh renderer
    /// One colour list per entry of swapMaterialColors. Without both lists the switcher removes
    /// itself once the material and mesh are set.
    std::vector<platform::Ref<ColorContainer>> colorContainers;
    /// Shared materials whose theme colour is set (on the material itself: every user shows it).
    std::vector<platform::Ref<platform::Material>> swapMaterialColors;

    /// The shared-material property that carries a theme's colour.
    static constexpr const char* kThemeColorProperty = "Color_caa2574da0064fd9b5ac9e91319b3d89";

    void Start() override;

private:
    void ApplyMaterial(int theme);
    void ApplyMesh(int theme);
    void ApplyColors(int theme);
};

/// Registers ThemeSwitcher and the theme asset containers. Idempotent.
void RegisterThemeSwitcher();
