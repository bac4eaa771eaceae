/*
 * Applies the current theme to an object once, in Start: first the material, then the mesh, then
 * the colours of shared materials. The theme number comes from static state that other code sets
 * beforehand, and each container turns it into an entry. Absent containers or renderers are
 * skipped quietly, so an object can use just one of the three.
 */
#include "level/ThemeSwitcher.h"

#include <algorithm>

#include "level/BackgroundContainer.h"
#include "level/ThemeIndex.h"
#include "platform/content/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"

// Shared by all switchers and kept across scenes; the process reset registered in
// SceneUtilityTypes.cpp restores these same values.
int32_t ThemeSwitcher::MaxThemes = 5;
int32_t ThemeSwitcher::Theme = 0;
bool ThemeSwitcher::ChosenByFlow = false;

void ThemeSwitcher::RegisterFields(platform::Fields<ThemeSwitcher>& f) {
    f.Add("materialContainer", &ThemeSwitcher::materialContainer);
    f.Add("geometryContainer", &ThemeSwitcher::geometryContainer);
    f.Add("colorContainers", &ThemeSwitcher::colorContainers);
    f.Add("swapMaterialColors", &ThemeSwitcher::swapMaterialColors);
}

void ThemeSwitcher::Start() {
    const int theme = Theme;
    ApplyMaterial(theme);
    ApplyMesh(theme);
    if (colorContainers.empty() || swapMaterialColors.empty()) {
        // Nothing left to do for this object, and nothing to do later: the theme is fixed at start.
        platform::Destroy(this);
        return;
    }
    ApplyColors(theme);
}

void ThemeSwitcher::ApplyMaterial(int theme) {
    const MaterialContainer* container = materialContainer.get();
    // ForTheme needs a filled list, so an empty one is turned away here and the object keeps its
    // own material.
    if (!container || container->materials.empty()) return;
    auto* renderer = gameObject().GetComponent<platform::MeshRenderer>();
    if (!renderer) return;
    renderer->SetSharedMaterial(container->ForTheme(theme).get());
}

void ThemeSwitcher::ApplyMesh(int theme) {
    const MeshContainer* container = geometryContainer.get();
    if (!container || container->geometry.empty()) return;
    platform::Mesh* mesh = container->ForTheme(theme).get();
    // The mesh filter takes precedence: on an object with both components, the skinned renderer
    // keeps its mesh.
    if (auto* filter = gameObject().GetComponent<platform::MeshFilter>()) {
        filter->SetSharedMesh(mesh);
        return;
    }
    if (auto* skinned = gameObject().GetComponent<platform::SkinnedMeshRenderer>()) skinned->SetSharedMesh(mesh);
}

void ThemeSwitcher::ApplyColors(int theme) {
    // The lists are paired by index and the surplus of the longer one is ignored: 3 colour lists
    // and 2 materials give 2 pairs.
    const size_t n = std::min(colorContainers.size(), swapMaterialColors.size());
    for (size_t i = 0; i < n; ++i) {
        platform::Material* material = swapMaterialColors[i].get();
        const ColorContainer* colors = colorContainers[i].get();
        // An unusable pair is skipped without shifting the others, so later materials still get
        // the colour list at their own index.
        if (!material || !colors || colors->colors.empty()) continue;
        material->SetColor(kThemeColorProperty, colors->ForTheme(theme));
    }
}

void RegisterThemeSwitcher() {
    // Keeps repeated calls from registering the type and the four asset loaders again.
    static bool once = false;
    if (once) return;
    once = true;
    platform::TypeRegistry::Get().Register<ThemeSwitcher>("ThemeSwitcher");
    platform::Content::RegisterJsonAsset("ColorContainer", &ColorContainer::Load);
    platform::Content::RegisterJsonAsset("BackgroundContainer", &BackgroundContainer::Load);
    platform::Content::RegisterJsonAsset("MaterialContainer", &MaterialContainer::Load);
    platform::Content::RegisterJsonAsset("MeshContainer", &MeshContainer::Load);
}
