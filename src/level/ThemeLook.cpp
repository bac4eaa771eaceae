/*
 * Lights a level for the current theme when the component starts. The entry picked from `themes`
 * goes partly to the referenced light and partly to the shared render environment, which OnDestroy
 * clears again.
 */
#include "level/ThemeLook.h"

#include "level/ThemeIndex.h"
#include "level/ThemeSwitcher.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/RenderEnvironment.h"

void ThemeLight::RegisterFields(platform::Fields<ThemeLight>& f) {
    f.Add("sun", &ThemeLight::sun);
    f.Add("sunIntensity", &ThemeLight::sunIntensity);
    f.Add("ambient", &ThemeLight::ambient);
    f.Add("sky", &ThemeLight::sky);
    f.Add("ground", &ThemeLight::ground);
    f.Add("fog", &ThemeLight::fog);
    f.Add("fogStart", &ThemeLight::fogStart);
    f.Add("fogEnd", &ThemeLight::fogEnd);
}

void ThemeLook::RegisterFields(platform::Fields<ThemeLook>& f) {
    f.Add("sun", &ThemeLook::sun);
    f.Add("themes", &ThemeLook::themes);
}

// Start, not Awake: a level's own LevelTheme may pick the theme in its Awake.
void ThemeLook::Start() {
    // With no entries, both the light and the environment keep what they had. ThemeIndex returns 0
    // for an empty list, so the indexing below relies on this check.
    if (themes.empty()) return;
    // With 5 entries, theme 7 picks entry 2.
    const ThemeLight& t = themes[ThemeIndex(ThemeSwitcher::Theme, static_cast<int>(themes.size()))];
    // The light is optional: without one, sky, ground and fog are still set.
    if (platform::Light* light = sun.get()) {
        light->color = t.sun;
        light->intensity = t.sunIntensity;
        light->ambientColor = t.ambient;
    }
    platform::RenderEnvironment env;
    env.skyColor = t.sky;
    env.groundColor = t.ground;
    env.fogColor = t.fog;
    env.fogStart = t.fogStart;
    env.fogEnd = t.fogEnd;
    platform::SetRenderEnvironment(env);
}

void ThemeLook::OnDestroy() { platform::ClearRenderEnvironment(); }

void RegisterThemeLook() { platform::TypeRegistry::Get().Register<ThemeLook>("ThemeLook"); }
