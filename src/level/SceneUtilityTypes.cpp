/*
 * Gathers the registration of the theme, transition and small scene helper types into one call
 * that does its work once, and ties the theme switcher's static values to the process reset.
 */
#include "level/SceneUtilityTypes.h"

#include "level/AdaptQuality.h"
#include "level/DestroyTimer.h"
#include "level/DisableRenderer.h"
#include "level/DontDestroy.h"
#include "level/LevelPlan.h"
#include "level/LevelTheme.h"
#include "level/Loadingspinner.h"
#include "level/ThemeDressing.h"
#include "level/ThemeLook.h"
#include "level/ThemeSwitcher.h"
#include "level/TransitionController.h"
#include "platform/core/ProcessState.h"

void RegisterSceneUtilityTypes() {
    // Without this guard each further call would hand OnProcessReset another callback.
    static bool once = false;
    if (once) return;
    once = true;
    RegisterLoadingspinner();
    RegisterThemeSwitcher();
    RegisterTransitionController();
    RegisterAdaptQuality();
    RegisterDontDestroy();
    RegisterDestroyTimer();
    RegisterDisableRenderer();
    RegisterLevelTheme();
    RegisterThemeDressing();
    RegisterThemeLook();
    RegisterLevelPlans();
    // These values repeat the initialisers in ThemeSwitcher.cpp; change both together.
    platform::OnProcessReset([] {
        ThemeSwitcher::MaxThemes = 5;
        ThemeSwitcher::Theme = 0;
        ThemeSwitcher::ChosenByFlow = false;
    });
}
